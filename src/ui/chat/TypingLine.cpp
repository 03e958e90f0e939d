#include "Typingcontainer.h"

#include "Typingstate.h"

#include <QPainter>

#include <stdexcept>

namespace chatdesk {

Typingcontainer::Typingcontainer(const Typingstate &typingstate, QWidget *parent)
    : QWidget(parent), _typingstate(typingstate) {
    setFixedHeight(20);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Painting waits for the next frame, by which time the handler that raised the flag has
    // also set the name.
    connect(&typingstate, &Typingstate::changed, this, qOverload<>(&QWidget::update));
}

QString Typingcontainer::text() const {
    if (!_typingstate.istyping())
        return QString();
    try {
        return _typingstate.username() + QStringLiteral(" is typing....");
    } catch (const std::logic_error &) {
        // The flag raised without anybody ever named: nothing sensible to show.
        return QString();
    }
}

void Typingcontainer::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xFFF5F8F1));
    const QString line = text();
    if (line.isEmpty())
        return;
    QFont font = painter.font();
    font.setItalic(true);
    font.setPixelSize(17);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(line, Qt::ElideRight, width()));
}

} // namespace chatdesk
