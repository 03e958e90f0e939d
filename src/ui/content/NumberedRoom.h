#pragma once

#include "core/ChatEntry.h"

#include <QString>

namespace chatdesk {

// The entries of a room named by the pool's number for each (MessagePool::newestNumber), which
// stays with its entry as others come and go, where a place counted from either end does not.
// The pane's code names an entry so; a place counted from the newest (`index`) says only where
// it lies now. A view for the moment: it holds the room by reference.
class NumberedRoom {
public:
    NumberedRoom(QString id, const RoomEntries &entries, quint64 newestNumber)
        : _id(std::move(id)), _entries(entries), _newestNumber(newestNumber) {}

    const QString &id() const { return _id; }
    const RoomEntries &entries() const { return _entries; }
    quint64 newestNumber() const { return _newestNumber; }
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }

    bool holds(quint64 number) const {
        return number != 0 && number <= _newestNumber && _newestNumber - number < _entries.size();
    }
    quint64 numberAt(size_t index) const { return _newestNumber - index; }
    // Where the entry lies now, counted from the newest; only for a number the room holds.
    size_t indexOf(quint64 number) const { return size_t(_newestNumber - number); }
    const ChatEntry &at(size_t index) const { return _entries[index]; }
    // The entry numbered `number`; null when the room no longer holds it.
    const ChatEntry *numbered(quint64 number) const {
        return holds(number) ? &_entries[indexOf(number)] : nullptr;
    }

private:
    QString _id;
    const RoomEntries &_entries;
    quint64 _newestNumber;
};

} // namespace chatdesk
