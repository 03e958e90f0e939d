#pragma once

#include <QObject>
#include <QUrl>

class QMediaPlayer;

namespace chatdesk {

class ClipProbe;

// What both clip players do with their clip's address: anything but a web address fails, a web
// address is probed, and the player is pointed at it only once it is known to be a clip. Play
// and pause pressed meanwhile are kept for then. A clip the media backend gives up on is loaded
// anew, where it was, before it counts as failed.
class ClipPlayback : public QObject {
    Q_OBJECT
public:
    // Qt 6.4's GStreamer backend gives the window's thread one second to take the first picture
    // of a clip; a window that is busy longer (a slow start, a screenshot tool holding the X
    // server) fails the whole clip with "Internal data stream error". A fresh load then plays.
    static constexpr int maxReloads = 2;

    explicit ClipPlayback(QMediaPlayer &player, QObject *parent = nullptr);

    // Once per object.
    void load(const QUrl &clip);
    void togglePlaying();
    void stop();

Q_SIGNALS:
    // The address is no clip of ours, or the clip cannot be played; at once for one that is not
    // a web address.
    void failed(const QString &why);

private:
    void backendFailed();

    QMediaPlayer &_player;
    ClipProbe *_probe = nullptr;
    bool _playOnceKnown = false;
    // The clip once it is known to be one.
    QUrl _clip;
    bool _playing = false;
    bool _recovering = false;
    int _reloads = 0;
};

} // namespace chatdesk
