#pragma once

#include <QString>

namespace chatdesk {

// One room tab: the room it shows and the messages that arrived there out of focus.
class Tabs {
public:
    Tabs(const QString &chanid, const QString &roomName) : _chanid(chanid), _roomName(roomName) {}

    const QString &id() const { return _chanid; }
    const QString &roomName() const { return _roomName; }
    int unreadCount() const { return _unreadCount; }
    void raiseUnread() { ++_unreadCount; }
    void resetUnread() { _unreadCount = 0; }

private:
    QString _chanid;
    QString _roomName;
    int _unreadCount = 0;
};

} // namespace chatdesk
