#include "ui/widgets/ToggleSwitch.h"

#include <QPainter>

namespace chatdesk {

namespace {
constexpr QRgb onColor = 0xFF2196F3;
constexpr QRgb offThumb = 0xFFFAFAFA;
constexpr QRgb offTrack = 0x52000000;
constexpr QRgb focusRing = 0x1F000000;
constexpr qreal trackWidth = 34;
constexpr qreal trackHeight = 14;
constexpr qreal thumbRadius = 10;
} // namespace

ToggleSwitch::ToggleSwitch(QWidget *parent) : QAbstractButton(parent) {
    setCheckable(true);
    // A click need not leave a focus mark behind; the keyboard still reaches it.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const QRectF track(centre.x() - trackWidth / 2, centre.y() - trackHeight / 2, trackWidth,
                       trackHeight);
    QColor trackColor = isChecked() ? QColor::fromRgba(onColor) : QColor::fromRgba(offTrack);
    if (isChecked())
        trackColor.setAlphaF(0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);

    const qreal thumbX =
        isChecked() ? track.right() - trackHeight / 2 : track.left() + trackHeight / 2;
    const QPointF thumb(thumbX, centre.y());
    if (hasFocus()) {
        painter.setBrush(QColor::fromRgba(focusRing));
        painter.drawEllipse(thumb, thumbRadius + 5, thumbRadius + 5);
    }
    // The thumb's own shadow, so that a white thumb stands out from a light page.
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(thumb + QPointF(0, 1), thumbRadius, thumbRadius);
    painter.setBrush(isChecked() ? QColor::fromRgba(onColor) : QColor::fromRgba(offThumb));
    painter.drawEllipse(thumb, thumbRadius, thumbRadius);
}

} // namespace chatdesk
