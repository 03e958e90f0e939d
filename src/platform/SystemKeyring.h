#pragma once

#include "platform/Keyring.h"

namespace chatdesk {

// The desktop's keyring through QtKeychain: the Secret Service (GNOME Keyring, KeePassXC) or
// KWallet. It never falls back to a file: a desktop without a keyring keeps no password.
class SystemKeyring : public Keyring {
public:
    // The items are filed under `service`, which names the program to the keyring's user.
    explicit SystemKeyring(QString service);

    void read(const QString &key, QObject *context, Callback done) override;
    void write(const QString &key, const QString &secret, QObject *context, Callback done) override;
    void remove(const QString &key, QObject *context, Callback done) override;

private:
    QString _service;
};

} // namespace chatdesk
