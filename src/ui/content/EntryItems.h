#pragma once

#include "ui/content/NumberedRoom.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace chatdesk {

class EntryActions;
class EntryPainter;

// The entries of the room on view as a screen reader reads them: rows from the oldest at the
// top to the newest, each known by its room and the pool's number for it, named by what it
// says and offering what can be done with it.
class EntryItems {
public:
    EntryItems(std::function<NumberedRoom()> room, const EntryPainter &painter,
               EntryActions &actions)
        : _room(std::move(room)), _painter(painter), _actions(actions) {}

    int count() const { return int(_room().size()); }
    QString key(int row) const;
    // -1 once the entry is gone or its room is no longer on view.
    int rowOfKey(const QString &key) const;
    QString name(int row) const;
    QString description(int row) const;
    QStringList actions(int row) const;
    void perform(int row, const QString &action);

    // The row of the entry at a place counted from the newest, and the place of a row: each
    // is the other mirrored.
    int mirror(int rowOrIndex) const { return count() - 1 - rowOrIndex; }

private:
    std::function<NumberedRoom()> _room;
    const EntryPainter &_painter;
    EntryActions &_actions;
};

} // namespace chatdesk
