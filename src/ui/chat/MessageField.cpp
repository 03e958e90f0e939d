#include "ui/chat/MessageField.h"

#include "ui/widgets/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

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

const QTextLine &MessageField::line() const {
    if (_laidOutText != text() || _laidOutFont != font() || !_line.isValid()) {
        _layout.setText(text());
        _layout.setFont(font());
        layOut(_layout);
        _line = _layout.lineAt(0);
        _laidOutText = text();
        _laidOutFont = font();
    }
    return _line;
}

qreal MessageField::xOf(int position) const {
    // The caret's place on screen anchors the text's scroll; the layout gives the rest.
    const QTextLine &laidOut = line();
    const qreal anchor = cursorRect().left() + cursorRectLead - laidOut.cursorToX(cursorPosition());
    return anchor + laidOut.cursorToX(position);
}

void MessageField::paintEvent(QPaintEvent *event) {
    QLineEdit::paintEvent(event);
    if (_marks.isEmpty() || text().isEmpty() || echoMode() != QLineEdit::Normal)
        return;
    // The wave Qt draws under a word its text format marks as misspelt, made once per font and
    // laid down under each mark: the text itself is not laid out or drawn again.
    const QFontMetricsF metrics(font());
    if (_waveFontHeight != metrics.height())
        makeWave(metrics);
    const QRect caret = cursorRect();
    const qreal baseline = caret.top() + metrics.ascent();
    QPainter painter(this);
    painter.setClipRect(contentsRect().marginsRemoved(textMargins()));
    const int waveTop = qRound(baseline + 1);
    const int waveHeight = std::min(_wave.height(), std::max(1, qFloor(metrics.descent() - 1)));
    for (const SpellChecker::Range &mark : _marks) {
        const qreal from = xOf(mark.start);
        const qreal to = xOf(mark.start + mark.length);
        const QRectF under(std::min(from, to), waveTop, std::abs(to - from), waveHeight);
        painter.setBrushOrigin(qRound(under.left()), waveTop);
        painter.fillRect(under, QBrush(_wave));
    }
}

void MessageField::makeWave(const QFontMetricsF &metrics) const {
    // As Qt's text engine makes it: a quadratic wave whose height follows the underline's place
    // in the font, a half period of the golden ratio of it, in a tile that repeats.
    const qreal maxHeight = metrics.descent() - 1;
    const qreal radiusBase =
        std::max(qreal(1), std::min(std::max(metrics.underlinePos(), qreal(1)), maxHeight / 2));
    const qreal halfPeriod = std::max(qreal(2), radiusBase * 1.61803399);
    const int width = qCeil(100 / (2 * halfPeriod)) * (2 * halfPeriod);
    const qreal radius = qFloor(radiusBase * 2) / 2.;
    QPainterPath path;
    qreal xs = 0;
    qreal ys = radius;
    while (xs < width) {
        xs += halfPeriod;
        ys = -ys;
        path.quadTo(xs - halfPeriod / 2, ys, xs, 0);
    }
    _wave = QPixmap(width, qCeil(radius * 2));
    _wave.fill(Qt::transparent);
    QPen pen(QColor::fromRgba(Palette::spellingMark));
    pen.setCapStyle(Qt::SquareCap);
    pen.setWidthF(std::min(qreal(1), .8 * radius));
    QPainter painter(&_wave);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, radius);
    painter.drawPath(path);
    _waveFontHeight = metrics.height();
}

} // namespace chatdesk
