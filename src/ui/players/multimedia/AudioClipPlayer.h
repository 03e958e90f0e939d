#pragma once

#include "ui/players/ClipPlayer.h"
#include "ui/players/multimedia/ClipPlayback.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;

namespace chatdesk {

class ClipPlayerHost;

// The controls of an audio clip and its player: play/pause, a position slider that seeks, the
// elapsed and total time and the volume. A clip that cannot be fetched or played disables them
// and is told to the host.
class AudioClipPlayer : public QWidget, public ClipPlayer {
    Q_OBJECT
public:
    AudioClipPlayer(const QUrl &clip, ClipPlayerHost *host);

    QMediaPlayer &player() { return _player; }
    QWidget *view() override { return this; }
    void togglePlaying() override;
    void stop() override;

private:
    void showPosition();
    void fail(const QString &why);

    ClipPlayerHost *_host;
    bool _failed = false;
    QMediaPlayer _player;
    ClipPlayback _playback{_player};
    QAudioOutput _audio;
    QToolButton *_playPause;
    QSlider *_position;
    QLabel *_elapsed;
    QLabel *_total;
    QSlider *_volume;
};

} // namespace chatdesk
