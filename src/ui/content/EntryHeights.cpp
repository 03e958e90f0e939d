#include "ui/content/EntryHeights.h"

#include "ui/content/EntryPainter.h"

namespace chatdesk {

EntryHeights::EntryHeights(const EntryPainter &painter) : _painter(painter) {}

void EntryHeights::clear() {
    _heights.clear();
    _measuredCount = 0;
    _measuredTotal = 0;
}

void EntryHeights::follow(const QString &roomId, const RoomEntries &room, quint64 newest,
                          int width) {
    // Numbers only grow, and a room made again numbers past its old self: what is known still
    // describes the room when it is the same room at the same width and the newest entry then
    // is still held now.
    const quint64 oldest = newest - room.size() + 1;
    const bool same =
        roomId == _roomId && width == _width && oldest <= _newest && _newest <= newest;
    if (!same) {
        clear();
    } else if (!_heights.empty()) {
        _heights.insert(_heights.begin(), size_t(newest - _newest), 0);
        while (_heights.size() > room.size()) {
            if (_heights.back() != 0) {
                --_measuredCount;
                _measuredTotal -= _heights.back();
            }
            _heights.pop_back();
        }
    }
    _roomId = roomId;
    _newest = newest;
    _size = room.size();
    _width = width;
}

int EntryHeights::at(const RoomEntries &room, size_t index) {
    if (index >= _heights.size())
        _heights.resize(index + 1, 0);
    int &height = _heights[index];
    if (height == 0) {
        height = _painter.height(room[index], _width);
        ++_measuredCount;
        _measuredTotal += height;
    }
    return height;
}

void EntryHeights::measureAll(const RoomEntries &room) {
    for (size_t index = room.size(); index-- > 0;)
        at(room, index);
}

void EntryHeights::measureOverflow(const RoomEntries &room, int height) {
    qint64 filled = 0;
    for (size_t index = 0; index < room.size() && filled <= height; ++index)
        filled += at(room, index);
}

} // namespace chatdesk
