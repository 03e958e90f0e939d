/*
 * Keeps who last signed in, split over two stores: nickname and guest choice go to the settings, a
 * member's password to the keyring. A start first calls remembered(), then readPassword() with the
 * nickname it gave; keep() fills both stores and forget() empties them. All keyring calls build
 * their item name with keyOf(), so an item written for one nickname and site is found again only
 * under the same pair.
 */
#include "platform/RememberedSignIn.h"

#include "platform/SettingsStore.h"

namespace chatdesk {

namespace {
const QString nicknameKey = QStringLiteral("signIn/nickname");
const QString guestKey = QStringLiteral("signIn/guest");
const QString holdKey = QStringLiteral("signIn/holdOnce");
} // namespace

// Wraps the fixed site in a function, so that keyOf() has a single way to get it.
RememberedSignIn::RememberedSignIn(SettingsStore &settings, Keyring &keyring, QString site)
    : RememberedSignIn(settings, keyring, [site = std::move(site)] { return site; }) {}

RememberedSignIn::RememberedSignIn(SettingsStore &settings, Keyring &keyring,
                                   std::function<QString()> site)
    : _settings(settings), _keyring(keyring), _site(std::move(site)) {}

QString RememberedSignIn::keyOf(const QString &nickname) const {
    // For nickname "anna" and site "x" the item is "anna@x". The site is asked for anew at each
    // call.
    return nickname + QLatin1Char('@') + _site();
}

std::optional<RememberedSignIn::Who> RememberedSignIn::remembered() const {
    if (!_settings.keeping())
        return std::nullopt;
    const QString nickname = _settings.text(nicknameKey);
    if (nickname.trimmed().isEmpty())
        return std::nullopt;
    // The nickname goes out untrimmed, since the password is filed under it exactly as stored.
    return Who{nickname, _settings.flag(guestKey, false)};
}

void RememberedSignIn::readPassword(const QString &nickname, QObject *context,
                                    Keyring::Callback done) {
    _keyring.read(keyOf(nickname), context, std::move(done));
}

void RememberedSignIn::keep(const Who &who, const QString &password, QObject *context,
                            Keyring::Callback done) {
    _settings.setKeeping(true);
    _settings.setValue(nicknameKey, who.nickname);
    _settings.setValue(guestKey, who.guest);
    // A guest has no password to store, so `done` runs before keep() returns; a member's answer
    // comes from the keyring.
    if (who.guest) {
        done({});
        return;
    }
    _keyring.write(keyOf(who.nickname), password, context, std::move(done));
}

void RememberedSignIn::forget(QObject *context, Keyring::Callback done) {
    // Read before anything is removed: the keyring item can be named only with it.
    const QString nickname = _settings.text(nicknameKey);
    if (nickname.isEmpty()) {
        _settings.forget();
        done({});
        return;
    }
    // The settings go once the keyring has let go of the password: while a locked keyring keeps
    // it, they stay, so that the user can try again and the password is not left behind unnamed.
    // Without any keyring there is nothing to wait for.
    _keyring.remove(keyOf(nickname), context, [this, done = std::move(done)](const auto &answer) {
        // A refusal leaves the nickname in place, and a second forget() builds the same key from
        // it.
        if (answer.outcome != Keyring::Outcome::Refused)
            _settings.forget();
        done(answer);
    });
}

void RememberedSignIn::holdNextAutomaticSignIn() {
    // The mark outlives the run only while the store is keeping; otherwise remembered() names
    // nobody anyway.
    _settings.setValue(holdKey, true);
}

bool RememberedSignIn::takeHold() {
    const bool held = _settings.flag(holdKey, false);
    if (held)
        _settings.setValue(holdKey, false);
    return held;
}

} // namespace chatdesk
