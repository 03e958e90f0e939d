#pragma once

#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QRect>

namespace chatdesk {

// The keyboard's mark on a row of a list, or on a whole list that has the focus: an outline
// only, so that what it marks keeps its own colours (a mention's yellow, the tab in focus).
struct FocusMark {
    static constexpr int width = 2;

    // Solid while the keyboard is in the list; dotted where the list keeps its row without it.
    static void paint(QPainter &painter, const QRect &rect, const QPalette &palette,
                      bool solid = true) {
        painter.save();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(
            QPen(palette.color(QPalette::Highlight), width, solid ? Qt::SolidLine : Qt::DotLine));
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
        painter.restore();
    }
};

} // namespace chatdesk
