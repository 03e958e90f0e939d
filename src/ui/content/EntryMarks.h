#pragma once

#include "ui/content/NumberedRoom.h"

#include <QRect>

class QPainter;
class QPalette;

namespace chatdesk {

class ContentFind;
class EntryPainter;
class TextSelection;

// What is marked on an entry over its own look: the matches of the find bar and what the mouse
// selected. Only a message's text takes marks; an entry with no text of its own is shaded when
// it is selected whole.
class EntryMarks {
public:
    EntryMarks(const ContentFind &find, const EntryPainter &painter)
        : _find(find), _painter(painter) {}

    // Marks entry `index` of `room`, drawn in `row`; `selection` is null when nothing of the
    // room is selected.
    void paint(QPainter &painter, const NumberedRoom &room, size_t index, const QRect &row,
               const TextSelection *selection, const QPalette &palette) const;

private:
    const ContentFind &_find;
    const EntryPainter &_painter;
};

} // namespace chatdesk
