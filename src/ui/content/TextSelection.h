#pragma once

#include "ui/content/NumberedRoom.h"

#include <QString>

#include <utility>

namespace chatdesk {

// The text the mouse selected, from the anchor where the drag began to the head where it is
// now, in either order; it belongs to the room it was made in and selects nothing elsewhere.
// Positions count in an entry's shown text (EntryText::shown); an entry without text of its own
// is selected whole or not at all.
class TextSelection {
public:
    // A place in the text of an entry, known by the pool's number for the entry in its room, which
    // stays with the entry as others come and go. An entry that shows no text of its own has two
    // places, before (0) and after it (1).
    struct Point {
        quint64 number;
        qsizetype position;
        auto operator<=>(const Point &) const = default;
    };

    TextSelection(QString roomId, Point anchor, Point head)
        : _roomId(std::move(roomId)), _anchor(anchor), _head(head) {}
    TextSelection(QString roomId, Point anchor)
        : TextSelection(std::move(roomId), anchor, anchor) {}

    // The word at `point` of an entry whose shown text is `shown`: the letters, digits and
    // underscores on either side of it.
    static TextSelection wordAt(QString roomId, const QString &shown, Point point);

    const QString &roomId() const { return _roomId; }
    void extendTo(Point head) { _head = head; }

    // Whether some of the room `roomId` is selected.
    bool selectsIn(const QString &roomId) const;
    // The selected part of the entry numbered `number` in room `roomId`, whose shown text is
    // `length` long, as [start, end); empty when the selection does not hold it.
    std::pair<qsizetype, qsizetype> partOf(const QString &roomId, quint64 number,
                                           qsizetype length) const;
    // What Ctrl+C copies of `room`: the selected text of one entry, or a line per entry, each
    // after its sender's nickname; empty when nothing of it is selected.
    QString text(const NumberedRoom &room) const;

    bool operator==(const TextSelection &) const = default;

private:
    QString _roomId;
    Point _anchor;
    Point _head;
};

} // namespace chatdesk
