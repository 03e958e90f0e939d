#pragma once

#include "core/ChatEntry.h"
#include "core/PresentUser.h"
#include "core/RoomTab.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <unordered_map>

namespace chatdesk {

// The chat in memory: the rooms with their entries, their tabs, the users present, the users
// ignored, and whether the chat is online. Views watch `changed` and re-read what they show.
class MessagePool : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A room keeps this many of its newest entries; older ones go as new ones come, so that a
    // long session does not grow without end.
    static constexpr size_t maxEntriesPerRoom = 5000;

    // Puts the entry at the front (newest end) of an existing room, dropping the oldest past
    // maxEntriesPerRoom; an unknown room is left alone, since no caller adds to a room it has
    // not checked.
    void update(const QString &roomId, ChatEntry entry);
    bool hasRoom(const QString &roomId) const;
    // Makes the room when it is missing; true when it was made.
    bool ensureRoom(const QString &roomId);
    // The room's entries, newest first; an unknown room reads as empty.
    const RoomEntries &entries(const QString &roomId) const;
    // The number of the room's newest entry; 0 for an unknown room. A room numbers its entries
    // one up as they arrive, so its oldest is newestNumber - size + 1, and a view that remembers
    // the numbers it saw knows which entries came and which went since. A room made again
    // numbers on past every entry any room had before, so no number of it names an old entry.
    quint64 newestNumber(const QString &roomId) const;
    int roomCount() const { return static_cast<int>(_rooms.size()); }

    void createRoom(const QString &name, const QString &roomId);
    void changeRoom(const QString &roomId, const QString &name);
    void changeToDefaultRoom();
    void removeRoom(const QString &roomId);

    void addTab(const RoomTab &tab);
    void clearTabs() { _tabs.clear(); }
    QList<RoomTab> &tabs() { return _tabs; }
    const QList<RoomTab> &tabs() const { return _tabs; }

    void addUser(const PresentUser &user);
    void removeUser(const QString &uid);
    const QList<PresentUser> &users() const { return _users; }

    void clear();
    void setOnline(bool online);
    bool online() const { return _online; }

    bool isUserIgnored(const QString &uid) const { return _ignoreList.contains(uid); }
    void unignore(const QString &uid) { _ignoreList.removeOne(uid); }
    // Appending here does not notify: nothing on screen shows the list itself.
    QStringList &ignoreList() { return _ignoreList; }

Q_SIGNALS:
    void changed();
    // After `changed`, when update() put a new entry at the front of `roomId`.
    void entryAdded(const QString &roomId);
    // When the users present changed (after `changed`, but clear() sends this alone); views of
    // the users alone watch this.
    void usersChanged();

private:
    struct Room {
        RoomEntries entries;
        quint64 newestNumber = 0;
    };

    std::unordered_map<QString, Room> _rooms;
    // The highest number any room has given, where a room made next starts.
    quint64 _lastNumber = 0;
    QList<PresentUser> _users;
    QList<RoomTab> _tabs;
    QStringList _ignoreList;
    bool _online = false;
};

} // namespace chatdesk
