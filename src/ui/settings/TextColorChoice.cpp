#include "TextColorEl.h"

#include "AppSocket.h"
#include "Setup.h"

#include <QPainter>
#include <QPainterPath>

namespace chatdesk {

namespace {
constexpr int labelPixelSize = 14;
} // namespace

TextColorEl::TextColorEl(const QString &color, AppSocket &socket, QWidget *parent)
    : QAbstractButton(parent), _color(color), _socket(socket) {
    setText(QStringLiteral("C"));
    setToolTip(color);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, &TextColorEl::choose);
}

bool TextColorEl::hitButton(const QPoint &pos) const {
    QPainterPath round;
    round.addEllipse(circle());
    return round.contains(pos);
}

void TextColorEl::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = QColor::fromRgba(Setup::textColor(_color).value_or(0xFF000000));
    if (isDown())
        fill = fill.lighter(130);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle());
    if (hasFocus()) {
        // Light on every colour of the table, black included.
        painter.setPen(QPen(QColor(255, 255, 255, 180), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(circle()).adjusted(3, 3, -3, -3));
    }
    QFont label = font();
    label.setPixelSize(labelPixelSize);
    label.setWeight(QFont::Medium);
    painter.setFont(label);
    painter.setPen(Qt::white);
    painter.drawText(circle(), Qt::AlignCenter, text());
}

void TextColorEl::choose() {
    // With the session ended there is no server left to tell.
    if (!_socket.hasSocket())
        return;
    _socket.getSocket().emitEvent(QStringLiteral("font_color"),
                                  JsonFields{{QStringLiteral("color"), _color}});
}

} // namespace chatdesk
