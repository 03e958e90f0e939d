/*
 * Paints a clip's frames itself, with a fading veil, a play arrow and a progress bar on top. Each
 * frame becomes an image on the thread that delivers it and is posted to the view's thread, which
 * keeps the latest and repaints. Painting, clicking and seeking all start from one rectangle,
 * worked out from the widget's size and the clip's aspect ratio, so they agree on where things
 * are. Clicks and keys go to the playback object, and the player's signals then drive the veil and
 * the bar.
 */
#include "ui/players/multimedia/VideoClipView.h"

#include "ui/players/ClipPlayerHost.h"
#include "ui/widgets/Palette.h"

#include <QKeyEvent>
#include <QMediaMetaData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVideoFrame>

namespace chatdesk {

namespace {

// Space above the box, and around it, as in the page's layout.
constexpr int topSpace = 20;
constexpr int boxMargin = 20;

} // namespace

VideoClipView::VideoClipView(const QUrl &clip, ClipPlayerHost *host) : _host(host) {
    setObjectName(QStringLiteral("videoClipView"));
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QStringLiteral("Tap to play video"));
    setAccessibleName(QStringLiteral("Video"));
    setMinimumSize(120, 120);

    _player.setAudioOutput(&_audio);
    _player.setVideoSink(&_sink);
    // Frames are read while the player still holds them, on the player's thread: read later,
    // the buffer may be gone. The picture then comes to the view's thread.
    connect(
        &_sink, &QVideoSink::videoFrameChanged, this,
        [this](const QVideoFrame &frame) {
            QImage picture = frame.toImage();
            // Held over both the check and the post, so the destructor cannot set the flag between
            // them. The slower conversion to an image stays outside the lock.
            const QMutexLocker lock(&_frameLock);
            if (_closing)
                return;
            QMetaObject::invokeMethod(
                this,
                [this, picture = std::move(picture)] {
                    _frame = picture;
                    takeSize(picture.size());
                    update();
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    // Can give the box its shape before the first frame. Without a resolution the value converts
    // to an invalid size, which takeSize() ignores.
    connect(&_player, &QMediaPlayer::metaDataChanged, this,
            [this] { takeSize(_player.metaData().value(QMediaMetaData::Resolution).toSize()); });
    connect(&_player, &QMediaPlayer::playbackStateChanged, this, &VideoClipView::playingChanged);
    connect(&_player, &QMediaPlayer::positionChanged, this, qOverload<>(&QWidget::update));
    connect(&_player, &QMediaPlayer::durationChanged, this, qOverload<>(&QWidget::update));
    connect(&_player, &QMediaPlayer::bufferProgressChanged, this, qOverload<>(&QWidget::update));

    connect(&_veil, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _veilOpacity = value.toDouble();
        update();
    });

    // Queued because load() can emit failed() at once: the host then hears of it from the event
    // loop, not from inside this constructor.
    connect(&_playback, &ClipPlayback::failed, this, &VideoClipView::fail, Qt::QueuedConnection);
    _playback.load(clip);
}

VideoClipView::~VideoClipView() {
    const QMutexLocker lock(&_frameLock);
    _closing = true;
}

// Fits the largest box of the clip's shape into the area, by width first and by height if that is
// too tall. A 640x400 view in the page leaves 600x340; at ratio 1 the 600x600 box is too tall, so
// it becomes 340x340 at (150, 40). In the page it sits at the top, in full screen it is centred.
// Without room the result is an empty rectangle.
QRect VideoClipView::videoRect() const {
    const QRect area =
        isWindow() ? rect()
                   : rect().adjusted(boxMargin, topSpace + boxMargin, -boxMargin, -boxMargin);
    if (area.width() <= 0 || area.height() <= 0)
        return {};
    QSize box(area.width(), qRound(area.width() / _aspectRatio));
    if (box.height() > area.height())
        box = QSize(qRound(area.height() * _aspectRatio), area.height());
    const int top = isWindow() ? area.top() + (area.height() - box.height()) / 2 : area.top();
    return QRect(QPoint(area.left() + (area.width() - box.width()) / 2, top), box);
}

// QRect::bottom() is the last row inside, hence the + 1. For a box over rows 40 to 379 this covers
// rows 371 to 379, of which paintEvent() fills only the last four.
QRect VideoClipView::barArea() const {
    const QRect box = videoRect();
    return QRect(box.left(), box.bottom() + 1 - barHeight - barPadding, box.width(),
                 barHeight + barPadding);
}

void VideoClipView::togglePlaying() {
    if (_failed)
        return;
    _playback.togglePlaying();
}

// Being a window is the full screen state; no separate flag is kept. Changing the window flag
// hides the widget, so each branch has to show it again.
void VideoClipView::setFullScreen(bool on) {
    if (on == isWindow())
        return;
    if (on) {
        setWindowFlag(Qt::Window, true);
        showFullScreen();
        activateWindow();
    } else {
        setWindowFlag(Qt::Window, false);
        showNormal();
    }
    setFocus();
}

void VideoClipView::stop() {
    setFullScreen(false);
    _playback.stop();
}

// Called for the metadata and for each frame, so an unchanged ratio returns early. Refusing sizes
// without area also keeps the division from a zero height.
void VideoClipView::takeSize(const QSize &size) {
    if (size.width() <= 0 || size.height() <= 0)
        return;
    const double ratio = double(size.width()) / size.height();
    if (qFuzzyCompare(ratio, _aspectRatio))
        return;
    _aspectRatio = ratio;
    update();
}

void VideoClipView::fail(const QString &why) {
    if (_failed)
        return;
    _failed = true;
    // A failed clip keeps the square box it started with.
    _aspectRatio = 1.0;
    _frame = {};
    update();
    _host->clipFailed(why);
}

void VideoClipView::playingChanged() {
    const bool playing = _player.playbackState() == QMediaPlayer::PlayingState;
    _veil.stop();
    // Starts from the opacity now showing, so that a fade interrupted halfway turns back without a
    // jump.
    _veil.setStartValue(_veilOpacity);
    _veil.setEndValue(playing ? 0.0 : 1.0);
    _veil.setDuration(playing ? veilFadeOutMs : veilFadeInMs);
    _veil.start();
}

void VideoClipView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isWindow())
        painter.fillRect(rect(), QColor::fromRgba(Palette::stage));
    const QRect box = videoRect();
    if (!_frame.isNull())
        painter.drawImage(box, _frame);

    if (_veilOpacity > 0) {
        painter.setOpacity(_veilOpacity);
        painter.fillRect(box, QColor::fromRgba(veilColor));
        // The play arrow: a white triangle in a 100 px square, drawn as the icon font draws it.
        const QRectF icon(box.center().x() - playIconSize / 2.0,
                          box.center().y() - playIconSize / 2.0, playIconSize, playIconSize);
        QPainterPath arrow;
        // The corners lie on a 24-unit grid scaled to the square: 8/24 of 100 px is about 33 px
        // from its left edge.
        arrow.moveTo(icon.left() + icon.width() * 8 / 24, icon.top() + icon.height() * 5 / 24);
        arrow.lineTo(icon.left() + icon.width() * 19 / 24, icon.center().y());
        arrow.lineTo(icon.left() + icon.width() * 8 / 24, icon.top() + icon.height() * 19 / 24);
        arrow.closeSubpath();
        painter.fillPath(arrow, QColor::fromRgba(Palette::videoPlayArrow));
        painter.setOpacity(1);
    }

    const QRect bar(box.left(), box.bottom() + 1 - barHeight, box.width(), barHeight);
    painter.fillRect(bar, QColor::fromRgba(barBackgroundColor));
    const qint64 duration = _player.duration();
    if (duration > 0) {
        const auto widthAt = [&](double fraction) {
            return qRound(bar.width() * std::clamp(fraction, 0.0, 1.0));
        };
        // What is fetched ahead of the position, as far as the player tells.
        const double played = double(_player.position()) / duration;
        // The buffer's progress counts for the part still to be played: a quarter played and
        // progress 0.5 give 0.25 + 0.5 * 0.75 = 0.625. This strip is painted first, and the played
        // one then covers its left end.
        const double buffered = played + _player.bufferProgress() * (1.0 - played);
        painter.fillRect(QRect(bar.topLeft(), QSize(widthAt(buffered), bar.height())),
                         QColor::fromRgba(bufferedColor));
        painter.fillRect(QRect(bar.topLeft(), QSize(widthAt(played), bar.height())),
                         QColor::fromRgba(playedColor));
    }
}

void VideoClipView::seekTo(int x) {
    const QRect bar = barArea();
    if (_player.duration() <= 0 || bar.width() <= 0)
        return;
    // Clamped, as a drag may leave the bar on either side. With the bar from 150 and 340 wide, x =
    // 235 gives 0.25, which is 15000 ms into a clip of one minute.
    const double fraction = std::clamp(double(x - bar.left()) / bar.width(), 0.0, 1.0);
    _player.setPosition(qint64(fraction * _player.duration()));
}

void VideoClipView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Until the duration is known a press on the bar is no seek, and its release plays or pauses
    // like one elsewhere in the box.
    _seeking = barArea().contains(event->position().toPoint()) && _player.duration() > 0;
    if (_seeking)
        seekTo(event->position().toPoint().x());
}

void VideoClipView::mouseMoveEvent(QMouseEvent *event) {
    if (_seeking)
        seekTo(event->position().toPoint().x());
}

void VideoClipView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (_seeking) {
        // The release that ends a seek must not also count as a click.
        _seeking = false;
        return;
    }
    if (videoRect().contains(event->position().toPoint()))
        togglePlaying();
}

// The two clicks of a double click have played and paused already: the clip is as it was.
void VideoClipView::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && videoRect().contains(event->position().toPoint()))
        setFullScreen(!isWindow());
}

// Esc in the full screen belongs to the full screen, not to the window's back key.
bool VideoClipView::event(QEvent *event) {
    if (event->type() == QEvent::ShortcutOverride && isWindow() &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Accepting the override makes Qt deliver Esc as an ordinary key press instead of a
        // shortcut, and keyPressEvent() then leaves the full screen.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void VideoClipView::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Space:
        togglePlaying();
        return;
    case Qt::Key_F:
        setFullScreen(!isWindow());
        return;
    case Qt::Key_Escape:
        if (isWindow()) {
            setFullScreen(false);
            return;
        }
        break;
    default:
        break;
    }
    // Keys not used here, Esc outside the full screen among them, go on to the base class, which
    // leaves them to the parent.
    QWidget::keyPressEvent(event);
}

} // namespace chatdesk

extern "C" Q_DECL_EXPORT chatdesk::ClipPlayer *
chatdeskCreateVideoClipPlayer(const QUrl &clip, chatdesk::ClipPlayerHost *host) {
    return new chatdesk::VideoClipView(clip, host);
}
