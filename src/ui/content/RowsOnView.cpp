/*
 * Works out which rows lie in a view of a given size and scroll offset, then answers what is under
 * a point. Rows are stacked from the bottom up, so _rows runs from the newest on view to the
 * oldest, without gaps. Points come in view coordinates and are shifted by the row's top before
 * the painter is asked.
 */
#include "ui/content/RowsOnView.h"

#include "ui/content/EntryHeights.h"
#include "ui/content/EntryPainter.h"
#include "ui/content/EntryText.h"

#include <algorithm>

namespace chatdesk {

RowsOnView::RowsOnView(const NumberedRoom &room, EntryHeights &heights, const EntryPainter &painter,
                       QSize size, int offset)
    : _room(room), _painter(painter), _width(size.width()) {
    const RoomEntries &entries = room.entries();
    // The newest row's bottom lies `offset` below the view's. In a view 600 high scrolled by 100,
    // it starts at 700: a row of 72 has its top at 628 and is skipped, and the next, at 556, is
    // kept. The loop ends once a row reaches the top edge, so older entries are not measured.
    qint64 bottom = qint64(size.height()) + offset;
    for (size_t index = 0; index < entries.size() && bottom > 0; ++index) {
        const int rowHeight = heights.at(entries, index);
        const qint64 top = bottom - rowHeight;
        if (top < size.height())
            _rows.push_back({index, room.numberAt(index), int(top), rowHeight});
        bottom = top;
    }
}

const RowsOnView::Row *RowsOnView::at(QPoint point) const {
    const auto row = std::find_if(_rows.begin(), _rows.end(), [&](const Row &row) {
        // The lower edge belongs to the row below, so a point on the border finds one row.
        return point.y() >= row.top && point.y() < row.top + row.height;
    });
    return row == _rows.end() ? nullptr : &*row;
}

std::optional<RowsOnView::Hit> RowsOnView::hitAt(QPoint point) const {
    const Row *row = at(point);
    if (!row)
        return std::nullopt;
    const ChatEntry &entry = _room.at(row->index);
    const QPoint within = point - QPoint(0, row->top);
    const EntryTarget target = _painter.targetAt(entry, _width, within);
    if (target == EntryTarget::None)
        return std::nullopt;
    const QString link =
        target == EntryTarget::Link ? _painter.linkAt(entry, _width, within) : QString();
    return Hit{row->number, target, link};
}

QString RowsOnView::linkAt(QPoint point) const {
    const Row *row = at(point);
    return row ? _painter.linkAt(_room.at(row->index), _width, point - QPoint(0, row->top))
               : QString();
}

bool RowsOnView::onText(QPoint point) const {
    const Row *row = at(point);
    if (!row)
        return false;
    QPoint at;
    // Sets `at` to the text's place within the row; an entry without message text gives null and
    // so no lines.
    const EntryText *text = _painter.messageText(_room.at(row->index), _width, at);
    const QList<QRectF> lines = text ? text->lineRects() : QList<QRectF>();
    return std::any_of(lines.begin(), lines.end(), [&](const QRectF &line) {
        return line.translated(at + QPoint(0, row->top)).toAlignedRect().contains(point);
    });
}

std::optional<TextSelection::Point> RowsOnView::textPointAt(QPoint point) const {
    if (_rows.empty())
        return std::nullopt;
    // Above the oldest row on view, a selection reaches that row's start.
    if (point.y() < _rows.back().top)
        return TextSelection::Point{_rows.back().number, 0};
    QPoint at;
    if (const Row *row = this->at(point)) {
        if (const EntryText *text = _painter.messageText(_room.at(row->index), _width, at))
            return TextSelection::Point{row->number,
                                        text->positionAt(point - QPoint(0, row->top) - at)};
        // A row without text has just two positions, before and after it: in one 72 high, 35 gives
        // 0 and 36 gives 1.
        return TextSelection::Point{row->number, point.y() - row->top < row->height / 2 ? 0 : 1};
    }
    // Rows leave no gaps and the space above them is dealt with, so the point is below the newest
    // row on view and takes its end.
    const Row &newest = _rows.front();
    const EntryText *text = _painter.messageText(_room.at(newest.index), _width, at);
    return TextSelection::Point{newest.number, text ? text->shownText().size() : 1};
}

} // namespace chatdesk
