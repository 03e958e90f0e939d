#include "ui/chat/TypingLine.h"

#include "core/TypingState.h"
#include "ui/widgets/Palette.h"

#include <QPainter>

#include <stdexcept>

namespace chatdesk {

TypingLine::TypingLine(const TypingState &typingState, QWidget *parent)
    : QWidget(parent), _typingState(typingState) {
    setFixedHeight(20);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Painting waits for the next frame, by which time the handler that raised the flag has
    // also set the name.
    connect(&typingState, &TypingState::changed, this, qOverload<>(&QWidget::update));
}

QString TypingLine::text() const {
    if (!_typingState.isTyping())
        return QString();
    try {
        // Kept as the site and its users know it: do not mend.
        return _typingState.username() + QStringLiteral(" is typing....");
    } catch (const std::logic_error &) {
        // The flag raised without anybody ever named: nothing sensible to show.
        return QString();
    }
}

void TypingLine::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(Palette::page));
    const QString line = text();
    if (line.isEmpty())
        return;
    QFont font = painter.font();
    font.setItalic(true);
    font.setPixelSize(FontSize::typing);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(Palette::typingText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(line, Qt::ElideRight, width()));
}

} // namespace chatdesk
