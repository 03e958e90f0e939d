#pragma once

#include "platform/Notifier.h"
#include "ui/widgets/RebuildPass.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

class QTimer;
class QWidget;

namespace chatdesk {

class ImageCache;
class RoomTab;
struct SharedState;

// Tells the user about the chat while they look elsewhere: the window title names the room in
// focus and counts what is unread in the others; a message that comes in while the window is in
// the background marks the window, may play the message sound and shows a desktop notification,
// with the sender's picture when the image cache holds it. It keeps no chat of its own: it reads
// each new entry from the pool as the pool announces it.
class AttentionController : public QObject {
    Q_OBJECT
public:
    // A room where the user is neither named nor in private gets a notification at most this
    // often; the newest message of the pause follows when it ends, in place of the last one.
    static constexpr int defaultQuietInterval = 10000;
    // The sound plays at most this often.
    static constexpr int defaultSoundInterval = 2000;
    // Notifications show the first line of a message, cut to this many characters.
    static constexpr int bodyLength = 200;
    // The sender's picture goes to the desktop at most this large: it crosses the bus as raw
    // pixels, and notifications show it far smaller.
    static constexpr int imageSide = 128;

    AttentionController(QWidget &window, SharedState &shared, ImageCache &images,
                        Notifier &notifier, QObject *parent = nullptr);

    // Shorter pauses for tests.
    void setQuietInterval(int ms) { _quietInterval = ms; }
    void setSoundInterval(int ms) { _soundInterval = ms; }

    // "chatdesk", then the room in focus, after the count of unread messages in the others.
    static QString titleFor(const SharedState &shared);
    // The tabs whose unread messages are counted: those with a badge on view, neither the room
    // in focus nor the default room.
    static QList<RoomTab> countedTabs(const SharedState &shared);

Q_SIGNALS:
    // A message came in while the window was in the background.
    void alertWanted();
    // The message sound should play now.
    void soundWanted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct QuietRoom {
        QTimer *pause = nullptr;
        std::optional<Notifier::Notice> held;
    };

    void updateTitle();
    void onEntryAdded(const QString &roomId);
    void notify(const QString &roomId, const Notifier::Notice &notice, bool always);
    void endPause(const QString &roomId);
    QString roomNameOf(const QString &roomId) const;
    static QString roomNameOf(const SharedState &shared, const QString &roomId);
    QImage pictureOf(const QString &avatarUrl) const;
    void raiseOn(const QString &roomId);

    QWidget &_window;
    SharedState &_shared;
    ImageCache &_images;
    Notifier &_notifier;
    int _quietInterval = defaultQuietInterval;
    int _soundInterval = defaultSoundInterval;
    QElapsedTimer _lastSound;
    QHash<QString, QuietRoom> _quietRooms;
    // A new title for a flood of messages to another room is one for the pass, not one each.
    RebuildPass _titlePass{[this] { updateTitle(); }};
};

} // namespace chatdesk
