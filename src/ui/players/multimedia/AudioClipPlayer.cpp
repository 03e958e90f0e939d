/*
 * Ties a row of controls to one QMediaPlayer: clicks and drags go out to the player, and its
 * position, duration and state signals come back through a single refresh that rewrites the
 * button, slider and times. The clip's address goes to the playback object, which probes it before
 * the player gets a source. The first failure disables the play button and position slider and
 * reaches the host; later ones are dropped. Signals are connected before loading, because an
 * address that is not on the web fails inside that call.
 */
#include "ui/players/multimedia/AudioClipPlayer.h"

#include "ui/players/ClipPlayerHost.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

namespace chatdesk {

namespace {

// Fractions of a second are cut off and minutes never roll over into hours: 3725000 ms is 3725 s
// and reads "62:05".
QString clockText(qint64 ms) {
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QLabel *timeLabel(const char *name) {
    auto *label = new QLabel(clockText(0));
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

AudioClipPlayer::AudioClipPlayer(const QUrl &clip, ClipPlayerHost *host)
    : _host(host), _playPause(new QToolButton), _position(new QSlider(Qt::Horizontal)),
      _elapsed(timeLabel("elapsed")), _total(timeLabel("total")),
      _volume(new QSlider(Qt::Horizontal)) {
    _player.setAudioOutput(&_audio);

    _playPause->setObjectName(QStringLiteral("playPause"));
    _playPause->setIconSize({48, 48});
    _playPause->setAutoRaise(true);
    _playPause->setAccessibleName(QStringLiteral("Play"));
    _position->setObjectName(QStringLiteral("position"));
    _position->setAccessibleName(QStringLiteral("Position"));
    _position->setRange(0, 0);
    _volume->setObjectName(QStringLiteral("volume"));
    _volume->setToolTip(QStringLiteral("Volume"));
    _volume->setAccessibleName(QStringLiteral("Volume"));
    _volume->setRange(0, 100);
    _volume->setValue(100);
    _volume->setFixedWidth(120);

    auto *controls = new QHBoxLayout(this);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(_playPause);
    controls->addWidget(_elapsed);
    controls->addWidget(_position, 1);
    controls->addWidget(_total);
    controls->addSpacing(16);
    controls->addWidget(_volume);

    connect(_playPause, &QToolButton::clicked, this, &AudioClipPlayer::togglePlaying);
    // sliderMoved comes only from the user's drag. With valueChanged, each setValue() in
    // showPosition() would return to the player as a seek.
    connect(_position, &QSlider::sliderMoved, &_player, &QMediaPlayer::setPosition);
    connect(_volume, &QSlider::valueChanged, this,
            [this](int percent) { _audio.setVolume(percent / 100.0f); });
    connect(&_player, &QMediaPlayer::positionChanged, this, &AudioClipPlayer::showPosition);
    connect(&_player, &QMediaPlayer::durationChanged, this, &AudioClipPlayer::showPosition);
    connect(&_player, &QMediaPlayer::playbackStateChanged, this, &AudioClipPlayer::showPosition);
    showPosition();

    connect(&_playback, &ClipPlayback::failed, this, &AudioClipPlayer::fail);
    _playback.load(clip);
}

void AudioClipPlayer::togglePlaying() {
    if (_failed)
        return;
    _playback.togglePlaying();
}

void AudioClipPlayer::stop() {
    _playback.stop();
}

void AudioClipPlayer::showPosition() {
    const bool playing = _player.playbackState() == QMediaPlayer::PlayingState;
    _playPause->setIcon(
        style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    _playPause->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    // The maximum goes first, as the slider clamps its value to the range.
    _position->setMaximum(int(_player.duration()));
    // While the user holds the handle, playback must not pull it away.
    if (!_position->isSliderDown())
        _position->setValue(int(_player.position()));
    _elapsed->setText(clockText(_player.position()));
    _total->setText(clockText(_player.duration()));
}

void AudioClipPlayer::fail(const QString &why) {
    if (_failed)
        return;
    _failed = true;
    _playPause->setEnabled(false);
    _position->setEnabled(false);
    _host->clipFailed(why);
}

} // namespace chatdesk

// C linkage keeps the exported name unmangled, so it can be looked up by plain name. The player is
// returned without a parent, so its receiver has to own it.
extern "C" Q_DECL_EXPORT chatdesk::ClipPlayer *
chatdeskCreateAudioClipPlayer(const QUrl &clip, chatdesk::ClipPlayerHost *host) {
    return new chatdesk::AudioClipPlayer(clip, host);
}
