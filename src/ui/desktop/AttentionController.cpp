/*
 * Turns what the pool announces into the window's title, an alert, a sound and desktop
 * notifications. Tab, unread and focus changes only ask for a title pass, while an added entry is
 * handled at once and must pass several checks before anything is announced. Notices for private
 * rooms and for messages naming the user go straight out; the rest go through a pause kept per
 * room, which holds at most one notice. Activating the window empties those pauses, and a clicked
 * notification focuses its room.
 */
#include "ui/desktop/AttentionController.h"

#include "core/EntryFacts.h"
#include "core/Mentions.h"
#include "session/SharedState.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/BringToFront.h"

#include <QEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

namespace chatdesk {

namespace {

QString firstLine(const QString &text) {
    static const QRegularExpression lineEnd(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]"));
    // Trimming comes first, so that leading blank lines do not leave an empty first line.
    QString line = text.trimmed();
    const qsizetype end = line.indexOf(lineEnd);
    if (end >= 0)
        line.truncate(end);
    // A line of 250 units ends as 200 and the ellipsis, or as 199 and the ellipsis when the cut
    // falls inside a pair.
    if (line.size() > AttentionController::bodyLength) {
        line.truncate(AttentionController::bodyLength);
        // A cut between the halves of a surrogate pair would leave half a character.
        if (line.back().isHighSurrogate())
            line.chop(1);
        line.append(QChar(0x2026));
    }
    return line;
}

// What a notification says of an entry: its text, or what kind of media it holds.
QString bodyOf(const ChatEntry &entry) {
    if (const auto *message = std::get_if<TextMessage>(&entry))
        return firstLine(message->text());
    QString kind = kindName(entry);
    if (!kind.isEmpty())
        kind[0] = kind[0].toUpper();
    return kind;
}

} // namespace

AttentionController::AttentionController(QWidget &window, SharedState &shared, ImageCache &images,
                                         Notifier &notifier, QObject *parent)
    : QObject(parent), _window(window), _shared(shared), _images(images), _notifier(notifier) {
    connect(&shared.pool, &MessagePool::tabsChanged, &_titlePass, &RebuildPass::request);
    connect(&shared.pool, &MessagePool::unreadChanged, &_titlePass, &RebuildPass::request);
    connect(&shared.user, &SignedInUser::focusChanged, &_titlePass, &RebuildPass::request);
    connect(&shared.pool, &MessagePool::entryAdded, this, &AttentionController::onEntryAdded);
    connect(&notifier, &Notifier::clicked, this, &AttentionController::raiseOn);
    window.installEventFilter(this);
    // No signal need have come yet, so the first title is set directly.
    updateTitle();
}

QString AttentionController::titleFor(const SharedState &shared) {
    const QString name = QStringLiteral("chatdesk");
    if (!shared.user.hasGreeting())
        return name;
    const QString room = roomNameOf(shared, shared.user.currentRoomId());
    int unread = 0;
    for (const RoomTab &tab : countedTabs(shared))
        unread += tab.unreadCount();
    if (room.isEmpty())
        return name;
    const QString title = name + QStringLiteral(" \u2013 ") + room;
    // With 3 and 2 unread in two counted tabs and Lobby in focus this gives "(5) chatdesk –
    // Lobby". The number goes in before the title is joined on, so a percent sign in a room's name
    // is not read as a placeholder.
    return unread > 0 ? QStringLiteral("(%1) ").arg(unread) + title : title;
}

// TrayController adds up the same list, which keeps the tray's count and the title's in step.
QList<RoomTab> AttentionController::countedTabs(const SharedState &shared) {
    QList<RoomTab> counted;
    if (!shared.user.hasGreeting())
        return counted;
    const QString focus = shared.user.currentRoomId();
    // The count of the badges on view: the default room's tab has none.
    const QString defaultRoom = shared.user.defaultRoomId();
    for (const RoomTab &tab : shared.pool.tabs()) {
        if (tab.id() != focus && tab.id() != defaultRoom)
            counted << tab;
    }
    return counted;
}

void AttentionController::updateTitle() {
    const QString title = titleFor(_shared);
    if (_window.windowTitle() != title)
        _window.setWindowTitle(title);
}

void AttentionController::onEntryAdded(const QString &roomId) {
    const RoomEntries &entries = _shared.pool.entries(roomId);
    if (entries.empty() || !_shared.user.hasGreeting() || _window.isActiveWindow())
        return;
    const ChatEntry &entry = entries.front();
    if (std::holds_alternative<ServerNotice>(entry))
        return;
    const QString sender = senderOf(entry);
    const QString avatar = std::visit([](const auto &kind) { return kind.avatar(); }, entry);
    const QString nickname = _shared.user.nickname();
    if (sender == nickname)
        return;

    emit alertWanted();
    if (_shared.notifications.sound &&
        (!_lastSound.isValid() || _lastSound.hasExpired(_soundInterval))) {
        // The clock restarts only when a sound is played: at the default interval, messages at 0,
        // 1500 and 2100 ms sound at 0 and 2100.
        _lastSound.start();
        emit soundWanted();
    }
    if (!_shared.notifications.desktop)
        return;
    const auto *text = std::get_if<TextMessage>(&entry);
    const bool named = text && !text->isHyperlink() && mentions(text->text(), nickname);
    const bool inPrivate = roomId != _shared.user.defaultRoomId();
    Notifier::Notice notice{sender, bodyOf(entry), pictureOf(avatar), _shared.notifications.sound};
    // Both values go in through one arg call, so a nickname that contains %2 is not filled with
    // the room's name.
    if (const QString room = inPrivate ? roomNameOf(roomId) : QString(); !room.isEmpty())
        notice.summary = QStringLiteral("%1 in %2").arg(sender, room);
    notify(roomId, notice, named || inPrivate);
}

// With the default 10 seconds, messages at 0, 3 and 7 s show the first at once, hold the second,
// replace it with the third and show that at 10 s, when a new pause begins. A notice marked
// `always` neither waits for the pause nor changes it.
void AttentionController::notify(const QString &roomId, const Notifier::Notice &notice,
                                 bool always) {
    if (always) {
        _notifier.show(roomId, notice, Notifier::Shown::AsNew);
        return;
    }
    QuietRoom &room = _quietRooms[roomId];
    if (!room.pause) {
        room.pause = new QTimer(this);
        room.pause->setSingleShot(true);
        connect(room.pause, &QTimer::timeout, this, [this, roomId] { endPause(roomId); });
    }
    if (room.pause->isActive()) {
        room.held = notice;
        return;
    }
    _notifier.show(roomId, notice, Notifier::Shown::ReplacingLast);
    room.pause->start(_quietInterval);
}

// With nothing held the timer stays stopped, so the room's next message is shown at once.
void AttentionController::endPause(const QString &roomId) {
    QuietRoom &room = _quietRooms[roomId];
    // Switched off during the pause: what was held back stays unshown.
    if (!room.held || !_shared.notifications.desktop)
        return;
    const Notifier::Notice notice = *room.held;
    room.held.reset();
    _notifier.show(roomId, notice, Notifier::Shown::ReplacingLast);
    room.pause->start(_quietInterval);
}

QString AttentionController::roomNameOf(const QString &roomId) const {
    return roomNameOf(_shared, roomId);
}

QString AttentionController::roomNameOf(const SharedState &shared, const QString &roomId) {
    for (const RoomTab &tab : shared.pool.tabs()) {
        if (tab.id() == roomId)
            return tab.roomName();
    }
    return {};
}

// Only what the views have fetched already: a notification does not wait for the network.
QImage AttentionController::pictureOf(const QString &avatarUrl) const {
    const QImage kept = _images.keptImage(avatarUrl);
    // A null image measures zero and is returned as it is; a 512 by 256 picture comes out 128 by
    // 64, and smaller ones are not enlarged.
    if (kept.width() <= imageSide && kept.height() <= imageSide)
        return kept;
    return kept.scaled(imageSide, imageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void AttentionController::raiseOn(const QString &roomId) {
    _shared.pool.focusRoom(roomId);
    bringToFront(_window);
}

// ActivationChange comes when the window loses activation as well as when it gains it, hence the
// second check.
bool AttentionController::eventFilter(QObject *watched, QEvent *event) {
    // Once the user looks at the window, what was held back for later is seen there.
    if (watched == &_window && event->type() == QEvent::ActivationChange &&
        _window.isActiveWindow()) {
        // Stopping the pauses too lets the first message after the user leaves again show without
        // delay.
        for (QuietRoom &room : _quietRooms) {
            room.held.reset();
            if (room.pause)
                room.pause->stop();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace chatdesk
