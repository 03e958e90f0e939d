#include "ui/content/EntryText.h"

#include "ui/widgets/EmojiText.h"
#include "ui/widgets/TextDirection.h"

#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace chatdesk {

namespace {

QString elided(const QString &text) {
    if (text.size() <= EntryText::maxShownCharacters)
        return text;
    qsizetype kept = EntryText::maxShownCharacters;
    // A character outside the basic plane is not cut in two.
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QChar(0x2026);
}

// QTextLayout only breaks at the Unicode line separator; the chat sends ordinary newlines.
QString withLineSeparators(QString text) {
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

} // namespace

EntryText::EntryText(const QString &text, const QFont &font, int width)
    : _layout(withLineSeparators(elided(text)), font) {
    const EmojiText::Prepared shown = EmojiText::prepared(_layout.text());
    _layout.setText(shown.text);
    _layout.setFormats(shown.formats);
    QTextOption option = TextDirection::layoutOption(_layout.text());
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
    // Lines outside what the device shows are skipped: a long message may reach far past the view.
    QRectF visible = painter.worldTransform().inverted().mapRect(
        QRectF(0, 0, painter.device()->width(), painter.device()->height()));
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

} // namespace chatdesk
