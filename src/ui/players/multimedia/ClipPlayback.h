#pragma once

#include <QObject>
#include <QUrl>

class QMediaPlayer;

namespace chatdesk {

class ClipProbe;

// What both clip players do with their clip's address: anything but a web address fails, a web
// address is probed, and the player is pointed at it only once it is known to be a clip. Play
// and pause pressed meanwhile are kept for then.
class ClipPlayback : public QObject {
    Q_OBJECT
public:
    explicit ClipPlayback(QMediaPlayer &player, QObject *parent = nullptr);

    // Once per object.
    void load(const QUrl &clip);
    void togglePlaying();
    void stop();

Q_SIGNALS:
    // The address is no clip of ours; at once for one that is not a web address.
    void failed();

private:
    QMediaPlayer &_player;
    ClipProbe *_probe = nullptr;
    bool _playOnceKnown = false;
};

} // namespace chatdesk
