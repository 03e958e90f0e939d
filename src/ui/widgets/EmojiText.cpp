#include "ui/widgets/EmojiText.h"

#include <QFontInfo>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace chatdesk {

namespace {

constexpr QChar emojiPresentation(0xFE0F);
constexpr QChar keycap(0x20E3);
// Emoji, flags and the pictographs around them live past U+1F000; older symbols that are emoji
// say so with U+FE0F or a keycap.
constexpr char32_t firstEmojiBlock = 0x1F000;

bool isEmoji(QStringView cluster) {
    const char32_t first = cluster.size() > 1 && cluster.at(0).isHighSurrogate()
                               ? QChar::surrogateToUcs4(cluster.at(0), cluster.at(1))
                               : cluster.at(0).unicode();
    return first >= firstEmojiBlock || cluster.contains(emojiPresentation) ||
           cluster.contains(keycap);
}

} // namespace

QFont EmojiText::withColorEmoji(const QFont &font) {
    // The family the font resolves to, not the name it asks for: a generic name such as "Sans
    // Serif" names no installed family, and a list goes on to its next one, which would make
    // the emoji font draw every space and digit.
    QFont withEmoji = font;
    withEmoji.setFamilies({QFontInfo(font).family(), QLatin1String(colorFamily)});
    return withEmoji;
}

EmojiText::Prepared EmojiText::prepared(const QString &text) {
    // Most chat text has no character of an emoji, nor any past Latin-1's first symbols: such a
    // text is left as it is, unread by the grapheme finder.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0xA9; }))
        return {text, {}};
    Prepared result;
    result.text.reserve(text.size());
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end != -1; end = clusters.toNextBoundary()) {
        const QStringView cluster = QStringView(text).sliced(start, end - start);
        start = end;
        if (cluster.isEmpty() || !isEmoji(cluster)) {
            result.text.append(cluster);
            continue;
        }
        QTextLayout::FormatRange range;
        range.start = int(result.text.size());
        for (const QChar c : cluster) {
            if (c != emojiPresentation)
                result.text.append(c);
        }
        range.length = int(result.text.size()) - range.start;
        range.format.setFontFamilies(QStringList{QLatin1String(colorFamily)});
        if (range.length > 0)
            result.formats.append(range);
    }
    return result;
}

void EmojiText::drawLine(QPainter &painter, const QRectF &place, Qt::Alignment alignment,
                         const QString &text, Qt::LayoutDirection direction) {
    const Prepared line = prepared(text);
    QTextLayout layout(line.text, painter.font(), painter.device());
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(line.formats);
    layout.beginLayout();
    QTextLine only = layout.createLine();
    if (!only.isValid()) {
        layout.endLayout();
        return;
    }
    only.setLineWidth(place.width());
    layout.endLayout();

    const qreal inked = only.naturalTextWidth();
    qreal x = place.left();
    if (alignment & Qt::AlignHCenter)
        x += (place.width() - inked) / 2;
    else if (direction == Qt::RightToLeft)
        x += place.width() - inked;
    const qreal y = place.top() + (place.height() - only.height()) / 2;
    // The layout aligns its line at the left, whatever its direction: x places it.
    layout.draw(&painter, QPointF(std::round(x), std::round(y)));
}

} // namespace chatdesk
