/*
 * Starts gnome-keyring-daemon on a test's private session bus and can later lock its login
 * collection over that bus. The constructor runs the whole start synchronously and leaves a text
 * in _failure at the first step that goes wrong, so a caller looks at failure() before counting on
 * the keyring. lock() then reaches the daemon through a bus connection opened for that one call.
 */
#include "support/SecretService.h"

#include "support/SessionBus.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QProcess>

namespace {
const QByteArray keyringPassword = "test keyring password";
const QString loginCollection = QStringLiteral("/org/freedesktop/secrets/collection/login");
} // namespace

SecretService::SecretService(const SessionBus &bus, const QString &dataHome) : _bus(bus) {
    if (bus.address().isEmpty()) {
        _failure = QStringLiteral("no session bus");
        return;
    }
    QDir().mkpath(dataHome);
    QProcess daemon;
    // The test's own environment is the base, so that PATH and the like still reach the daemon.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    daemon.setProcessEnvironment(environment);
    // It forks and the first process ends once the keyring is unlocked and on the bus.
    daemon.start(QStringLiteral("gnome-keyring-daemon"),
                 {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"),
                  QStringLiteral("--daemonize")});
    if (!daemon.waitForStarted(10000)) {
        _failure = QStringLiteral("gnome-keyring-daemon did not start: ") + daemon.errorString();
        return;
    }
    daemon.write(keyringPassword);
    // With --unlock the daemon reads the password up to the end of its input, so without this
    // close it would not go on.
    daemon.closeWriteChannel();
    if (!daemon.waitForFinished(20000) || daemon.exitCode() != 0)
        _failure = QStringLiteral("gnome-keyring-daemon failed: ") +
                   QString::fromUtf8(daemon.readAllStandardError());
}

bool SecretService::lock() {
    // A plain call: an interface object would introspect the service and keep what it learnt
    // for the connection's life.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
    call << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(loginCollection)});
    // Dropping the name after the call lets the next lock() open a new connection under it.
    const QString name = QStringLiteral("secretServiceLock");
    const QDBusMessage reply = _bus.connect(name).call(call);
    QDBusConnection::disconnectFromBus(name);
    return reply.type() == QDBusMessage::ReplyMessage;
}
