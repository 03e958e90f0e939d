#pragma once

#include "ui/players/ClipPlayer.h"
#include "ui/players/multimedia/ClipPlayback.h"
#include "ui/widgets/Palette.h"

#include <QAudioOutput>
#include <QImage>
#include <QMediaPlayer>
#include <QMutex>
#include <QVariantAnimation>
#include <QVideoSink>
#include <QWidget>

namespace chatdesk {

class ClipPlayerHost;

// A video clip fetched by URL and drawn by us from its frames, so that the veil, the play arrow
// and the progress bar lie on top of the picture everywhere, offscreen included. The box is
// square until the clip tells its size, then takes the clip's shape. A click plays or pauses,
// the bar along the bottom seeks; Space plays or pauses, F or a double click fills the screen and
// Esc leaves it. The player lives as long as the view; a clip that cannot be played is told to the
// host.
class VideoClipView : public QWidget, public ClipPlayer {
    Q_OBJECT
public:
    static constexpr QRgb playedColor = Palette::videoPlayed;
    static constexpr QRgb bufferedColor = Palette::videoBuffered;
    static constexpr QRgb barBackgroundColor = Palette::videoBarBackground;
    static constexpr QRgb veilColor = Palette::videoVeil;
    static constexpr int playIconSize = 100;
    static constexpr int veilFadeInMs = 50;
    static constexpr int veilFadeOutMs = 200;
    static constexpr int barHeight = 4;
    // Room above the bar that still seeks, as the bar alone is hard to hit.
    static constexpr int barPadding = 5;

    VideoClipView(const QUrl &clip, ClipPlayerHost *host);
    ~VideoClipView() override;

    QMediaPlayer &player() { return _player; }
    // Width over height of the clip; 1 until the clip tells its size.
    double aspectRatio() const { return _aspectRatio; }
    // Where the clip is drawn, in the view.
    QRect videoRect() const;
    // How much of the veil shows, 0 (none) to 1.
    double veilOpacity() const { return _veilOpacity; }
    bool hasFailed() const { return _failed; }
    QWidget *view() override { return this; }
    void togglePlaying() override;
    void setFullScreen(bool on);
    // Leaves the full screen and stops the clip.
    void stop() override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect barArea() const;
    void seekTo(int x);
    void takeSize(const QSize &size);
    void fail(const QString &why);
    void playingChanged();

    ClipPlayerHost *_host;
    // The player goes first, before what it plays to.
    QAudioOutput _audio;
    QVideoSink _sink;
    QMediaPlayer _player;
    ClipPlayback _playback{_player};
    QMutex _frameLock;
    bool _closing = false;
    QImage _frame;
    double _aspectRatio = 1.0;
    bool _failed = false;
    bool _seeking = false;
    double _veilOpacity = 1.0;
    QVariantAnimation _veil;
};

} // namespace chatdesk
