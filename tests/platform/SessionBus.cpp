/*
 * Runs dbus-daemon as a child process, takes its address from the first line it prints, and kills
 * it on destruction.
 */
#include "SessionBus.h"

SessionBus::SessionBus() {
    _daemon.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
    if (!_daemon.waitForStarted(10000))
        return;
    // Output can come in pieces: wait until a whole line is there or nothing more arrives.
    while (!_daemon.canReadLine() && _daemon.waitForReadyRead(10000)) {
    }
    _address = QString::fromUtf8(_daemon.readLine()).trimmed();
}

SessionBus::~SessionBus() {
    _daemon.kill();
    _daemon.waitForFinished(10000);
}

QDBusConnection SessionBus::connect(const QString &name) const {
    return QDBusConnection::connectToBus(_address, name);
}
