#include "EntryHeights.h"

#include "EntryPainter.h"

namespace chatdesk {

EntryHeights::EntryHeights(const EntryPainter &painter) : _painter(painter) {}

void EntryHeights::reset(const RoomEntries &room, int width) {
    _width = width;
    _measured.assign(room.size(), 0);
    _total = 0;
    for (const ChatEntry &entry : room)
        _total += EntryPainter::estimateHeight(entry, width);
}

void EntryHeights::extend(const RoomEntries &room) {
    for (size_t index = room.size() - _measured.size(); index-- > 0;) {
        _measured.push_back(0);
        _total += EntryPainter::estimateHeight(room[index], _width);
    }
}

int EntryHeights::at(const RoomEntries &room, size_t index) {
    int &height = _measured[_measured.size() - 1 - index];
    if (height == 0) {
        const ChatEntry &entry = room[index];
        height = _painter.height(entry, _width);
        _total += height - EntryPainter::estimateHeight(entry, _width);
    }
    return height;
}

} // namespace chatdesk
