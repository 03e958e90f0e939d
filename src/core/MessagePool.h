#pragma once

#include "core/ChatEntry.h"
#include "core/PresentUserList.h"
#include "core/RoomTab.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <unordered_map>
#include <vector>

namespace chatdesk {

class SignedInUser;

// The chat in memory: the rooms with their entries, their tabs, the users present, the users
// ignored, and whether the chat is online. Everything changes through its methods, and each
// change is announced by the signal that names it; the room in focus is the signed-in user's,
// which announces its own moves.
class MessagePool : public QObject {
    Q_OBJECT
public:
    explicit MessagePool(SignedInUser &user, QObject *parent = nullptr);

    // A room keeps this many of its newest entries; older ones go as new ones come, so that a
    // long session does not grow without end.
    static constexpr size_t maxEntriesPerRoom = 5000;

    // Puts the entry at the front (newest end) of an existing room, dropping the oldest past
    // maxEntriesPerRoom; an unknown room is left alone, since no caller adds to a room it has
    // not checked.
    void addEntry(const QString &roomId, ChatEntry entry);
    // The same entry in every room, such as a line about the connection.
    void addEntryToEveryRoom(const ChatEntry &entry);
    // The messages the user wrote that wait to be sent (TextMessage::isPending), in all rooms.
    size_t pendingCount() const;
    // Takes the room's pending messages out of it, oldest first, to be sent: the server hands
    // each back as a message of its own. The room's entries are numbered anew, past every
    // number given before, as when a room is made again.
    QStringList takePendingMessages(const QString &roomId);
    // Puts entries from the log of a room just made, oldest first, without announcing them: no
    // view shows the room yet, and they are no news.
    void addLoggedEntries(const QString &roomId, std::vector<ChatEntry> oldestFirst);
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

    // Makes the room when it is missing, welcomes the user in it and gives it a tab (a second
    // one when it had one already, as the server may open a room twice).
    void createRoom(const QString &name, const QString &roomId);
    // A connection that drops takes the user out of every room on the server, while the chat
    // keeps them to read: each stays, closed, with its entries and tabs, until the server opens
    // it again.
    void closeRooms();
    bool isRoomClosed(const QString &roomId) const;
    // Opens a closed room again, as it was; false (and nothing done) when it was not closed.
    bool reopenRoom(const QString &roomId);
    // Puts a room that has a tab in focus and clears its unread count; any other room stays
    // out of focus.
    void focusRoom(const QString &roomId);
    void focusDefaultRoom();
    // Removes a room with its tabs; the default room stays.
    void removeRoom(const QString &roomId);

    const QList<RoomTab> &tabs() const { return _tabs; }
    // A message for the room arrived while it was out of focus: each of its tabs counts it.
    void raiseUnread(const QString &roomId);

    void addUser(const PresentUser &user);
    // The users present become `users`, as the server counts them now.
    void replaceUsers(QList<PresentUser> users);
    void removeUser(const QString &uid);
    const QList<PresentUser> &users() const { return _users.users(); }
    // The same users as a model for an item view, which reads it and changes nothing.
    PresentUserList *userModel() { return &_users; }

    // Forgets every room, tab and user; the users ignored and the online flag stay.
    void clear();
    void setOnline(bool online);
    bool online() const { return _online; }

    // The list is a list, not a set: each ignore adds the user once more, and each unignore
    // takes one of them away. Nothing on screen shows it, so it announces nothing.
    bool isUserIgnored(const QString &uid) const { return _ignoreList.contains(uid); }
    void ignoreUser(const QString &uid) { _ignoreList.append(uid); }
    void unignoreUser(const QString &uid) { _ignoreList.removeOne(uid); }
    const QStringList &ignoreList() const { return _ignoreList; }

Q_SIGNALS:
    void roomAdded(const QString &roomId);
    void roomRemoved(const QString &roomId);
    // addEntry put a new entry at the front of `roomId`.
    void entryAdded(const QString &roomId);
    // Entries left `roomId` from elsewhere than its oldest end, and it numbers them anew.
    void entriesTaken(const QString &roomId);
    // A tab came or went, or a room closed or opened again.
    void tabsChanged();
    void unreadChanged(const QString &roomId);
    void usersChanged();
    void onlineChanged(bool online);

private:
    struct Room {
        RoomEntries entries;
        quint64 newestNumber = 0;
        bool closed = false;
    };

    RoomTab *firstTabOf(const QString &roomId);
    void pushNewest(Room &room, ChatEntry entry);

    SignedInUser &_user;
    std::unordered_map<QString, Room> _rooms;
    // The highest number any room has given, where a room made next starts.
    quint64 _lastNumber = 0;
    PresentUserList _users;
    QList<RoomTab> _tabs;
    QStringList _ignoreList;
    bool _online = false;
};

} // namespace chatdesk
