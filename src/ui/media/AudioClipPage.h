#pragma once

#include "MediaPage.h"

#include <QAudioOutput>
#include <QMediaPlayer>

class QLabel;
class QSlider;
class QToolButton;

namespace chatdesk {

class AudioClipEntry;
class Navigator;

// The page of an audio clip entry: plays the clip, with play/pause (also Space), a position
// slider that seeks, the elapsed and total time and the volume. A clip that cannot be fetched
// or played is said so in one line.
class AudioClipPage : public MediaPage {
    Q_OBJECT
public:
    static void push(Navigator &navigator, const AudioClipEntry &entry);

    explicit AudioClipPage(const QString &clipUrl, QWidget *parent = nullptr);

    QMediaPlayer &player() { return _player; }

protected:
    void leftTop() override;

private:
    void togglePlaying();
    void showPosition();
    void fail();

    QMediaPlayer _player;
    QAudioOutput _audio;
    QToolButton *_playPause;
    QSlider *_position;
    QLabel *_elapsed;
    QLabel *_total;
    QSlider *_volume;
    QLabel *_error;
};

} // namespace chatdesk
