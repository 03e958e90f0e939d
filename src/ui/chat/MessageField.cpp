#include "ui/chat/MessageField.h"

#include "ui/widgets/Palette.h"

#include <QPainter>
#include <QTextCharFormat>

namespace chatdesk {

namespace {

// QLineEdit's cursor rectangle starts this far before the caret's x.
constexpr int cursorRectLead = 5;

// The field's text laid out on one line as QLineEdit lays it out: same text, same font, so that
// positions map to the same x, the direction of the text included.
void layOut(QTextLayout &layout) {
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
}

} // namespace

void MessageField::setMarks(const QList<SpellChecker::Range> &marks) {
    if (marks == _marks)
        return;
    _marks = marks;
    update();
}

std::optional<SpellChecker::Range> MessageField::markAt(int position) const {
    for (const SpellChecker::Range &mark : _marks) {
        if (position >= mark.start && position <= mark.start + mark.length)
            return mark;
    }
    return std::nullopt;
}

qreal MessageField::xOf(int position) const {
    QTextLayout layout(text(), font());
    layOut(layout);
    const QTextLine line = layout.lineAt(0);
    // The caret's place on screen anchors the text's scroll; the layout gives the rest.
    const qreal anchor = cursorRect().left() + cursorRectLead - line.cursorToX(cursorPosition());
    return anchor + line.cursorToX(position);
}

void MessageField::paintEvent(QPaintEvent *event) {
    QLineEdit::paintEvent(event);
    if (_marks.isEmpty() || text().isEmpty() || echoMode() != QLineEdit::Normal)
        return;
    // The text is drawn again, invisible, with the marks' underline only: the platform theme's
    // spelling underline (a wave), so that it looks as it does in every other text field.
    QTextLayout layout(text(), font());
    QTextCharFormat invisible;
    invisible.setForeground(Qt::transparent);
    QTextCharFormat marked = invisible;
    marked.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    marked.setUnderlineColor(QColor::fromRgba(Palette::spellingMark));
    // Ranges that do not overlap: a later range does not add its underline to an earlier one.
    QList<QTextLayout::FormatRange> formats;
    int covered = 0;
    for (const SpellChecker::Range &mark : _marks) {
        if (mark.start > covered)
            formats.append({covered, mark.start - covered, invisible});
        formats.append({mark.start, mark.length, marked});
        covered = mark.start + mark.length;
    }
    if (covered < text().size())
        formats.append({covered, static_cast<int>(text().size()) - covered, invisible});
    layout.setFormats(formats);
    layOut(layout);
    const QTextLine line = layout.lineAt(0);
    const QRect caret = cursorRect();
    const qreal x = caret.left() + cursorRectLead - line.cursorToX(cursorPosition());
    QPainter painter(this);
    const QRect inner = contentsRect().marginsRemoved(textMargins());
    painter.setClipRect(inner);
    layout.draw(&painter, QPointF(x, caret.top()));
}

} // namespace chatdesk
