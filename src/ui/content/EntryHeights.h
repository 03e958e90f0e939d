#pragma once

#include "core/ChatEntry.h"
#include "ui/content/EntryRow.h"

#include <QString>

#include <deque>

namespace chatdesk {

class EntryPainter;

// The heights of one room's entries at one width, measured when an entry is first placed and
// guessed until then, so that following a room costs what is on view, not what the room holds.
// Entries are known by the pool's numbers: a new entry at the newest end or the oldest going
// past the room's cap leaves every height already measured with its entry.
class EntryHeights {
public:
    // What an entry not measured yet counts as: a row of one line, the commonest entry.
    static constexpr int guessedHeight = EntryRow::minHeight;

    explicit EntryHeights(const EntryPainter &painter);

    // Follows `room`, whose newest entry is numbered `newest`, at `width`. The same room at the
    // same width keeps the heights of the entries it still holds; anything else starts over.
    void follow(const QString &roomId, const RoomEntries &room, quint64 newest, int width);
    // The height of entry `index` counted from the newest end, measured now if it was not.
    int at(const RoomEntries &room, size_t index);
    // Measures every entry, for a view that must know exactly where the oldest one lies.
    void measureAll(const RoomEntries &room);
    // Measures from the newest entry on until the measured ones fill more than `height`, or all
    // of them are: whether the room overflows a view that high is then known, not guessed. A
    // guess either way makes a scroll bar that comes with one width and goes with the other.
    void measureOverflow(const RoomEntries &room, int height);

    // Forgets every height, for a painter that draws at a new size.
    void clear();

    // All entries, measured or guessed.
    qint64 total() const { return _measuredTotal + qint64(_size - _measuredCount) * guessedHeight; }

private:
    const EntryPainter &_painter;
    QString _roomId;
    quint64 _newest = 0;
    size_t _size = 0;
    int _width = 0;
    // From the newest entry on, as far as anything was measured; 0 where not measured yet.
    std::deque<int> _heights;
    size_t _measuredCount = 0;
    qint64 _measuredTotal = 0;
};

} // namespace chatdesk
