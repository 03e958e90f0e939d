#include "Messages.h"

#include "User.h"

namespace chatdesk {

void Messages::update(const QString &chanid, ChatEntry entry) {
    const auto room = _rooms.find(chanid);
    if (room == _rooms.end())
        return;
    room->second.push_front(std::move(entry));
    Q_EMIT changed();
}

bool Messages::roomExist(const QString &chanid) const {
    return _rooms.contains(chanid);
}

bool Messages::onRoom(const QString &chanid) {
    return _rooms.try_emplace(chanid).second;
}

const RoomEntries &Messages::get(const QString &chanid) const {
    static const RoomEntries none;
    const auto room = _rooms.find(chanid);
    return room == _rooms.end() ? none : room->second;
}

void Messages::roomCreate(const QString &name, const QString &chanid) {
    onRoom(chanid);
    update(chanid, ServerNotice(User::nickname(), QStringLiteral("connected"), QString(), name));
    addTab(Tabs(chanid, name));
}

void Messages::changeRoom(const QString &chanid, const QString &) {
    User::setChanid(chanid);
    Q_EMIT changed();
}

void Messages::changeTodefaultRoom() {
    User::setChanid(User::defaultchanid());
    onRoom(User::defaultchanid());
    Q_EMIT changed();
}

void Messages::removeRoom(const QString &chanid) {
    if (!_rooms.contains(chanid) || chanid == User::defaultchanid())
        return;
    _rooms.erase(chanid);
    _tabs.removeIf([&](const Tabs &tab) { return tab.id() == chanid; });
    Q_EMIT changed();
}

void Messages::addTab(const Tabs &tab) {
    _tabs.append(tab);
    Q_EMIT changed();
}

void Messages::addUserinlist(const Usernode &user) {
    _users.append(user);
    Q_EMIT changed();
}

void Messages::removeUserinlist(const QString &uid) {
    for (qsizetype i = 0; i < _users.size();) {
        if (_users.at(i).getuid() == uid) {
            _users.removeAt(i);
            Q_EMIT changed();
        } else {
            ++i;
        }
    }
}

void Messages::clear() {
    emptyTabs();
    _rooms.clear();
    _users.clear();
}

void Messages::seton(bool online) {
    _online = online;
    Q_EMIT changed();
}

} // namespace chatdesk
