/*
 * Draws the find matches and the selection over one entry, looking both up by room id and entry
 * number. Matches and selection become format ranges over the message's laid out text, drawn in
 * one call. An entry without such text gets a translucent fill over its row instead.
 */
#include "ui/content/EntryMarks.h"

#include "ui/content/ContentFind.h"
#include "ui/content/EntryPainter.h"
#include "ui/content/EntryText.h"
#include "ui/content/TextSelection.h"
#include "ui/widgets/Palette.h"

#include <QPainter>
#include <QPalette>

namespace chatdesk {

namespace {

// How much of a highlight shows through on an entry selected whole, whose own look stays.
constexpr int wholeEntryHighlightAlpha = 90;

} // namespace

void EntryMarks::paint(QPainter &painter, const NumberedRoom &room, size_t index, const QRect &row,
                       const TextSelection *selection, const QPalette &palette) const {
    const quint64 number = room.numberAt(index);
    const QList<ContentFind::Mark> found = _find.marksOf(room.id(), number);
    // Leaves before the text is asked for, as an entry usually has nothing to mark.
    if (!selection && found.isEmpty())
        return;
    QPoint at;
    const EntryText *text = _painter.messageText(room.at(index), row.width(), at);
    // Only a message has matches; anything else is marked only when selected whole.
    if (!text) {
        if (!selection)
            return;
        // An entry without text counts as one character long, so a part that isn't empty means the
        // whole entry is selected.
        if (const auto [start, end] = selection->partOf(room.id(), number, 1); end > start) {
            QColor highlight = palette.color(QPalette::Highlight);
            highlight.setAlpha(wholeEntryHighlightAlpha);
            painter.fillRect(row, highlight);
        }
        return;
    }
    QList<QTextLayout::FormatRange> marks;
    for (const ContentFind::Mark &match : found) {
        QTextLayout::FormatRange mark{int(match.start), int(match.length), {}};
        mark.format.setBackground(
            QColor::fromRgba(match.current ? Palette::currentFindMatch : Palette::findMatch));
        mark.format.setForeground(QColor::fromRgba(Palette::plainText));
        marks.append(mark);
    }
    if (selection) {
        // Positions count in the text as shown, whose length bounds the part; an equal start and
        // end mean nothing of this entry is selected.
        const auto [start, end] = selection->partOf(room.id(), number, text->shownText().size());
        if (end > start) {
            QTextLayout::FormatRange mark{int(start), int(end - start), {}};
            mark.format.setBackground(palette.color(QPalette::Highlight));
            mark.format.setForeground(palette.color(QPalette::HighlightedText));
            marks.append(mark);
        }
    }
    // The offset filled in by messageText is relative to the row, so the row's corner is added.
    if (!marks.isEmpty())
        text->drawMarks(painter, row.topLeft() + at, marks);
}

} // namespace chatdesk
