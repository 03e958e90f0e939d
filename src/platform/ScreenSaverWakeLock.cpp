/*
 * Holds at most one screen saver inhibition over asynchronous D-Bus calls, known by the cookie the
 * service answers with. The wish (_on) changes at once while the cookie arrives later from the
 * event loop, so the answer's handler compares the two and releases an inhibition no longer
 * wanted.
 */
#include "platform/ScreenSaverWakeLock.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace chatdesk {

namespace {
Q_LOGGING_CATEGORY(lcWakeLock, "chatdesk.platform", QtInfoMsg)

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusMessage screenSaverCall(const QString &method) {
    return QDBusMessage::createMethodCall(service, path, service, method);
}
} // namespace

ScreenSaverWakeLock::ScreenSaverWakeLock(LazyBus bus, QObject *parent)
    : QObject(parent), _bus(std::move(bus)) {}

ScreenSaverWakeLock::~ScreenSaverWakeLock() {
    // Not every screen saver drops an inhibition when its holder leaves the bus.
    if (_cookie)
        uninhibit();
}

void ScreenSaverWakeLock::enable(bool on) {
    if (on == _on)
        return;
    _on = on;
    // On, off and on again before the first answer sends a single Inhibit: the pending flag blocks
    // the second, and the answer then finds _on true and keeps its cookie.
    if (on && !_cookie && !_inhibitPending)
        inhibit();
    else if (!on && _cookie)
        uninhibit();
    // An inhibition still under way when the lock is turned off is released when it arrives.
}

void ScreenSaverWakeLock::inhibit() {
    if (!_bus->isConnected()) {
        reportUnavailable(QStringLiteral("no session bus"));
        return;
    }
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << QStringLiteral("chatdesk") << QStringLiteral("Staying connected to the chat");
    _inhibitPending = true;
    auto *watcher = new QDBusPendingCallWatcher(_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *answered) {
                answered->deleteLater();
                _inhibitPending = false;
                const QDBusPendingReply<uint> reply = *answered;
                // After an error _on stays true, so another attempt takes turning the lock off and
                // on again.
                if (reply.isError()) {
                    reportUnavailable(reply.error().message());
                } else {
                    // Stored before the check because uninhibit() reads the cookie.
                    _cookie = reply.value();
                    if (!_on)
                        uninhibit();
                }
                emit settled();
            });
}

// Needs a cookie. Clearing it at once lets the next enable(true) ask for a new inhibition; no
// reply is awaited.
void ScreenSaverWakeLock::uninhibit() {
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << *_cookie;
    _cookie.reset();
    _bus->send(call);
}

void ScreenSaverWakeLock::reportUnavailable(const QString &reason) {
    if (_reported)
        return;
    _reported = true;
    qCDebug(lcWakeLock).noquote() << "The screen wake lock only keeps its state here:" << reason;
}

} // namespace chatdesk
