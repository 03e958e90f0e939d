/*
 * Turns the cache's answer for one address into a look, then draws it through a scale and a pan
 * offset. showState leaves the loading look once the cache has an answer, and a movie then
 * replaces the picture frame by frame. Wheel, keys and mouse change only the zoom and the pan;
 * pictureRect derives the drawn place from them, so painting keeps no geometry of its own.
 */
#include "ui/media/PictureView.h"

#include "ui/widgets/Palette.h"
#include "ui/widgets/ProgressRing.h"

#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace chatdesk {

namespace {}

PictureView::PictureView(ImageCache &images, const QString &url, QWidget *parent)
    : QWidget(parent), _images(images), _url(url),
      _ring(new ProgressRing(4, QColor::fromRgba(Palette::accent), this)) {
    setObjectName(QStringLiteral("pictureView"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Picture"));
    // Connected before the first request, so an answer given during that request is not missed.
    // The signal carries the address because the cache serves others too.
    connect(&_images, &ImageCache::resolved, this, [this](const QString &resolved) {
        if (resolved == _url)
            showState(_images.request(_url));
    });
    showState(_images.request(_url));
}

PictureView::~PictureView() {
    _images.release(_url);
}

void PictureView::showState(ImageCache::State state) {
    if (state == ImageCache::State::Loading)
        return;
    _ring->hide();
    if (state == ImageCache::State::Failed) {
        _look = Look::NotAPicture;
        _picture = QImage(QStringLiteral(":/images/not-img.jpg"));
    } else {
        _look = Look::Picture;
        _picture = _images.image(_url);
        // Animated pictures play from the fetched file; a still one needs nothing more.
        const QByteArray bytes = _images.downloaded(_url);
        // The probe lives only in this block. QMovie does not own its device and reads it while
        // playing, so the movie gets a buffer kept as a member.
        QBuffer probe;
        probe.setData(bytes);
        QImageReader reader(&probe);
        // imageCount() is 0 when the format cannot tell its count, so only a known single frame
        // counts as still.
        if (reader.supportsAnimation() && reader.imageCount() != 1) {
            _movieBytes = std::make_unique<QBuffer>();
            _movieBytes->setData(bytes);
            _movie = std::make_unique<QMovie>(_movieBytes.get(), reader.format());
            connect(_movie.get(), &QMovie::frameChanged, this, [this] {
                const QImage frame = _movie->currentImage();
                // A frame of another size is skipped, which keeps the fit, zoom and pan valid for
                // the picture shown.
                if (frame.size() == _picture.size())
                    _picture = frame;
                update();
            });
            _movie->start();
        }
    }
    update();
    Q_EMIT lookChanged();
}

QByteArray PictureView::downloaded() const {
    // The not-a-picture image is never offered as a download: its look gives an empty array.
    return _look == Look::Picture ? _images.downloaded(_url) : QByteArray();
}

double PictureView::fitScale() const {
    if (_picture.isNull())
        return 1.0;
    const QSizeF picture = _picture.deviceIndependentSize();
    // The tighter side decides, and 1.0 stops enlargement: 2000x1000 in a 1000x800 view gives
    // min(1, 0.5, 0.8) = 0.5, while 200x100 stays at 1. A null picture returned earlier, as its
    // sides would divide by zero.
    return std::min({1.0, width() / picture.width(), height() / picture.height()});
}

QSizeF PictureView::shownSize() const {
    // The zoom applies to a real picture only; the not-a-picture image is always fitted.
    const double scale = _look == Look::Picture && _zoom ? *_zoom : fitScale();
    return _picture.deviceIndependentSize() * scale;
}

QRectF PictureView::pictureRect() const {
    if (_look == Look::Loading)
        return {};
    const QSizeF size = shownSize();
    const QPointF center = QRectF(rect()).center() + _pan;
    return QRectF(center - QPointF(size.width() / 2, size.height() / 2), size);
}

void PictureView::zoomBy(double factor, QPointF around) {
    if (_look != Look::Picture)
        return;
    const double before = _zoom.value_or(fitScale());
    // The fitted scale is the lower limit, so zooming out stops at the whole picture.
    const double after = std::clamp(before * factor, fitScale(), maxZoom);
    // The point under the pointer stays under it.
    const QPointF center = QRectF(rect()).center();
    // Scales the distance from the picture's centre to the pointer. With the view's centre at x
    // 500, the pointer at 700, no pan and a scale going from 0.5 to 1, the pan becomes 200 - 200 *
    // 2 = -200.
    _pan = around - center - (around - center - _pan) * (after / before);
    _zoom = after;
    keepInView();
    update();
}

void PictureView::fit() {
    _zoom.reset();
    _pan = {};
    update();
}

// A zoomed picture pans only as far as its edges; a side smaller than the view stays centred.
void PictureView::keepInView() {
    const QSizeF size = shownSize();
    // Half the overhang is the limit on each side: 2000 shown in 1000 allows a pan of -500 to 500,
    // and a side that fits allows 0.
    const double spareX = std::max(0.0, (size.width() - width()) / 2);
    const double spareY = std::max(0.0, (size.height() - height()) / 2);
    _pan = QPointF(std::clamp(_pan.x(), -spareX, spareX), std::clamp(_pan.y(), -spareY, spareY));
}

void PictureView::paintEvent(QPaintEvent *) {
    if (_look == Look::Loading || _picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), _picture);
}

void PictureView::resizeEvent(QResizeEvent *) {
    _ring->move((width() - _ring->width()) / 2, (height() - _ring->height()) / 2);
    // A new view size changes the overhang, so the old pan may now be out of range.
    keepInView();
}

void PictureView::wheelEvent(QWheelEvent *event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // Ignoring a plain wheel turn passes it on to the parent widget.
        event->ignore();
        return;
    }
    // Qt reports 120 for one notch of a common wheel: 240 zooms by 1.25 squared, 1.5625, and -120
    // by 0.8. Finer wheels give fractions of a step.
    const double steps = event->angleDelta().y() / 120.0;
    zoomBy(std::pow(zoomStep, steps), event->position());
}

void PictureView::keyPressEvent(QKeyEvent *event) {
    const QPointF center = QRectF(rect()).center();
    switch (event->key()) {
    case Qt::Key_Plus:
    // Plus shares its key with equals on many layouts, so zooming in needs no Shift there.
    case Qt::Key_Equal:
        zoomBy(zoomStep, center);
        return;
    case Qt::Key_Minus:
        zoomBy(1 / zoomStep, center);
        return;
    case Qt::Key_0:
        fit();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PictureView::mousePressEvent(QMouseEvent *event) {
    _dragFrom = event->position();
}

void PictureView::mouseMoveEvent(QMouseEvent *event) {
    // A fitted picture has no zoom set and nothing to pan.
    if (!(event->buttons() & Qt::LeftButton) || !_zoom)
        return;
    _pan += event->position() - _dragFrom;
    // Moving the start point makes each event add only its own step; otherwise earlier movement
    // would be counted again.
    _dragFrom = event->position();
    keepInView();
    update();
}

void PictureView::mouseDoubleClickEvent(QMouseEvent *) {
    fit();
}

} // namespace chatdesk
