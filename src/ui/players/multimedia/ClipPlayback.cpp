#include "ui/players/multimedia/ClipPlayback.h"

#include "ui/players/multimedia/ClipProbe.h"

#include <QMediaPlayer>

namespace chatdesk {

ClipPlayback::ClipPlayback(QMediaPlayer &player, QObject *parent)
    : QObject(parent), _player(player) {}

void ClipPlayback::load(const QUrl &clip) {
    // Anything but a web address is no clip of ours; the player is never pointed at it.
    if (!clip.isValid() ||
        (clip.scheme() != QLatin1String("http") && clip.scheme() != QLatin1String("https"))) {
        Q_EMIT failed();
        return;
    }
    _probe = new ClipProbe(clip, this);
    connect(_probe, &ClipProbe::decided, this, [this, clip](bool isClip) {
        _probe->deleteLater();
        _probe = nullptr;
        if (!isClip) {
            Q_EMIT failed();
            return;
        }
        _player.setSource(clip);
        if (_playOnceKnown)
            _player.play();
    });
}

void ClipPlayback::togglePlaying() {
    // Played or paused before the clip is known: it starts as last asked once it is.
    if (_probe) {
        _playOnceKnown = !_playOnceKnown;
        return;
    }
    if (_player.playbackState() == QMediaPlayer::PlayingState)
        _player.pause();
    else
        _player.play();
}

void ClipPlayback::stop() {
    _playOnceKnown = false;
    _player.stop();
}

} // namespace chatdesk
