#pragma once

#include <QString>

class SessionBus;

// GNOME Keyring's Secret Service on a test's private session bus, its keyrings kept in
// `dataHome`, unlocked with a password of the test's. It ends with the bus.
class SecretService {
public:
    SecretService(const SessionBus &bus, const QString &dataHome);

    // Empty when it runs; else why not.
    const QString &failure() const { return _failure; }
    // Locks the login keyring, as a desktop does after a while or at suspend.
    bool lock();

private:
    const SessionBus &_bus;
    QString _failure;
};
