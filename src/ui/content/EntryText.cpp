/*
 * Turns a chat text into a finished line layout once, in the constructor, and answers drawing and
 * hit testing from it. The text is cut, its newlines are turned into line separators and its emoji
 * are prepared; then links are found and the lines are stacked from y = 0. Everything after that
 * only reads the layout, so a new width or font needs a new object. Positions count in the
 * prepared text, not in the text as given, while points and rectangles are relative to the
 * layout's top left corner, except where a method takes topLeft.
 */
#include "ui/content/EntryText.h"

#include "ui/content/EntryStyle.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/TextDirection.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

#include <cmath>

namespace chatdesk {

namespace {

QString elided(const QString &text) {
    if (text.size() <= EntryText::maxShownCharacters)
        return text;
    // With 4000 kept, the last one is at 3999; if that is the first half of a surrogate pair, 3999
    // are kept and the pair goes whole. The ellipsis comes on top of the limit.
    qsizetype kept = EntryText::maxShownCharacters;
    // A character outside the basic plane is not cut in two.
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QChar(0x2026);
}

// QTextLayout only breaks at the Unicode line separator; the chat sends ordinary newlines.
QString withLineSeparators(QString text) {
    // The pair goes first: replaced one by one, "\r\n" would become two separators and show an
    // empty line.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

} // namespace

QString EntryText::shown(const QString &text) {
    // These must stay the constructor's steps in the constructor's order, or positions worked out
    // from this string would miss in the layout.
    return EmojiText::prepared(withLineSeparators(elided(text))).text;
}

EntryText::EntryText(const QString &text, const QFont &font, int width) : _layout(QString(), font) {
    // Positions in the text are those of shown(): selections and find matches count on it.
    const EmojiText::Prepared prepared = EmojiText::prepared(withLineSeparators(elided(text)));
    _layout.setText(prepared.text);
    // Searched in the prepared text, so that a link's start and length can be used as a format
    // range as they are.
    _links = bareLinks(prepared.text);
    QList<QTextLayout::FormatRange> formats = prepared.formats;
    for (const BareLink &link : _links) {
        QTextLayout::FormatRange format{int(link.start), int(link.length), {}};
        format.format.setForeground(QColor::fromRgba(EntryStyle::linkColor));
        format.format.setFontUnderline(true);
        formats.append(format);
    }
    _layout.setFormats(formats);
    QTextOption option = TextDirection::layoutOption(_layout.text());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    _layout.setTextOption(option);
    _layout.setCacheEnabled(true);
    qreal y = 0;
    _layout.beginLayout();
    for (QTextLine line = _layout.createLine(); line.isValid(); line = _layout.createLine()) {
        // A view narrower than its margins can ask for a width of zero or less; one pixel still
        // gives a layout, broken at every character.
        line.setLineWidth(qMax(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    _layout.endLayout();
    // Line heights may be fractions: 40.2 becomes 41, so that the last line is not cut off.
    _height = int(std::ceil(y));
}

void EntryText::draw(QPainter &painter, QPointF topLeft) const {
    // Lines outside what the device shows are skipped: a long message may reach far past the view.
    QRectF visible = painter.worldTransform().inverted().mapRect(
        QRectF(0, 0, painter.device()->width(), painter.device()->height()));
    // Clip and device bounds are both in the painter's own coordinates here, which is what the
    // layout's draw expects.
    if (painter.hasClipping())
        visible &= painter.clipBoundingRect();
    _layout.draw(&painter, topLeft, {}, visible);
}

QList<QRectF> EntryText::lineRects() const {
    QList<QRectF> rects;
    for (int i = 0; i < _layout.lineCount(); ++i) {
        const QTextLine line = _layout.lineAt(i);
        const qreal inked = line.naturalTextWidth();
        // A right-to-left text is aligned at the right: its ink ends where the line ends.
        const qreal indent =
            _layout.textOption().alignment() & Qt::AlignRight ? line.width() - inked : 0;
        rects.append(QRectF(line.x() + indent, line.y(), inked, line.height()));
    }
    return rects;
}

// Lines are tried from the top and the first whose bottom lies below the point takes it, so a
// point left or right of the text goes to the nearest place in that line.
qsizetype EntryText::positionAt(QPointF point) const {
    if (point.y() < 0)
        return 0;
    for (int i = 0; i < _layout.lineCount(); ++i) {
        const QTextLine line = _layout.lineAt(i);
        if (point.y() < line.y() + line.height())
            return line.xToCursor(point.x());
    }
    return _layout.text().size();
}

QList<QRectF> EntryText::rangeRects(qsizetype start, qsizetype length) const {
    QList<QRectF> rects;
    for (int i = 0; i < _layout.lineCount(); ++i) {
        const QTextLine line = _layout.lineAt(i);
        // The part of the range that lies in this line: for a range of 8 to 14 and a line holding
        // 10 to 15, it is 10 to 14. A line outside the range gets from >= to and adds nothing.
        const qsizetype from = std::max<qsizetype>(start, line.textStart());
        const qsizetype to =
            std::min<qsizetype>(start + length, line.textStart() + line.textLength());
        if (from >= to)
            continue;
        const qreal left = line.cursorToX(int(from));
        // In right-to-left text the later position lies further left, so the two are put in order
        // below.
        const qreal right = line.cursorToX(int(to));
        rects.append(QRectF(QPointF(std::min(left, right), line.y()),
                            QPointF(std::max(left, right), line.y() + line.height())));
    }
    return rects;
}

void EntryText::drawMarks(QPainter &painter, QPointF topLeft,
                          const QList<QTextLayout::FormatRange> &marks) const {
    // Only the marked parts are drawn again: text drawn twice over itself looks bolder.
    QPainterPath area;
    for (const QTextLayout::FormatRange &mark : marks) {
        for (const QRectF &rect : rangeRects(mark.start, mark.length))
            area.addRect(rect.translated(topLeft));
    }
    if (area.isEmpty())
        return;
    painter.save();
    // Intersecting keeps the caller's clip in force; replacing it would let marks paint outside
    // the area being drawn.
    painter.setClipPath(area, Qt::IntersectClip);
    _layout.draw(&painter, topLeft, marks);
    painter.restore();
}

} // namespace chatdesk
