#include "ui/content/EntryMediaIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

namespace chatdesk {

namespace {

// The icons are few and fixed; each is scaled for its box once, and kept in the toolkit's cache of
// pictures.
QPixmap scaledIcon(const QString &resource, QSize pixels) {
    const QString key =
        QStringLiteral("chatdesk-entry-icon:%1x%2@").arg(pixels.width()).arg(pixels.height()) +
        resource;
    QPixmap icon;
    if (!QPixmapCache::find(key, &icon)) {
        icon = QPixmap(resource).scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPixmapCache::insert(key, icon);
    }
    return icon;
}

} // namespace

EntryMediaIcon::EntryMediaIcon(QString resource, QSize box)
    : _resource(std::move(resource)), _box(box) {}

int EntryMediaIcon::height(int) const {
    return _box.height();
}

void EntryMediaIcon::paint(QPainter &painter, const QRect &area) const {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap icon = scaledIcon(_resource, (QSizeF(_box) * ratio).toSize());
    const QSizeF shown = QSizeF(icon.size()) / ratio;
    const QRectF box(area.topLeft(), _box);
    // Contained in its box and centred there, as the picture's proportions allow.
    painter.drawPixmap(QRectF(box.center() - QPointF(shown.width(), shown.height()) / 2, shown),
                       icon, QRectF(icon.rect()));
}

QList<QRect> EntryMediaIcon::targetRects(const QRect &area) const {
    return {QRect(area.topLeft(), _box)};
}

} // namespace chatdesk
