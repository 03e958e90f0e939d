#include "core/MessagePool.h"

#include "core/SignedInUser.h"

#include <algorithm>

namespace chatdesk {

void MessagePool::update(const QString &roomId, ChatEntry entry) {
    const auto room = _rooms.find(roomId);
    if (room == _rooms.end())
        return;
    RoomEntries &entries = room->second.entries;
    entries.push_front(std::move(entry));
    if (entries.size() > maxEntriesPerRoom)
        entries.pop_back();
    _lastNumber = std::max(_lastNumber, ++room->second.newestNumber);
    Q_EMIT changed();
    Q_EMIT entryAdded(roomId);
}

bool MessagePool::hasRoom(const QString &roomId) const {
    return _rooms.contains(roomId);
}

bool MessagePool::ensureRoom(const QString &roomId) {
    const auto [room, made] = _rooms.try_emplace(roomId);
    if (made)
        room->second.newestNumber = ++_lastNumber;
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
    update(roomId,
           ServerNotice(SignedInUser::nickname(), QStringLiteral("connected"), QString(), name));
    addTab(RoomTab(roomId, name));
}

void MessagePool::changeRoom(const QString &roomId, const QString &) {
    SignedInUser::setCurrentRoomId(roomId);
    Q_EMIT changed();
}

void MessagePool::changeToDefaultRoom() {
    SignedInUser::setCurrentRoomId(SignedInUser::defaultRoomId());
    ensureRoom(SignedInUser::defaultRoomId());
    Q_EMIT changed();
}

void MessagePool::removeRoom(const QString &roomId) {
    if (!_rooms.contains(roomId) || roomId == SignedInUser::defaultRoomId())
        return;
    _rooms.erase(roomId);
    _tabs.removeIf([&](const RoomTab &tab) { return tab.id() == roomId; });
    Q_EMIT changed();
}

void MessagePool::addTab(const RoomTab &tab) {
    _tabs.append(tab);
    Q_EMIT changed();
}

void MessagePool::addUser(const PresentUser &user) {
    _users.append(user);
    Q_EMIT changed();
    Q_EMIT usersChanged();
}

void MessagePool::removeUser(const QString &uid) {
    for (qsizetype i = 0; i < _users.size();) {
        if (_users.at(i).uid() == uid) {
            _users.removeAt(i);
            Q_EMIT changed();
            Q_EMIT usersChanged();
        } else {
            ++i;
        }
    }
}

void MessagePool::clear() {
    clearTabs();
    _rooms.clear();
    _users.clear();
    Q_EMIT usersChanged();
}

void MessagePool::setOnline(bool online) {
    _online = online;
    Q_EMIT changed();
}

} // namespace chatdesk
