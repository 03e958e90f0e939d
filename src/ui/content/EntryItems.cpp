/*
 * Translates between rows counted from the oldest and the room's indices counted from the newest,
 * asking for the room afresh on each call. With 5 entries, row 0 is index 4. Keys carry the
 * entry's number rather than its row, so they still find it after newer entries shift the rows.
 */
#include "ui/content/EntryItems.h"

#include "core/EntryFacts.h"
#include "ui/content/EntryActions.h"
#include "ui/content/EntryPainter.h"

namespace chatdesk {

QString EntryItems::key(int row) const {
    const NumberedRoom room = _room();
    return room.id() + QLatin1Char('#') + QString::number(room.numberAt(size_t(mirror(row))));
}

int EntryItems::rowOfKey(const QString &key) const {
    // Splits at the last '#', so a room id may hold one itself: "a#b#12" gives "a#b" and 12.
    const qsizetype hash = key.lastIndexOf(QLatin1Char('#'));
    const NumberedRoom room = _room();
    if (hash < 0 || key.left(hash) != room.id())
        return -1;
    const quint64 number = key.mid(hash + 1).toULongLong();
    return room.holds(number) ? mirror(int(room.indexOf(number))) : -1;
}

QString EntryItems::name(int row) const {
    return spokenText(_room().at(size_t(mirror(row))));
}

QString EntryItems::description(int row) const {
    return _painter.isMention(_room().at(size_t(mirror(row)))) ? QStringLiteral("mentions you")
                                                               : QString();
}

QStringList EntryItems::actions(int row) const {
    return _actions.names(_room().at(size_t(mirror(row))));
}

void EntryItems::perform(int row, const QString &action) {
    // A copy: what the action sets off may change the pool under a reference.
    const ChatEntry entry = _room().at(size_t(mirror(row)));
    _actions.perform(entry, action);
}

} // namespace chatdesk
