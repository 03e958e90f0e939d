#include "ui/content/EntryMediaIcon.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace chatdesk {

namespace {

// The icons are few and fixed; each is scaled once for its box.
const QPixmap &scaledIcon(const QString &resource, QSize pixels) {
    static QHash<QString, QPixmap> icons;
    const QString key =
        QStringLiteral("%1x%2@").arg(pixels.width()).arg(pixels.height()) + resource;
    auto found = icons.find(key);
    if (found == icons.end())
        found = icons.insert(
            key, QPixmap(resource).scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return *found;
}

} // namespace

EntryMediaIcon::EntryMediaIcon(QString resource, QSize box)
    : _resource(std::move(resource)), _box(box) {}

int EntryMediaIcon::height(int) const {
    return _box.height();
}

void EntryMediaIcon::paint(QPainter &painter, const QRect &area) const {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap &icon = scaledIcon(_resource, (QSizeF(_box) * ratio).toSize());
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
