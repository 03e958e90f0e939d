#include "ui/chat/AppBarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>

namespace chatdesk {

namespace {

// Icons are drawn on a 24 x 24 grid, at twice the size for sharp edges on dense screens.
QIcon draw(const std::function<void(QPainter &)> &paint) {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(2, 2);
    paint(painter);
    return QIcon(pixmap);
}

} // namespace

QIcon AppBarIcons::padlock(bool closed, QColor color) {
    return draw([&](QPainter &p) {
        p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath shackle;
        shackle.moveTo(8, 11);
        shackle.lineTo(8, 7.5);
        shackle.arcTo(QRectF(8, 3, 8, 9), 180, -180);
        if (closed)
            shackle.lineTo(16, 11);
        else
            shackle.lineTo(16, 6.5);
        p.drawPath(shackle);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
    });
}

QIcon AppBarIcons::radio(bool filled, QColor color) {
    return draw([&](QPainter &p) {
        p.setPen(QPen(color, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        if (filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(QPointF(12, 12), 5, 5);
        }
    });
}

QIcon AppBarIcons::gear(QColor color) {
    return draw([&](QPainter &p) {
        QPainterPath teeth;
        constexpr int count = 8;
        for (int i = 0; i < count; ++i) {
            const qreal a = 2 * M_PI * i / count;
            const QPointF centre(12 + 8.5 * std::cos(a), 12 + 8.5 * std::sin(a));
            teeth.addEllipse(centre, 2.4, 2.4);
        }
        teeth.addEllipse(QPointF(12, 12), 7.5, 7.5);
        QPainterPath hole;
        hole.addEllipse(QPointF(12, 12), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(teeth.simplified().subtracted(hole));
    });
}

QIcon AppBarIcons::logout(QColor color) {
    return draw([&](QPainter &p) {
        p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The door, open on the right.
        p.drawPolyline(QPolygonF({{11, 4}, {4, 4}, {4, 20}, {11, 20}}));
        // The arrow leaving through it.
        p.drawLine(QPointF(9, 12), QPointF(20, 12));
        p.drawPolyline(QPolygonF({{16, 8}, {20, 12}, {16, 16}}));
    });
}

} // namespace chatdesk
