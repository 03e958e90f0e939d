#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextLayout>

class QPainter;

namespace chatdesk {

// Emoji drawn whole and in colour whatever fonts the desktop has. Fonts are chosen character by
// character: a symbol or CJK font that holds the woman of 👩‍💻, the text font's digit of a
// keycap 1️⃣ or its variation selector in 🏳️‍🌈 split the sequence into pieces, some
// of them monochrome. The colour emoji font comes before every fallback, and each emoji sequence of
// a chat text is given to it whole.
class EmojiText {
public:
    EmojiText() = delete;

    static constexpr const char *colorFamily = "Noto Color Emoji";

    // `font` with the colour emoji font right after its own family, ahead of the fallbacks.
    static QFont withColorEmoji(const QFont &font);

    // A text ready for a layout: each emoji sequence in the colour emoji font. That font knows
    // its sequences without U+FE0F, which it has no glyph for: the selector would otherwise
    // fall to another font and cut its sequence in two, so it is left out of them.
    struct Prepared {
        QString text;
        QList<QTextLayout::FormatRange> formats;
    };
    static Prepared prepared(const QString &text);

    // Draws one line of chat text, already elided, in `place` with the painter's font and pen:
    // in `direction`, aligned at its leading edge (Qt::AlignLeft), or centred, and centred
    // vertically.
    static void drawLine(QPainter &painter, const QRectF &place, Qt::Alignment alignment,
                         const QString &text, Qt::LayoutDirection direction);
};

} // namespace chatdesk
