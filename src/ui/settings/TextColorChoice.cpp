/*
 * Draws a round, focusable color button and passes its color name to the chat session when it is
 * clicked. The name is fixed at construction and looked up in the color table at each paint.
 * Painting, the focus ring and the click area share one circle, so they stay in step.
 */
#include "ui/settings/TextColorChoice.h"

#include "core/AppConfig.h"
#include "session/ChatSession.h"
#include "ui/widgets/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace chatdesk {

namespace {} // namespace

TextColorChoice::TextColorChoice(const QString &color, ChatSession &socket, QWidget *parent)
    : QAbstractButton(parent), _color(color), _socket(socket) {
    setText(QStringLiteral("C"));
    setToolTip(color);
    // Every circle says "C": a screen reader tells them apart by their colour.
    setAccessibleName(color);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, &TextColorChoice::choose);
}

// Limits presses to the circle: the left margin and the corners of its square do nothing, so a
// press at (2, 25) is ignored.
bool TextColorChoice::hitButton(const QPoint &pos) const {
    QPainterPath round;
    round.addEllipse(circle());
    return round.contains(pos);
}

void TextColorChoice::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A name the table does not know is painted in the default text color.
    QColor fill =
        QColor::fromRgba(AppConfig::textColor(_color).value_or(Palette::defaultTextColor));
    if (isDown())
        fill = fill.lighter(130);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle());
    if (hasFocus()) {
        // Light on every color of the table, black included.
        painter.setPen(QPen(QColor::fromRgba(Palette::chosenColorRing), 2));
        painter.setBrush(Qt::NoBrush);
        // Inset by 3 with a pen 2 wide, the ring covers 2 to 4 pixels inside the edge.
        painter.drawEllipse(QRectF(circle()).adjusted(3, 3, -3, -3));
    }
    QFont label = font();
    label.setPixelSize(FontSize::colorName);
    label.setWeight(QFont::Medium);
    painter.setFont(label);
    painter.setPen(QColor::fromRgba(Palette::textOn(fill.rgba())));
    painter.drawText(circle(), Qt::AlignCenter, text());
}

void TextColorChoice::choose() {
    _socket.chooseTextColor(_color);
}

} // namespace chatdesk
