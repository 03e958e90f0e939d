#pragma once

#include "ui/content/EntryTarget.h"
#include "ui/content/NumberedRoom.h"
#include "ui/content/TextSelection.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace chatdesk {

class EntryHeights;
class EntryPainter;

// The entries on view, each in its row of the viewport with the newest at the bottom edge, and
// what lies under a point of the viewport: an entry, a part that answers a tap, a place in the
// text. Made for the moment: every entry that comes moves the rows.
class RowsOnView {
public:
    struct Row {
        size_t index;
        quint64 number;
        int top;
        int height;
    };
    // A part that answers a tap, known by its entry's number, which stays put while new entries
    // arrive between press and release.
    struct Hit {
        quint64 number;
        EntryTarget target;
        QString link;
        bool operator==(const Hit &) const = default;
    };

    // The view `size` large, its bottom edge `offset` above the bottom of the newest entry.
    RowsOnView(const NumberedRoom &room, EntryHeights &heights, const EntryPainter &painter,
               QSize size, int offset);

    // Newest first.
    const std::vector<Row> &rows() const { return _rows; }
    QRect rectOf(const Row &row) const { return QRect(0, row.top, _width, row.height); }
    const Row *at(QPoint point) const;
    std::optional<Hit> hitAt(QPoint point) const;
    // The address under `point`; empty off a link.
    QString linkAt(QPoint point) const;
    // Whether `point` is on the text of a message, which a drag selects.
    bool onText(QPoint point) const;
    // Where a drag at `point` reaches: a place in the text of the entry under it, the start of
    // the topmost entry above them all and the end of the newest below them.
    std::optional<TextSelection::Point> textPointAt(QPoint point) const;

private:
    NumberedRoom _room;
    const EntryPainter &_painter;
    int _width;
    std::vector<Row> _rows;
};

} // namespace chatdesk
