#pragma once

#include "ChatEntry.h"

#include <vector>

namespace chatdesk {

class EntryPainter;

// The heights of one room's entries at one width, measured when first needed and estimated
// until then. Entries are counted from the oldest end, where they never move: a new entry at
// the newest end leaves every height already measured where it is.
class EntryHeights {
public:
    explicit EntryHeights(const EntryPainter &painter);

    // Starts over for `room` at `width`, nothing measured.
    void reset(const RoomEntries &room, int width);
    // Takes in the entries added at the newest end of `room` since the last call.
    void extend(const RoomEntries &room);
    // The height of entry `index` counted from the newest end.
    int at(const RoomEntries &room, size_t index);

    size_t count() const { return _measured.size(); }
    int width() const { return _width; }
    // All entries, measured or estimated.
    qint64 total() const { return _total; }

private:
    const EntryPainter &_painter;
    // 0 where not measured yet: no entry is that flat.
    std::vector<int> _measured;
    qint64 _total = 0;
    int _width = 0;
};

} // namespace chatdesk
