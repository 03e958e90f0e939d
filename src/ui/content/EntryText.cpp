#include "EntryText.h"

#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace chatdesk {

namespace {

// QTextLayout only breaks at the Unicode line separator; the chat sends ordinary newlines.
QString withLineSeparators(QString text) {
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

} // namespace

EntryText::EntryText(const QString &text, const QFont &font, int width)
    : _layout(withLineSeparators(text), font) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    _layout.setTextOption(option);
    _layout.setCacheEnabled(true);
    qreal y = 0;
    _layout.beginLayout();
    for (QTextLine line = _layout.createLine(); line.isValid(); line = _layout.createLine()) {
        line.setLineWidth(qMax(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    _layout.endLayout();
    _height = int(std::ceil(y));
}

void EntryText::draw(QPainter &painter, QPointF topLeft) const {
    _layout.draw(&painter, topLeft);
}

QList<QRectF> EntryText::lineRects() const {
    QList<QRectF> rects;
    for (int i = 0; i < _layout.lineCount(); ++i) {
        const QTextLine line = _layout.lineAt(i);
        rects.append(QRectF(line.x(), line.y(), line.naturalTextWidth(), line.height()));
    }
    return rects;
}

} // namespace chatdesk
