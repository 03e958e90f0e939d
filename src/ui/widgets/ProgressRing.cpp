#include "ui/widgets/ProgressRing.h"

#include <QPainter>

namespace chatdesk {

ProgressRing::ProgressRing(int strokeWidth, QColor color, QWidget *parent)
    : QWidget(parent), _strokeWidth(strokeWidth), _color(color) {
    setFixedSize(sizeHint());
    _turn.setInterval(16);
    connect(&_turn, &QTimer::timeout, this, [this] {
        _angle = (_angle + 6) % 360;
        update();
    });
}

void ProgressRing::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(_color, _strokeWidth, Qt::SolidLine, Qt::RoundCap));
    const qreal inset = _strokeWidth / 2.0 + 2;
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    painter.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), -_angle * 16, 270 * 16);
}

// Turning only while on view: a hidden ring costs nothing.
void ProgressRing::showEvent(QShowEvent *) {
    _turn.start();
}
void ProgressRing::hideEvent(QHideEvent *) {
    _turn.stop();
}

} // namespace chatdesk
