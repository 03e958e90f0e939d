#pragma once

#include "platform/Keyring.h"

#include <QString>

#include <functional>
#include <optional>

namespace chatdesk {

class SettingsStore;

// "Remember me": the nickname and the member or guest choice in the settings, a member's password
// in the keyring under the nickname and the site. Nothing here ever deletes what is stored, but
// forget(), which the user asks for.
class RememberedSignIn {
public:
    struct Who {
        QString nickname;
        bool guest = false;
    };

    RememberedSignIn(SettingsStore &settings, Keyring &keyring, QString site);
    // The site asked for when a password is first reached, not before.
    RememberedSignIn(SettingsStore &settings, Keyring &keyring, std::function<QString()> site);

    SettingsStore &settings() { return _settings; }

    // Whom to sign in at start, when someone is remembered.
    std::optional<Who> remembered() const;
    void readPassword(const QString &nickname, QObject *context, Keyring::Callback done);
    // After a successful sign-in with "Remember me" on. The keyring's answer comes back (a guest's
    // is always done); the settings are kept whatever the keyring says.
    void keep(const Who &who, const QString &password, QObject *context, Keyring::Callback done);
    // Removes the settings and the nickname's keyring item.
    void forget(QObject *context, Keyring::Callback done);

    // The start after the user's own disconnect shows the login screen filled in, but waits for
    // Submit: signing in again by itself would undo the disconnect.
    void holdNextAutomaticSignIn();
    // Read once: the next start signs in by itself again.
    bool takeHold();

private:
    QString keyOf(const QString &nickname) const;

    SettingsStore &_settings;
    Keyring &_keyring;
    std::function<QString()> _site;
};

} // namespace chatdesk
