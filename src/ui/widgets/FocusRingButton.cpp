/*
 * Paints the ordinary tool button, then a rounded outline in the highlight color while it has the
 * focus.
 */
#include "ui/widgets/FocusRingButton.h"

#include <QPainter>

namespace chatdesk {

namespace {
constexpr int ringWidth = 2;
} // namespace

FocusRingButton::FocusRingButton(QWidget *parent) : QToolButton(parent) {
    setAutoRaise(true);
}

void FocusRingButton::paintEvent(QPaintEvent *event) {
    QToolButton::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), ringWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path: insetting by 1, half its width, keeps the stroke inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
}

} // namespace chatdesk
