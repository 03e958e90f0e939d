/*
 * Paints each icon with vector calls on a transparent pixmap in the colour the caller passes.
 * Every public method hands its drawing steps to draw(), which prepares the pixmap and painter and
 * returns the result. The steps use a 24 x 24 grid with y growing downwards, whatever the real
 * pixel count. Nothing is kept between calls, so each call paints anew.
 */
#include "ui/settings/SettingsIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace chatdesk {

namespace {

// Drawn at twice the size, for sharp edges on dense screens.
QPixmap draw(const std::function<void(QPainter &)> &paint) {
    QPixmap pixmap(SettingsIcons::side * 2, SettingsIcons::side * 2);
    // Set before the painter opens, so that it maps 24 units onto 48 pixels; a point at 12 lands
    // on pixel 24.
    pixmap.setDevicePixelRatio(2);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return pixmap;
}

} // namespace

QPixmap SettingsIcons::bell(QColor color) {
    return draw([&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The outline mirrors around x = 12: 4 pairs with 20, 6 with 18, 8.2 with 15.8. Move both
        // sides together.
        QPainterPath body;
        body.moveTo(4, 18);
        body.lineTo(6, 16);
        body.lineTo(6, 11);
        body.cubicTo(6, 7.5, 8.2, 5, 11, 4.4);
        body.lineTo(13, 4.4);
        body.cubicTo(15.8, 5, 18, 7.5, 18, 11);
        body.lineTo(18, 16);
        body.lineTo(20, 18);
        body.closeSubpath();
        p.drawPath(body);
        p.drawEllipse(QPointF(12, 3.8), 1.5, 1.5);
        p.drawEllipse(QPointF(12, 20), 2, 2);
    });
}

QPixmap SettingsIcons::person(QColor color) {
    return draw([&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 8), 4, 4);
        QPainterPath shoulders;
        shoulders.moveTo(4, 20);
        shoulders.lineTo(4, 18);
        shoulders.cubicTo(4, 15, 9, 14, 12, 14);
        shoulders.cubicTo(15, 14, 20, 15, 20, 18);
        shoulders.lineTo(20, 20);
        shoulders.closeSubpath();
        p.drawPath(shoulders);
    });
}

QPixmap SettingsIcons::speechBubble(QColor color) {
    return draw([&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(3, 4, 18, 13), 3, 3);
        bubble.moveTo(7, 16);
        bubble.lineTo(7, 21);
        bubble.lineTo(12, 16);
        bubble.closeSubpath();
        // The tail starts at y = 16 but the bubble ends at 17. Under the path's default odd-even
        // fill that overlap would be a hole; simplified() merges both shapes into one outline.
        p.drawPath(bubble.simplified());
        // Clear makes the dots transparent whatever the brush colour, so the row's background
        // shows through them.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        for (const qreal x : {8.0, 12.0, 16.0})
            p.drawEllipse(QPointF(x, 10.5), 1.4, 1.4);
    });
}

QPixmap SettingsIcons::pictureInPicture(QColor color) {
    return draw([&](QPainter &p) {
        p.setPen(QPen(color, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 5, 18, 14), 1.5, 1.5);
        // Without the pen the inner rectangle stays exactly 8 x 6, leaving one unit to the frame's
        // line at the right and below.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRect(QRectF(11, 11, 8, 6));
    });
}

QPixmap SettingsIcons::link(QColor color) {
    return draw([&](QPainter &p) {
        p.setPen(QPen(color, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2.5, 8, 9.5, 8), 4, 4);
        p.drawRoundedRect(QRectF(12, 8, 9.5, 8), 4, 4);
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
    });
}

QPixmap SettingsIcons::list(QColor color) {
    return draw([&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (const qreal y : {7.0, 12.0, 17.0}) {
            p.drawRect(QRectF(3, y - 1, 2, 2));
            p.drawRect(QRectF(7, y - 1, 14, 2));
        }
    });
}

QPixmap SettingsIcons::arrowBack(QColor color) {
    return draw([&](QPainter &p) {
        // The square cap adds half the pen's width, so the shaft reaches x = 21; the miter join
        // keeps the tip pointed.
        p.setPen(QPen(color, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(5, 12), QPointF(20, 12));
        p.drawPolyline(QPolygonF({{11, 6}, {5, 12}, {11, 18}}));
    });
}

} // namespace chatdesk
