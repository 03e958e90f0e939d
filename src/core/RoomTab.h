#pragma once

#include <QString>

namespace chatdesk {

// One room tab: the room it shows and the messages that arrived there out of focus.
class RoomTab {
public:
    RoomTab(const QString &roomId, const QString &roomName)
        : _roomId(roomId), _roomName(roomName) {}

    const QString &id() const { return _roomId; }
    const QString &roomName() const { return _roomName; }
    int unreadCount() const { return _unreadCount; }
    void raiseUnread() { ++_unreadCount; }
    void resetUnread() { _unreadCount = 0; }

private:
    QString _roomId;
    QString _roomName;
    int _unreadCount = 0;
};

} // namespace chatdesk
