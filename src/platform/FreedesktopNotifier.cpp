#include "platform/FreedesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace chatdesk {

namespace {
Q_LOGGING_CATEGORY(lcNotifier, "chatdesk.platform", QtInfoMsg)

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
// The action a server invokes when the notice itself is clicked.
const QString defaultAction = QStringLiteral("default");
} // namespace

FreedesktopNotifier::FreedesktopNotifier(const QString &desktopEntry, LazyBus bus, QObject *parent)
    : Notifier(parent), _desktopEntry(desktopEntry), _bus(std::move(bus)) {}

QString FreedesktopNotifier::escapeBody(const QString &text) {
    return text.toHtmlEscaped();
}

void FreedesktopNotifier::show(const QString &tag, const QString &summary, const QString &body,
                               Shown how) {
    if (!_bus->isConnected()) {
        reportUnavailable(QStringLiteral("no session bus"));
        return;
    }
    // Clicks matter only once there is something to click: the program starts without asking
    // the bus for anything.
    if (!_subscribed) {
        _subscribed = true;
        _bus->connect(service, path, service, QStringLiteral("ActionInvoked"), this,
                      SLOT(onActionInvoked(uint, QString)));
        _bus->connect(service, path, service, QStringLiteral("NotificationClosed"), this,
                      SLOT(onClosed(uint, uint)));
    }
    TagState &state = _tags[tag];
    const Notice notice{summary, body};
    if (how == Shown::AsNew) {
        send(tag, notice, std::nullopt);
    } else if (state.pending > 0) {
        // The id to replace is on its way; only the newest notice waiting for it counts.
        state.waiting = notice;
    } else {
        send(tag, notice, state.shownId);
    }
}

// `replaces` is the id of the notice to replace (0: none yet) for a notice that later ones of
// its tag replace, and empty for a notice that stays.
void FreedesktopNotifier::send(const QString &tag, const Notice &notice,
                               std::optional<uint> replaces) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), _desktopEntry},
        {QStringLiteral("category"), QStringLiteral("im.received")},
    };
    call << _desktopEntry << replaces.value_or(0) << _desktopEntry << notice.summary
         << escapeBody(notice.body) << QStringList{defaultAction, QStringLiteral("Open")} << hints
         << -1;
    const bool replaceable = replaces.has_value();
    if (replaceable)
        ++_tags[tag].pending;
    auto *watcher = new QDBusPendingCallWatcher(_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, tag, replaceable](QDBusPendingCallWatcher *answered) {
                answered->deleteLater();
                TagState &state = _tags[tag];
                if (replaceable)
                    --state.pending;
                const QDBusPendingReply<uint> reply = *answered;
                if (reply.isError()) {
                    reportUnavailable(reply.error().message());
                } else {
                    _tagOfId.insert(reply.value(), tag);
                    if (replaceable)
                        state.shownId = reply.value();
                }
                if (state.pending == 0 && state.waiting) {
                    const Notice next = *state.waiting;
                    state.waiting.reset();
                    send(tag, next, state.shownId);
                }
                emit settled();
            });
}

void FreedesktopNotifier::onActionInvoked(uint id, const QString &action) {
    const auto tag = _tagOfId.constFind(id);
    if (tag != _tagOfId.cend() && action == defaultAction)
        emit clicked(*tag);
}

void FreedesktopNotifier::onClosed(uint id, uint) {
    const QString tag = _tagOfId.take(id);
    const auto state = _tags.find(tag);
    if (state != _tags.end() && state->shownId == id)
        state->shownId = 0;
}

void FreedesktopNotifier::reportUnavailable(const QString &reason) {
    if (_reported)
        return;
    _reported = true;
    qCDebug(lcNotifier).noquote() << "Desktop notifications are not shown:" << reason;
}

} // namespace chatdesk
