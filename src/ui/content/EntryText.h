#pragma once

#include "core/BareLinks.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextLayout>

class QPainter;

namespace chatdesk {

// A text from the chat laid out as plain text over as many lines as the width needs: line
// breaks in it are kept, long words are broken anywhere rather than cut off, and no markup is
// ever interpreted; the http and https addresses in it are drawn as links. Only the first
// maxShownCharacters are shown, the rest elided with "…": one message of a million characters would
// otherwise take the interface for a minute.
class EntryText {
public:
    static constexpr qsizetype maxShownCharacters = 4000;

    EntryText(const QString &text, const QFont &font, int width);
    // What a layout of `text` shows, and what positions in it count in: cut to
    // maxShownCharacters, with the layout's own line breaks.
    static QString shown(const QString &text);
    EntryText(const EntryText &) = delete;
    EntryText &operator=(const EntryText &) = delete;

    int height() const { return _height; }
    QString shownText() const { return _layout.text(); }
    void draw(QPainter &painter, QPointF topLeft) const;
    // The inked part of each line, relative to the top left corner.
    QList<QRectF> lineRects() const;

    // The addresses in the shown text.
    const QList<BareLink> &links() const { return _links; }
    // The position in the shown text nearest to `point`, relative to the top left corner: 0
    // above the first line, the end below the last.
    qsizetype positionAt(QPointF point) const;
    // Where the characters [start, start + length) of the shown text lie, a rectangle per line.
    QList<QRectF> rangeRects(qsizetype start, qsizetype length) const;
    // Draws each range of the shown text over what draw() drew, on the range's background and
    // in its colour (a selection, a match of a search).
    void drawMarks(QPainter &painter, QPointF topLeft,
                   const QList<QTextLayout::FormatRange> &marks) const;

private:
    QTextLayout _layout;
    QList<BareLink> _links;
    int _height = 0;
};

} // namespace chatdesk
