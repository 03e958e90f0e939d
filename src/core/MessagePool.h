#pragma once

#include "ChatEntry.h"
#include "Tabs.h"
#include "Usernode.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <unordered_map>

namespace chatdesk {

// The chat in memory: the rooms with their entries, their tabs, the users present, the users
// ignored, and whether the chat is online. Views watch `changed` and re-read what they show.
class Messages : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Puts the entry at the front (newest end) of an existing room; an unknown room is left
    // alone, since no caller adds to a room it has not checked.
    void update(const QString &chanid, ChatEntry entry);
    bool roomExist(const QString &chanid) const;
    bool onRoom(const QString &chanid);
    // The room's entries, newest first; an unknown room reads as empty.
    const RoomEntries &get(const QString &chanid) const;
    int roomCount() const { return static_cast<int>(_rooms.size()); }

    void roomCreate(const QString &name, const QString &chanid);
    void changeRoom(const QString &chanid, const QString &name);
    void changeTodefaultRoom();
    void removeRoom(const QString &chanid);

    void addTab(const Tabs &tab);
    void emptyTabs() { _tabs.clear(); }
    QList<Tabs> &tabs() { return _tabs; }
    const QList<Tabs> &tabs() const { return _tabs; }

    void addUserinlist(const Usernode &user);
    void removeUserinlist(const QString &uid);
    const QList<Usernode> &users() const { return _users; }

    void clear();
    void seton(bool online);
    bool online() const { return _online; }

    bool isUserIgnored(const QString &uid) const { return _ignorelist.contains(uid); }
    void uninIgnore(const QString &uid) { _ignorelist.removeOne(uid); }
    // Appending here does not notify: nothing on screen shows the list itself.
    QStringList &ignorelist() { return _ignorelist; }

Q_SIGNALS:
    void changed();

private:
    std::unordered_map<QString, RoomEntries> _rooms;
    QList<Usernode> _users;
    QList<Tabs> _tabs;
    QStringList _ignorelist;
    bool _online = false;
};

} // namespace chatdesk
