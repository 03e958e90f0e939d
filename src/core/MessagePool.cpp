/*
 * Holds the rooms in a map by id, with tabs and users in lists beside it, and tells listeners of
 * changes through signals. A room has to exist before entries reach it, so ensureRoom or
 * createRoom comes first; addEntry and addLoggedEntries then both go through pushNewest, which
 * trims and numbers, and of the two only addEntry announces. The rooms share _lastNumber, which
 * clear leaves alone, so a room made again starts past the numbers given earlier. Listeners may
 * run inside an emit and call back, so methods gather ids beforehand or look things up again
 * afterwards.
 */
#include "core/MessagePool.h"

#include "core/SignedInUser.h"

#include <algorithm>

namespace chatdesk {

MessagePool::MessagePool(SignedInUser &user, QObject *parent) : QObject(parent), _user(user) {}

void MessagePool::addEntry(const QString &roomId, ChatEntry entry) {
    const auto room = _rooms.find(roomId);
    if (room == _rooms.end())
        return;
    pushNewest(room->second, std::move(entry));
    Q_EMIT entryAdded(roomId);
}

void MessagePool::addEntryToEveryRoom(const ChatEntry &entry) {
    // The ids are copied first because a listener of entryAdded may add or remove rooms, which
    // would upset a walk over the map; a room gone by its turn is skipped by addEntry.
    QStringList ids;
    for (const auto &[roomId, room] : _rooms)
        ids.append(roomId);
    for (const QString &roomId : std::as_const(ids))
        addEntry(roomId, entry);
}

size_t MessagePool::pendingCount() const {
    size_t count = 0;
    for (const auto &[roomId, room] : _rooms) {
        count += size_t(std::count_if(room.entries.begin(), room.entries.end(), [](const auto &e) {
            const auto *message = std::get_if<TextMessage>(&e);
            return message && message->isPending();
        }));
    }
    return count;
}

QStringList MessagePool::takePendingMessages(const QString &roomId) {
    QStringList texts;
    const auto room = _rooms.find(roomId);
    if (room == _rooms.end())
        return texts;
    RoomEntries &entries = room->second.entries;
    // Entries run newest first, so the reverse walk yields the texts in the order they were
    // written.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const auto *message = std::get_if<TextMessage>(&*entry);
        if (message && message->isPending())
            texts.append(message->text());
    }
    if (texts.isEmpty())
        return texts;
    std::erase_if(entries, [](const ChatEntry &e) {
        const auto *message = std::get_if<TextMessage>(&e);
        return message && message->isPending();
    });
    // A number that named a pending message must not name the entry that moved into its place.
    room->second.newestNumber = _lastNumber + entries.size() + 1;
    // With _lastNumber 10 and three entries left, the newest becomes 14 and the oldest 14 - 3 + 1
    // = 12, so the numbers now in use all lie above 10.
    _lastNumber = room->second.newestNumber;
    Q_EMIT entriesTaken(roomId);
    return texts;
}

void MessagePool::pushNewest(Room &room, ChatEntry entry) {
    room.entries.push_front(std::move(entry));
    if (room.entries.size() > maxEntriesPerRoom)
        room.entries.pop_back();
    // A room made early can lag behind the others: at 5 with _lastNumber 9, its next entry is 6
    // and _lastNumber stays 9.
    _lastNumber = std::max(_lastNumber, ++room.newestNumber);
}

void MessagePool::addLoggedEntries(const QString &roomId, std::vector<ChatEntry> oldestFirst) {
    const auto room = _rooms.find(roomId);
    if (room == _rooms.end())
        return;
    for (ChatEntry &entry : oldestFirst)
        pushNewest(room->second, std::move(entry));
}

bool MessagePool::hasRoom(const QString &roomId) const {
    return _rooms.contains(roomId);
}

bool MessagePool::ensureRoom(const QString &roomId) {
    const auto [room, made] = _rooms.try_emplace(roomId);
    if (made) {
        // The room is still empty, so this number belongs to no entry; the first one pushed gets
        // the next.
        room->second.newestNumber = ++_lastNumber;
        Q_EMIT roomAdded(roomId);
    }
    return made;
}

const RoomEntries &MessagePool::entries(const QString &roomId) const {
    static const RoomEntries none;
    const auto room = _rooms.find(roomId);
    return room == _rooms.end() ? none : room->second.entries;
}

quint64 MessagePool::newestNumber(const QString &roomId) const {
    const auto room = _rooms.find(roomId);
    return room == _rooms.end() ? 0 : room->second.newestNumber;
}

void MessagePool::createRoom(const QString &name, const QString &roomId) {
    ensureRoom(roomId);
    // This runs before the tab is added, so listeners of roomAdded and entryAdded meet a new room
    // without a tab; tabsChanged follows once it has one.
    addEntry(roomId, ServerNotice(_user.nickname(), QStringLiteral("connected"), QString(), name));
    _tabs.append(RoomTab(roomId, name));
    Q_EMIT tabsChanged();
}

void MessagePool::closeRooms() {
    bool closed = false;
    // The exchange stands left of the ||, so it runs for each room; the other way round, the first
    // room found open would keep the rest from being closed.
    for (auto &[roomId, room] : _rooms)
        closed = !std::exchange(room.closed, true) || closed;
    if (closed)
        Q_EMIT tabsChanged();
}

bool MessagePool::isRoomClosed(const QString &roomId) const {
    const auto room = _rooms.find(roomId);
    return room != _rooms.end() && room->second.closed;
}

bool MessagePool::reopenRoom(const QString &roomId) {
    const auto room = _rooms.find(roomId);
    if (room == _rooms.end() || !room->second.closed)
        return false;
    room->second.closed = false;
    Q_EMIT tabsChanged();
    return true;
}

RoomTab *MessagePool::firstTabOf(const QString &roomId) {
    const auto tab = std::find_if(_tabs.begin(), _tabs.end(),
                                  [&](const RoomTab &tab) { return tab.id() == roomId; });
    return tab == _tabs.end() ? nullptr : &*tab;
}

void MessagePool::focusRoom(const QString &roomId) {
    if (roomId == _user.roomInFocus() || !firstTabOf(roomId))
        return;
    _user.setCurrentRoomId(roomId);
    // Looked up again: the focus's listeners ran in between.
    RoomTab *tab = firstTabOf(roomId);
    if (tab && tab->unreadCount() > 0) {
        tab->resetUnread();
        Q_EMIT unreadChanged(roomId);
    }
}

void MessagePool::focusDefaultRoom() {
    const QString defaultRoom = _user.defaultRoomId();
    // Made first, so that listeners of the focus change find the room; it gets no tab here.
    ensureRoom(defaultRoom);
    _user.setCurrentRoomId(defaultRoom);
}

void MessagePool::removeRoom(const QString &roomId) {
    if (!_rooms.contains(roomId) || roomId == _user.defaultRoomId())
        return;
    _rooms.erase(roomId);
    _tabs.removeIf([&](const RoomTab &tab) { return tab.id() == roomId; });
    Q_EMIT roomRemoved(roomId);
    Q_EMIT tabsChanged();
}

void MessagePool::raiseUnread(const QString &roomId) {
    bool raised = false;
    for (RoomTab &tab : _tabs) {
        if (tab.id() == roomId) {
            tab.raiseUnread();
            raised = true;
        }
    }
    if (raised)
        Q_EMIT unreadChanged(roomId);
}

void MessagePool::addUser(const PresentUser &user) {
    _users.append(user);
    Q_EMIT usersChanged();
}

void MessagePool::replaceUsers(QList<PresentUser> users) {
    if (users.isEmpty() && _users.users().isEmpty())
        return;
    _users.assign(std::move(users));
    Q_EMIT usersChanged();
}

void MessagePool::removeUser(const QString &uid) {
    if (_users.remove(uid) > 0)
        Q_EMIT usersChanged();
}

void MessagePool::clear() {
    // The ids are kept aside because roomRemoved goes out only after rooms, tabs and users are all
    // emptied, so its listeners never meet a half-cleared pool.
    QStringList removed;
    for (const auto &[roomId, room] : _rooms)
        removed.append(roomId);
    _rooms.clear();
    _tabs.clear();
    _users.clear();
    for (const QString &roomId : std::as_const(removed))
        Q_EMIT roomRemoved(roomId);
    Q_EMIT tabsChanged();
    Q_EMIT usersChanged();
}

void MessagePool::setOnline(bool online) {
    if (_online == online)
        return;
    _online = online;
    Q_EMIT onlineChanged(online);
}

} // namespace chatdesk
