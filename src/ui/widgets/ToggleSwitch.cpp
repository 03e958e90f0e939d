/*
 * Draws a checkable button as a sliding switch and leaves the on/off state, clicks and keys to
 * QAbstractButton. Each paint works the picture out afresh from isChecked(), hasFocus() and the
 * widget's rectangle. The layers go down from back to front: track, focus disc, shadow, thumb.
 */
#include "ui/widgets/ToggleSwitch.h"
#include "ui/widgets/Palette.h"

#include <QPainter>

namespace chatdesk {

namespace {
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
    QColor trackColor =
        isChecked() ? QColor::fromRgba(Palette::accent) : QColor::fromRgba(Palette::switchOffTrack);
    // When on, track and thumb share the accent colour; half opacity keeps the thumb distinct.
    if (isChecked())
        trackColor.setAlphaF(0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);

    // The thumb's centre sits half a track height in from the end: in a 56 by 36 widget the track
    // spans 11 to 45, giving 18 when off and 38 when on.
    const qreal thumbX =
        isChecked() ? track.right() - trackHeight / 2 : track.left() + trackHeight / 2;
    const QPointF thumb(thumbX, centre.y());
    if (hasFocus()) {
        painter.setBrush(QColor::fromRgba(Palette::switchFocus));
        // Radius 15 around 38 reaches 53, just inside the hinted width of 56.
        painter.drawEllipse(thumb, thumbRadius + 5, thumbRadius + 5);
    }
    // The thumb's own shadow, so that a white thumb stands out from a light page.
    painter.setBrush(QColor::fromRgba(Palette::switchShadow));
    painter.drawEllipse(thumb + QPointF(0, 1), thumbRadius, thumbRadius);
    painter.setBrush(isChecked() ? QColor::fromRgba(Palette::accent)
                                 : QColor::fromRgba(Palette::switchOffThumb));
    painter.drawEllipse(thumb, thumbRadius, thumbRadius);
}

} // namespace chatdesk
