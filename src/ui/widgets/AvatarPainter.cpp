/*
 * Draws pictures as circles and keeps the finished circles in a cache limited by bytes. Both
 * public methods look there first and ask the image cache only on a miss; a ready picture goes to
 * paintCircle, which scales, clips, draws and stores it. An entry shows a ring while loading and
 * the default picture on failure, while a notice shows its plain circle in both cases.
 */
#include "ui/widgets/AvatarPainter.h"

#include "ui/services/ImageCache.h"
#include "ui/widgets/Palette.h"

#include <QPainter>

#include <cmath>

namespace chatdesk {

namespace {

constexpr qsizetype circleBudgetBytes = 8 * 1024 * 1024;
constexpr int progressDiameter = 36;
constexpr int progressStroke = 4;

const QImage &defaultAvatar() {
    static const QImage picture(QStringLiteral(":/images/default_avatar.png"));
    return picture;
}

// An indeterminate ring in the Material manner: an arc that turns while it grows and shrinks.
void paintProgress(QPainter &painter, const QRect &box, qreal phase) {
    const QRectF ring(box.center().x() - progressDiameter / 2.0 + 0.5,
                      box.center().y() - progressDiameter / 2.0 + 0.5, progressDiameter,
                      progressDiameter);
    const qreal inset = progressStroke / 2.0;
    // Phase 0 gives an arc of 30 degrees, 0.5 gives 30 + 240 = 270, and 1 is back at 30, so the
    // length does not jump when the phase wraps.
    const qreal span = 30 + 240 * std::pow(std::sin(M_PI * phase), 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(
        QPen(QColor::fromRgba(Palette::accent), progressStroke, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, and a negative start turns clockwise. One
    // phase covers 720 degrees, two whole turns, so the start also meets itself at the wrap.
    painter.drawArc(ring.adjusted(inset, inset, -inset, -inset), int(-phase * 720 * 16),
                    int(span * 16));
    painter.restore();
}

QSize pixelSize(const QPainter &painter, const QRect &box) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return (QSizeF(box.size()) * ratio).toSize();
}

// Sizes are in device pixels: a 40x40 box at ratio 2 is kept under "80x80@" plus the URL, apart
// from the circle for ratio 1.
QString circleKey(QSize pixels, const QString &url) {
    return QStringLiteral("%1x%2@").arg(pixels.width()).arg(pixels.height()) + url;
}

} // namespace

AvatarPainter::AvatarPainter(ImageCache &images) : _images(images), _circles(circleBudgetBytes) {}

bool AvatarPainter::paintEntryAvatar(QPainter &painter, const QRect &box, const QString &url,
                                     qreal spinPhase) {
    // A circle drawn once is drawn again without asking for the picture: the picture itself
    // may have left the image cache, and fetching it again for every paint would never end.
    const QSize pixels = pixelSize(painter, box);
    if (const QPixmap *ready = _circles.object(circleKey(pixels, url))) {
        painter.drawPixmap(box, *ready);
        return false;
    }
    switch (_images.request(url, pixels)) {
    case ImageCache::State::Loading:
        paintProgress(painter, box, spinPhase);
        return true;
    case ImageCache::State::Ready:
        paintCircle(painter, box, url, _images.image(url, pixels));
        return false;
    case ImageCache::State::Failed:
        // The null key lets failed URLs share one default circle per size. Nothing is stored under
        // the URL itself, so the next paint asks for it again.
        paintCircle(painter, box, QString(), defaultAvatar());
        return false;
    }
    return false;
}

void AvatarPainter::paintNoticeAvatar(QPainter &painter, const QRect &box, const QString &url) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(emptyCircleColor));
    painter.drawEllipse(box);
    painter.restore();
    const QSize pixels = pixelSize(painter, box);
    if (const QPixmap *ready = _circles.object(circleKey(pixels, url)))
        painter.drawPixmap(box, *ready);
    else if (_images.request(url, pixels) == ImageCache::State::Ready)
        paintCircle(painter, box, url, _images.image(url, pixels));
}

void AvatarPainter::paintCircle(QPainter &painter, const QRect &box, const QString &key,
                                const QImage &picture) {
    const QSize pixels = pixelSize(painter, box);
    const QString cacheKey = circleKey(pixels, key);
    // The callers looked under the URL; this lookup is what finds the default circle, kept under
    // the null key.
    if (const QPixmap *ready = _circles.object(cacheKey)) {
        painter.drawPixmap(box, *ready);
        return;
    }
    // Filled like a cover: the picture keeps its proportions and its middle shows.
    const QImage scaled =
        picture.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap circle(pixels);
    circle.fill(Qt::transparent);
    {
        QPainter inner(&circle);
        inner.setRenderHint(QPainter::Antialiasing);
        inner.setPen(Qt::NoPen);
        inner.setBrush(QBrush(scaled));
        // A 200x100 picture for 80x80 pixels is scaled to 160x80, and the origin of -40 cuts 40
        // from each side.
        inner.setBrushOrigin(QPointF((pixels.width() - scaled.width()) / 2.0,
                                     (pixels.height() - scaled.height()) / 2.0));
        inner.drawEllipse(QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    // Drawn before it is stored, since QCache deletes an object at once when its cost exceeds the
    // whole budget.
    painter.drawPixmap(box, circle);
    const qsizetype cost = qsizetype(pixels.width()) * pixels.height() * 4;
    _circles.insert(cacheKey, new QPixmap(std::move(circle)), cost);
}

} // namespace chatdesk
