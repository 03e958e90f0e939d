#include "ui/chat/TypingLine.h"

#include "core/TypingState.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/TextDirection.h"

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
    return sentence([](const QString &name) { return name; });
}

QString TypingLine::sentence(const std::function<QString(const QString &)> &named) const {
    if (!_typingState.isTyping())
        return QString();
    try {
        // Kept as the site and its users know it: do not mend.
        return named(_typingState.username()) + QStringLiteral(" is typing....");
    } catch (const std::logic_error &) {
        // The flag raised without anybody ever named: nothing sensible to show.
        return QString();
    }
}

void TypingLine::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(Palette::page));
    // The sentence is the program's own, read left to right; the name keeps its own direction
    // without reordering the words after it.
    const QString line = sentence(&TextDirection::isolated);
    if (line.isEmpty())
        return;
    QFont font = painter.font();
    font.setItalic(true);
    font.setPixelSize(FontSize::typing);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(Palette::typingText));
    EmojiText::drawLine(painter, rect(), Qt::AlignHCenter,
                        painter.fontMetrics().elidedText(line, Qt::ElideRight, width()),
                        Qt::LeftToRight);
}

} // namespace chatdesk
