#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

// A private D-Bus session bus daemon for one test, ended with it.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();

    // Empty when the daemon could not be started.
    const QString &address() const { return _address; }
    // A new connection of its own to this bus; `name` must be unique in the test.
    QDBusConnection connect(const QString &name) const;

private:
    QProcess _daemon;
    QString _address;
};
