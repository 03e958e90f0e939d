#include "ui/players/multimedia/ClipPlayback.h"

#include "ui/players/multimedia/ClipProbe.h"

#include <QMediaPlayer>

namespace chatdesk {

ClipPlayback::ClipPlayback(QMediaPlayer &player, QObject *parent)
    : QObject(parent), _player(player) {
    connect(&_player, &QMediaPlayer::errorOccurred, this, [this] {
        if (_recovering)
            return;
        _recovering = true;
        // From the event loop: the backend is still telling of the error, and of the clip as
        // invalid, and would say so of the clip loaded anew.
        QMetaObject::invokeMethod(this, &ClipPlayback::backendFailed, Qt::QueuedConnection);
    });
    connect(&_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::InvalidMedia && _player.error() == QMediaPlayer::NoError &&
            !_recovering)
            Q_EMIT failed(QStringLiteral("Its format is not one the player knows."));
    });
}

void ClipPlayback::backendFailed() {
    _recovering = false;
    if (_clip.isEmpty() || _reloads == maxReloads) {
        Q_EMIT failed(QStringLiteral("The player says: ") + _player.errorString());
        return;
    }
    ++_reloads;
    const qint64 position = _player.position();
    _player.setSource(QUrl());
    _player.setSource(_clip);
    if (position > 0)
        _player.setPosition(position);
    if (_playing)
        _player.play();
}

void ClipPlayback::load(const QUrl &clip) {
    // Anything but a web address is no clip of ours; the player is never pointed at it.
    if (!clip.isValid() ||
        (clip.scheme() != QLatin1String("http") && clip.scheme() != QLatin1String("https"))) {
        Q_EMIT failed(QStringLiteral("Only clips on the web are played."));
        return;
    }
    _probe = new ClipProbe(clip, this);
    connect(_probe, &ClipProbe::decided, this, [this, clip](bool isClip) {
        _probe->deleteLater();
        _probe = nullptr;
        if (!isClip) {
            Q_EMIT failed(QStringLiteral(
                "The address could not be fetched, or leads to no audio or video file."));
            return;
        }
        _clip = clip;
        _player.setSource(clip);
        _playing = _playOnceKnown;
        if (_playing)
            _player.play();
    });
}

void ClipPlayback::togglePlaying() {
    // Played or paused before the clip is known: it starts as last asked once it is.
    if (_probe) {
        _playOnceKnown = !_playOnceKnown;
        return;
    }
    _playing = _player.playbackState() != QMediaPlayer::PlayingState;
    if (_playing)
        _player.play();
    else
        _player.pause();
}

void ClipPlayback::stop() {
    _playOnceKnown = false;
    _playing = false;
    _player.stop();
}

} // namespace chatdesk
