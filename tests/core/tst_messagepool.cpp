/*
 * Checks the pool that holds the chat's rooms with their entries, tabs and unread counts, together
 * with the users present and the ignore list. Most tests start from a pool whose user has been
 * greeted in "main", change it through its methods, then compare both the stored state and the
 * number of signals sent. The signal counts matter as much as the state: views follow the pool by
 * them, so a change must be told once and a call that changes nothing must stay silent. Focus is
 * kept in SignedInUser, which the pool works on, so some tests watch that object as well.
 */
#include "core/MessagePool.h"
#include "core/SignedInUser.h"
#include "support/Greeting.h"

#include <QSignalSpy>
#include <QTest>

using namespace chatdesk;

namespace {

// The record of a present user as JSON. Tests tell users apart by `uid`, while the nickname may
// change or repeat.
QJsonObject userRecord(const QString &uid, const QString &nickname = QStringLiteral("bob")) {
    return {
        {"nickname", nickname}, {"uid", uid}, {"avatar", "a"}, {"quote", "q"}, {"is_vip", false}};
}

TextMessage text(const QString &msg) {
    return TextMessage("av", "bob", msg, "10:00", "");
}

// Index 0 is the newest entry of the room. std::get throws when the entry there is not a text
// message, so a misplaced notice fails the test.
QString msgAt(const MessagePool &pool, const QString &room, size_t index) {
    return std::get<TextMessage>(pool.entries(room).at(index)).text();
}

// The ids in tab order, with repeats: a room that has two tabs appears twice.
QStringList tabIds(const MessagePool &pool) {
    QStringList ids;
    for (const RoomTab &tab : pool.tabs())
        ids << tab.id();
    return ids;
}

} // namespace

// A pool of its own user, greeted in the room "main", which is in focus and the default room.
struct GreetedPool {
    // Declared before the pool, which is built on it. Members are made in this order and destroyed
    // in reverse, so the user outlives the pool.
    SignedInUser user;
    MessagePool pool{user};
    // The greeting arrives when the pool already exists, as the pool only refers to its user.
    GreetedPool() { user.setData(greeting("main")); }
};

class TestMessagePool : public QObject {
    Q_OBJECT
private Q_SLOTS:

    void startsEmptyAndOffline() {
        SignedInUser user;
        MessagePool pool(user);
        QCOMPARE(pool.roomCount(), 0);
        QVERIFY(pool.tabs().isEmpty());
        QVERIFY(pool.users().isEmpty());
        QVERIFY(pool.ignoreList().isEmpty());
        QVERIFY(!pool.online());
        // Asking for the entries of an unknown room gives an empty list, not an error.
        QVERIFY(pool.entries("nowhere").empty());
    }

    void roomCreateAddsWelcomeAndTab() {
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        // A spy counts only the signals sent after it was made, so the spies are set up right
        // before the call under test.
        QSignalSpy made(&pool, &MessagePool::roomAdded);
        QSignalSpy added(&pool, &MessagePool::entryAdded);
        QSignalSpy tabs(&pool, &MessagePool::tabsChanged);
        // The name comes first and the id second. Every other call finds the room by its id,
        // "main".
        pool.createRoom("Lobby", "main");
        QCOMPARE(made.count(), 1);
        QCOMPARE(made.first().first().toString(), "main");
        QCOMPARE(added.count(), 1);
        QCOMPARE(tabs.count(), 1);
        QVERIFY(pool.hasRoom("main"));
        QCOMPARE(pool.entries("main").size(), 1u);
        const auto &welcome = std::get<ServerNotice>(pool.entries("main").front());
        // The nickname is that of the signed-in user, taken from the greeting. The caller of
        // createRoom does not pass it.
        QCOMPARE(welcome.nickname(), "ann");
        QCOMPARE(welcome.flag(), "connected");
        QCOMPARE(welcome.avatar(), "");
        QCOMPARE(welcome.roomName(), std::optional<QString>("Lobby"));
        QCOMPARE(tabIds(pool), QStringList{"main"});
        QCOMPARE(pool.tabs().first().roomName(), "Lobby");
        QCOMPARE(pool.tabs().first().unreadCount(), 0);
    }

    void addEntryPutsNewestFirstAndWelcomeLast() {
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        pool.createRoom("Lobby", "main");
        QSignalSpy added(&pool, &MessagePool::entryAdded);
        QSignalSpy tabs(&pool, &MessagePool::tabsChanged);
        pool.addEntry("main", text("one"));
        pool.addEntry("main", text("two"));
        QCOMPARE(added.count(), 2);
        // New entries leave the tab strip alone. Only the view of the entries has work to do.
        QCOMPARE(tabs.count(), 0);
        QCOMPARE(added.at(1).first().toString(), "main");
        QCOMPARE(msgAt(pool, "main", 0), "two");
        QCOMPARE(msgAt(pool, "main", 1), "one");
        QVERIFY(std::holds_alternative<ServerNotice>(pool.entries("main").back()));
    }

    // A long session keeps the newest entries of each room and lets the oldest go.
    void roomsKeepTheirNewestEntries() {
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        pool.createRoom("Lobby", "main");
        pool.createRoom("Other", "other");
        // The welcome and the messages 1 to total - 1 make maxEntriesPerRoom + 10 entries, so ten
        // have to go: the welcome and the messages 1 to 9. That leaves "10" as the oldest.
        const int total = int(MessagePool::maxEntriesPerRoom) + 10;
        for (int i = 1; i < total; ++i)
            pool.addEntry("main", text(QString::number(i)));
        QCOMPARE(pool.entries("main").size(), MessagePool::maxEntriesPerRoom);
        QCOMPARE(msgAt(pool, "main", 0), QString::number(total - 1));
        QCOMPARE(msgAt(pool, "main", MessagePool::maxEntriesPerRoom - 1), QString::number(10));
        // The cap counts for each room by itself, so the flood in "main" leaves the welcome of
        // "other" in place.
        QCOMPARE(pool.entries("other").size(), 1u);
    }

    // The numbers tell a view which entries arrived and which went since it last looked, even
    // past the cap, and never name an entry of a room that was removed and made again.
    void entriesAreNumberedAsTheyArrive() {
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        // Zero stands for a room that is not there.
        QCOMPARE(pool.newestNumber("main"), 0u);
        pool.createRoom("Lobby", "main");
        pool.createRoom("Other", "other");
        // Where the numbering starts is not fixed, so the checks below count from the number of
        // the welcome.
        const quint64 welcome = pool.newestNumber("main");
        for (size_t i = 0; i < MessagePool::maxEntriesPerRoom + 2; ++i)
            pool.addEntry("main", text(QString::number(i)));
        pool.addEntry("other", text("elsewhere"));
        // The message in "other" does not move this number: a room's newest number changes with
        // its own entries.
        QCOMPARE(pool.newestNumber("main"), welcome + MessagePool::maxEntriesPerRoom + 2);
        // The oldest kept is the third message: the welcome and the first two went.
        const quint64 oldest = pool.newestNumber("main") - pool.entries("main").size() + 1;
        // With the welcome at number w, message "0" has w + 1, "1" has w + 2 and "2" has w + 3.
        // The numbers of a room run without gaps, so the oldest one follows from the newest number
        // and the size.
        QCOMPARE(oldest, welcome + 3);
        QCOMPARE(msgAt(pool, "main", pool.entries("main").size() - 1), "2");

        const quint64 before = pool.newestNumber("main");
        pool.clear();
        pool.createRoom("Lobby", "main");
        const quint64 remadeOldest = pool.newestNumber("main") - pool.entries("main").size() + 1;
        // Had the numbering started afresh with the new room, a view that remembers `before` would
        // take the new entries for ones it had already shown.
        QVERIFY(remadeOldest > before);
    }

    void addEntryToAnUnknownRoomChangesNothing() {
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        QSignalSpy added(&pool, &MessagePool::entryAdded);
        QSignalSpy made(&pool, &MessagePool::roomAdded);
        // An entry does not bring its room into being. Rooms come from createRoom or ensureRoom,
        // and without one the entry is dropped without a signal.
        pool.addEntry("nowhere", text("lost"));
        QVERIFY(!pool.hasRoom("nowhere"));
        QCOMPARE(added.count(), 0);
        QCOMPARE(made.count(), 0);
    }

    void secondCreateOfARoomKeepsEntriesAndAddsASecondTab() {
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        pool.createRoom("Lobby", "main");
        pool.addEntry("main", text("hi"));
        pool.createRoom("Lobby", "main");
        // The first welcome, "hi" and a second welcome: creating the room again adds to the
        // entries and does not start them over.
        QCOMPARE(pool.entries("main").size(), 3u);
        QVERIFY(std::holds_alternative<ServerNotice>(pool.entries("main").front()));
        QCOMPARE(msgAt(pool, "main", 1), "hi");
        // Tabs are not made unique by room, so code that looks up a tab by its id has to expect
        // more than one.
        QCOMPARE(tabIds(pool), QStringList({"main", "main"}));
    }

    // A message for a room out of focus counts on each of its tabs; putting the room in focus
    // clears the first, as the tab strip shows only one of them in focus.
    void unreadCounts() {
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        pool.createRoom("Lobby", "main");
        pool.createRoom("Pv", "pv");
        // Creating the same room twice is what gives it two tabs.
        pool.createRoom("Pv", "pv");
        QSignalSpy unread(&pool, &MessagePool::unreadChanged);
        pool.raiseUnread("pv");
        pool.raiseUnread("pv");
        pool.raiseUnread("nowhere");
        // Two signals for two raises, although each raise changes both tabs. The unknown room
        // sends none.
        QCOMPARE(unread.count(), 2);
        QCOMPARE(unread.first().first().toString(), "pv");
        QCOMPARE(pool.tabs().at(1).unreadCount(), 2);
        QCOMPARE(pool.tabs().at(2).unreadCount(), 2);
        QCOMPARE(pool.tabs().at(0).unreadCount(), 0);

        QSignalSpy focus(&greeted.user, &SignedInUser::focusChanged);
        pool.focusRoom("pv");
        QCOMPARE(greeted.user.currentRoomId(), "pv");
        QCOMPARE(focus.count(), 1);
        // Clearing the count is the third change. The signal comes from the move of focus itself,
        // with no further call needed.
        QCOMPARE(unread.count(), 3);
        QCOMPARE(pool.tabs().at(1).unreadCount(), 0);
        // The second tab of the same room keeps its 2.
        QCOMPARE(pool.tabs().at(2).unreadCount(), 2);
        // Again, or a room without a tab: nothing moves.
        pool.focusRoom("pv");
        pool.focusRoom("nowhere");
        QCOMPARE(greeted.user.currentRoomId(), "pv");
        // Focusing the room already in focus is silent, and a room without a tab is refused, so
        // the focus can't land where there is nothing to show.
        QCOMPARE(focus.count(), 1);
        QCOMPARE(unread.count(), 3);
    }

    void ensureRoom() {
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        QSignalSpy made(&pool, &MessagePool::roomAdded);
        // The result tells whether the room was made by this call: true the first time, false once
        // it exists.
        QVERIFY(pool.ensureRoom("x"));
        pool.addEntry("x", text("kept"));
        QVERIFY(!pool.ensureRoom("x"));
        // Just the one message: unlike createRoom, ensureRoom adds no welcome, and the second call
        // did not empty the room.
        QCOMPARE(pool.entries("x").size(), 1u);
        QCOMPARE(made.count(), 1);
    }

    void removeRoom_data() {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QStringList>("tabsAfter");
        QTest::addColumn<int>("notifications");
        QTest::newRow("private room with two tabs") << "pv" << QStringList({"main", "other"}) << 1;
        // The default room can't be removed, as it is the place to go back to. The call changes
        // nothing and tells nobody.
        QTest::newRow("default room is kept")
            << "main" << QStringList({"main", "pv", "other", "pv"}) << 0;
        QTest::newRow("unknown room") << "zzz" << QStringList({"main", "pv", "other", "pv"}) << 0;
    }
    void removeRoom() {
        QFETCH(QString, room);
        QFETCH(QStringList, tabsAfter);
        QFETCH(int, notifications);
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        pool.createRoom("Lobby", "main");
        pool.createRoom("Pv", "pv");
        pool.createRoom("Other", "other");
        // The second tab of "pv" stands apart from the first, with "other" between them, so
        // removing only neighbouring tabs would not pass.
        pool.createRoom("Pv", "pv");
        QSignalSpy removed(&pool, &MessagePool::roomRemoved);
        QSignalSpy tabs(&pool, &MessagePool::tabsChanged);
        pool.removeRoom(room);
        QCOMPARE(tabIds(pool), tabsAfter);
        QCOMPARE(removed.count(), notifications);
        // Both tabs go in one step, and the strip is told once, not once for each tab.
        QCOMPARE(tabs.count(), notifications);
        // Of the three rooms in the table only "main" is there afterwards: "pv" was removed and
        // "zzz" never existed.
        QCOMPARE(pool.hasRoom(room), room == "main");
    }

    // Back to the default room, which is made again when it has gone.
    void focusingTheDefaultRoom() {
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        pool.createRoom("Lobby", "main");
        pool.createRoom("Pv", "pv");
        pool.focusRoom("pv");
        QCOMPARE(greeted.user.defaultRoomId(), "main");
        // Unlike removeRoom, clear() takes the default room as well, which is how it can be
        // missing.
        pool.clear();
        QSignalSpy focus(&greeted.user, &SignedInUser::focusChanged);
        QSignalSpy made(&pool, &MessagePool::roomAdded);
        pool.focusDefaultRoom();
        QCOMPARE(greeted.user.currentRoomId(), "main");
        QVERIFY(pool.hasRoom("main"));
        // The room comes back bare, with no welcome, as ensureRoom makes it.
        QVERIFY(pool.entries("main").empty());
        QCOMPARE(focus.count(), 1);
        QCOMPARE(made.count(), 1);
    }

    void userList() {
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        pool.createRoom("Lobby", "main");
        QSignalSpy users(&pool, &MessagePool::usersChanged);
        pool.addUser(PresentUser(userRecord("u1", "a")));
        pool.addUser(PresentUser(userRecord("u2", "b")));
        // The same uid a second time, under another nickname. It still counts as a change, so four
        // calls give four signals.
        pool.addUser(PresentUser(userRecord("u2", "b again")));
        pool.addUser(PresentUser(userRecord("u3", "c")));
        QCOMPARE(users.count(), 4);

        // This empties the spy's record of signals, not the pool's users, so that the next count
        // starts at zero.
        users.clear();
        pool.removeUser("u2");
        QCOMPARE(users.count(), 1);
        // One removal leaves no trace of "u2", though it was added twice: "u1" and "u3" remain, in
        // the order they came.
        QCOMPARE(pool.users().size(), 2);
        QCOMPARE(pool.users().at(0).uid(), "u1");
        QCOMPARE(pool.users().at(1).uid(), "u3");

        users.clear();
        pool.removeUser("nobody");
        QCOMPARE(pool.users().size(), 2);
        // Each change of the users, and only those, tells the views of the users.
        pool.addEntry("main", TextMessage("", "a", "hi", "09:00", ""));
        pool.createRoom("Pv", "pv");
        pool.setOnline(true);
        // The count covers the removal of "nobody" too: a uid that is not present changes nothing
        // and sends nothing.
        QCOMPARE(users.count(), 0);
        pool.clear();
        QCOMPARE(users.count(), 1);
    }

    void clearKeepsIgnoreListAndOnlineFlag() {
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        pool.createRoom("Lobby", "main");
        pool.createRoom("Pv", "pv");
        pool.addUser(PresentUser(userRecord("u1")));
        // "u9" is not among the present users. The ignore list goes by uid alone and needs no such
        // user in the room.
        pool.ignoreUser("u9");
        pool.setOnline(true);
        QSignalSpy removed(&pool, &MessagePool::roomRemoved);
        QSignalSpy tabs(&pool, &MessagePool::tabsChanged);
        QSignalSpy online(&pool, &MessagePool::onlineChanged);
        pool.clear();
        // Each room is announced as it goes. The ids are sorted below because the order in which
        // they go is not part of what is promised.
        QStringList removedRooms{removed.at(0).first().toString(),
                                 removed.at(1).first().toString()};
        removedRooms.sort();
        QCOMPARE(removedRooms, QStringList({"main", "pv"}));
        // Once for the whole strip, however many tabs it had.
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(online.count(), 0);
        QCOMPARE(pool.roomCount(), 0);
        QVERIFY(pool.tabs().isEmpty());
        QVERIFY(pool.users().isEmpty());
        // What the user chose to ignore, and whether the connection is up, are not part of the
        // rooms' content, so clear() leaves both.
        QVERIFY(pool.isUserIgnored("u9"));
        QVERIFY(pool.online());
    }

    void ignoreList() {
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        pool.ignoreUser("u1");
        pool.ignoreUser("u1");
        // The uid was ignored twice, so one call to unignoreUser takes back just one of them and
        // the user stays ignored. The second call frees the user, and the third finds nothing and
        // does no harm.
        pool.unignoreUser("u1");
        QVERIFY(pool.isUserIgnored("u1"));
        pool.unignoreUser("u1");
        QVERIFY(!pool.isUserIgnored("u1"));
        pool.unignoreUser("u1");
        QVERIFY(pool.ignoreList().isEmpty());
    }

    // Pending messages leave from between other entries; the numbers go on past every number
    // given, so that a view never takes an entry for one it knew.
    void pendingMessagesAreTakenInOrderAndTheRoomNumberedAnew() {
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        pool.createRoom("Lobby", "main");
        pool.createRoom("Other", "other");
        const Sender me("av", "ann");
        // "main" now gets, from oldest to newest, its welcome, "first", "between" and "second", so
        // the pending messages do not lie side by side.
        pool.addEntry("main", TextMessage::pending(me, "first", "10:00"));
        pool.addEntry("main", text("between"));
        pool.addEntry("main", TextMessage::pending(me, "second", "10:01"));
        pool.addEntry("other", TextMessage::pending(me, "elsewhere", "10:02"));
        // Counted over all rooms: two in "main" and one in "other".
        QCOMPARE(pool.pendingCount(), size_t(3));
        // The higher number of the two rooms, because the new numbers have to pass those given in
        // either one.
        const quint64 lastGiven = std::max(pool.newestNumber("main"), pool.newestNumber("other"));
        QSignalSpy taken(&pool, &MessagePool::entriesTaken);

        // The texts come back oldest first, the order in which they were written, although
        // entries() lists the newest first.
        QCOMPARE(pool.takePendingMessages("main"), QStringList({"first", "second"}));
        QCOMPARE(taken.count(), 1);
        // The welcome and "between" stay.
        QCOMPARE(pool.entries("main").size(), size_t(2));
        QCOMPARE(msgAt(pool, "main", 0), "between");
        const quint64 oldest = pool.newestNumber("main") - pool.entries("main").size() + 1;
        // Even the oldest entry left has a new number. Taking entries from the middle would
        // otherwise break the rule that a room's numbers run without gaps, by which a view works
        // out what it has yet to show.
        QVERIFY(oldest > lastGiven);
        QCOMPARE(pool.pendingCount(), size_t(1));
        // Nothing to take: nothing renumbered, nobody told.
        const quint64 newest = pool.newestNumber("main");
        QCOMPARE(pool.takePendingMessages("main"), QStringList());
        QCOMPARE(pool.newestNumber("main"), newest);
        QCOMPARE(taken.count(), 1);
    }

    void closedRoomsKeepEverythingUntilReopened() {
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        pool.createRoom("Lobby", "main");
        pool.createRoom("bob", "pv1");
        pool.addEntry("pv1", text("kept"));
        pool.raiseUnread("pv1");
        QSignalSpy tabs(&pool, &MessagePool::tabsChanged);
        pool.closeRooms();
        // The rooms are closed already, so the second call sends no signal.
        pool.closeRooms();
        QCOMPARE(tabs.count(), 1);
        QVERIFY(pool.isRoomClosed("main") && pool.isRoomClosed("pv1"));
        // A room the pool does not know is not a closed room, so false here does not mean that the
        // room is open.
        QVERIFY(!pool.isRoomClosed("unknown"));
        // Closing keeps the entries, here the welcome and "kept", and the unread count along with
        // them.
        QCOMPARE(pool.entries("pv1").size(), size_t(2));
        QCOMPARE(pool.tabs().at(1).unreadCount(), 1);

        QVERIFY(pool.reopenRoom("pv1"));
        // True is given only when a closed room was opened. An open room and an unknown one both
        // give false, with no signal.
        QVERIFY(!pool.reopenRoom("pv1"));
        QVERIFY(!pool.reopenRoom("unknown"));
        QCOMPARE(tabs.count(), 2);
        QVERIFY(!pool.isRoomClosed("pv1"));
        QVERIFY(pool.isRoomClosed("main"));
        // Still one tab for each room: reopening uses the tab that stayed, where createRoom would
        // have added another.
        QCOMPARE(pool.tabs().size(), 2);
        QCOMPARE(pool.entries("pv1").size(), size_t(2));
    }

    void replacedUsersAreTheNewListOnly() {
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        pool.addUser(PresentUser(userRecord("u1", "one")));
        pool.addUser(PresentUser(userRecord("u2", "two")));
        QSignalSpy users(&pool, &MessagePool::usersChanged);
        // "u2" is in both lists and must not appear twice, and "u1" is missing from the new one
        // and must go.
        pool.replaceUsers({PresentUser(userRecord("u2", "two")), PresentUser(userRecord("u3"))});
        // One signal for the whole exchange, so a view never draws a half-replaced list.
        QCOMPARE(users.count(), 1);
        QCOMPARE(pool.users().size(), 2);
        QCOMPARE(pool.users().at(0).uid(), "u2");
        QCOMPARE(pool.users().at(1).uid(), "u3");
        // The model that views attach to has to keep step with the plain list.
        QCOMPARE(pool.userModel()->rowCount(), 2);
        pool.replaceUsers({});
        pool.replaceUsers({});
        // The first empty list removes two users and is the second signal. The next one replaces
        // nothing with nothing and is silent.
        QCOMPARE(users.count(), 2);
        QVERIFY(pool.users().isEmpty());
    }

    void onlineFlagNotifiesItsChanges() {
        GreetedPool greeted;
        MessagePool &pool = greeted.pool;
        QSignalSpy spy(&pool, &MessagePool::onlineChanged);
        pool.setOnline(true);
        // Setting the value it already has is no change. Of the three calls, only the first and
        // the last send a signal.
        pool.setOnline(true);
        QVERIFY(pool.online());
        pool.setOnline(false);
        QVERIFY(!pool.online());
        QCOMPARE(spy.count(), 2);
        // The signal carries the new value, so a listener need not ask the pool for it.
        QCOMPARE(spy.at(0).first().toBool(), true);
    }
};

QTEST_GUILESS_MAIN(TestMessagePool)
#include "tst_messagepool.moc"
