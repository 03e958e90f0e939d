#include "platform/FreedesktopNotifier.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

#include <utility>

namespace chatdesk {

namespace {
Q_LOGGING_CATEGORY(lcNotifier, "chatdesk.platform", QtInfoMsg)

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
// The action a server invokes when the notice itself is clicked.
const QString defaultAction = QStringLiteral("default");

// The "image-data" hint of the notification protocol: raw rows of 8-bit samples.
QDBusArgument imageData(const QImage &image) {
    // Bytes in the order red, green, blue, alpha whatever the machine's byte order.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const int bitsPerSample = 8;
    const int channels = 4;
    QDBusArgument data;
    data.beginStructure();
    data << rgba.width() << rgba.height() << int(rgba.bytesPerLine()) << true << bitsPerSample
         << channels
         << QByteArray(reinterpret_cast<const char *>(rgba.constBits()), rgba.sizeInBytes());
    data.endStructure();
    return data;
}
} // namespace

FreedesktopNotifier::FreedesktopNotifier(const QString &appName, const QString &desktopEntry,
                                         LazyBus bus, QObject *parent)
    : Notifier(parent), _appName(appName), _desktopEntry(desktopEntry), _bus(std::move(bus)) {}

QString FreedesktopNotifier::escapeBody(const QString &text) {
    return text.toHtmlEscaped();
}

void FreedesktopNotifier::checkService() {
    if (!_bus->isConnected()) {
        reportUnavailable(QStringLiteral("no session bus"));
        return;
    }
    askCapabilities();
}

void FreedesktopNotifier::show(const QString &tag, const Notice &notice, Shown how) {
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
    if (!_bodyMarkup) {
        _early.append({tag, notice, how});
        askCapabilities();
        return;
    }
    showNow(tag, notice, how);
}

// Servers differ in what they make of the body: some read a small subset of HTML, others show it
// as it comes. Their answer holds for the run.
void FreedesktopNotifier::askCapabilities() {
    if (_asking)
        return;
    _asking = true;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *answered) {
                answered->deleteLater();
                _asking = false;
                const QDBusPendingReply<QStringList> reply = *answered;
                // Without an answer the next notice asks again; meanwhile the body goes
                // escaped, since a server that reads markup would take the text for it.
                if (reply.isError())
                    reportUnavailable(reply.error().message());
                else
                    capabilitiesHeard(reply.value().contains(QStringLiteral("body-markup")));
                for (const Early &early : std::exchange(_early, {}))
                    showNow(early.tag, early.notice, early.how);
            });
}

void FreedesktopNotifier::showNow(const QString &tag, const Notice &notice, Shown how) {
    TagState &state = _tags[tag];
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
    QVariantMap hints{
        {QStringLiteral("desktop-entry"), _desktopEntry},
        {QStringLiteral("category"), QStringLiteral("im.received")},
    };
    if (notice.silent)
        hints.insert(QStringLiteral("suppress-sound"), true);
    if (!notice.image.isNull())
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(imageData(notice.image)));
    const QString body = _bodyMarkup.value_or(true) ? escapeBody(notice.body) : notice.body;
    call << _appName << replaces.value_or(0) << _desktopEntry << notice.summary << body
         << QStringList{defaultAction, QStringLiteral("Open")} << hints << -1;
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
                    heard(Service::Answers);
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

void FreedesktopNotifier::capabilitiesHeard(bool bodyMarkup) {
    _bodyMarkup = bodyMarkup;
    heard(Service::Answers);
}

void FreedesktopNotifier::reportUnavailable(const QString &reason) {
    heard(Service::Missing);
    if (_reported)
        return;
    _reported = true;
    qCDebug(lcNotifier).noquote() << "Desktop notifications are not shown:" << reason;
}

} // namespace chatdesk
