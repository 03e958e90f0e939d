#include "AudioClipPage.h"

#include "AudioClipEntry.h"

#include <QBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

namespace chatdesk {

namespace {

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

void AudioClipPage::push(Navigator &navigator, const AudioClipEntry &entry) {
    auto *page = new AudioClipPage(entry.audioUrl());
    page->pushOn(navigator, headerBar(QStringLiteral("Audio CLip by @") + entry.nickname()));
}

AudioClipPage::AudioClipPage(const QString &clipUrl, QWidget *parent)
    : MediaPage(parent), _playPause(new QToolButton), _position(new QSlider(Qt::Horizontal)),
      _elapsed(timeLabel("elapsed")), _total(timeLabel("total")),
      _volume(new QSlider(Qt::Horizontal)), _error(new QLabel) {
    _player.setAudioOutput(&_audio);

    _playPause->setObjectName(QStringLiteral("playPause"));
    _playPause->setIconSize({48, 48});
    _playPause->setAutoRaise(true);
    _position->setObjectName(QStringLiteral("position"));
    _position->setRange(0, 0);
    _volume->setObjectName(QStringLiteral("volume"));
    _volume->setToolTip(QStringLiteral("Volume"));
    _volume->setRange(0, 100);
    _volume->setValue(100);
    _volume->setFixedWidth(120);
    _error->setObjectName(QStringLiteral("audioError"));
    _error->setTextFormat(Qt::PlainText);
    _error->setAlignment(Qt::AlignCenter);
    _error->setText(QStringLiteral("This audio clip cannot be played."));
    _error->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 40);
    auto *controls = new QHBoxLayout;
    controls->addWidget(_playPause);
    controls->addWidget(_elapsed);
    controls->addWidget(_position, 1);
    controls->addWidget(_total);
    controls->addSpacing(16);
    controls->addWidget(_volume);
    column->addLayout(controls);
    column->addWidget(_error);
    column->addStretch();

    connect(_playPause, &QToolButton::clicked, this, &AudioClipPage::togglePlaying);
    auto *space = new QShortcut(Qt::Key_Space, this);
    space->setContext(Qt::WidgetWithChildrenShortcut);
    connect(space, &QShortcut::activated, this, &AudioClipPage::togglePlaying);
    connect(_position, &QSlider::sliderMoved, &_player, &QMediaPlayer::setPosition);
    connect(_volume, &QSlider::valueChanged, this,
            [this](int percent) { _audio.setVolume(percent / 100.0f); });
    connect(&_player, &QMediaPlayer::positionChanged, this, &AudioClipPage::showPosition);
    connect(&_player, &QMediaPlayer::durationChanged, this, &AudioClipPage::showPosition);
    connect(&_player, &QMediaPlayer::playbackStateChanged, this, &AudioClipPage::showPosition);
    connect(&_player, &QMediaPlayer::errorOccurred, this, &AudioClipPage::fail);
    connect(&_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::InvalidMedia)
            fail();
    });
    showPosition();

    const QUrl clip(clipUrl, QUrl::StrictMode);
    if (clip.isValid() &&
        (clip.scheme() == QLatin1String("http") || clip.scheme() == QLatin1String("https")))
        _player.setSource(clip);
    else
        fail();
}

void AudioClipPage::togglePlaying() {
    if (!_error->isHidden())
        return;
    if (_player.playbackState() == QMediaPlayer::PlayingState)
        _player.pause();
    else
        _player.play();
}

void AudioClipPage::showPosition() {
    const bool playing = _player.playbackState() == QMediaPlayer::PlayingState;
    _playPause->setIcon(
        style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    _playPause->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    _position->setMaximum(int(_player.duration()));
    if (!_position->isSliderDown())
        _position->setValue(int(_player.position()));
    _elapsed->setText(clockText(_player.position()));
    _total->setText(clockText(_player.duration()));
}

void AudioClipPage::fail() {
    _error->show();
    _playPause->setEnabled(false);
    _position->setEnabled(false);
}

void AudioClipPage::leftTop() {
    _player.stop();
}

} // namespace chatdesk
