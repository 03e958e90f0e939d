#include "core/MessagePool.h"
#include "core/SignedInUser.h"
#include "support/Greeting.h"

#include <QSignalSpy>
#include <QTest>

using namespace chatdesk;

namespace {

QJsonObject userRecord(const QString &uid, const QString &nickname = QStringLiteral("bob")) {
    return {
        {"nickname", nickname}, {"uid", uid}, {"avatar", "a"}, {"quote", "q"}, {"is_vip", false}};
}

TextMessage text(const QString &msg) {
    return TextMessage("av", "bob", msg, "10:00", "");
}

QString msgAt(const MessagePool &pool, const QString &room, size_t index) {
    return std::get<TextMessage>(pool.entries(room).at(index)).text();
}

QStringList tabIds(const MessagePool &pool) {
    QStringList ids;
    for (const RoomTab &tab : pool.tabs())
        ids << tab.id();
    return ids;
}

} // namespace

class TestMessagePool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        SignedInUser::reset();
        SignedInUser::setData(greeting("main"));
    }

    void startsEmptyAndOffline() {
        MessagePool pool;
        QCOMPARE(pool.roomCount(), 0);
        QVERIFY(pool.tabs().isEmpty());
        QVERIFY(pool.users().isEmpty());
        QVERIFY(pool.ignoreList().isEmpty());
        QVERIFY(!pool.online());
        QVERIFY(pool.entries("nowhere").empty());
    }

    void roomCreateAddsWelcomeAndTabAndNotifiesTwice() {
        MessagePool pool;
        QSignalSpy spy(&pool, &MessagePool::changed);
        pool.createRoom("Lobby", "main");
        QCOMPARE(spy.count(), 2);
        QVERIFY(pool.hasRoom("main"));
        QCOMPARE(pool.entries("main").size(), 1u);
        const auto &welcome = std::get<ServerNotice>(pool.entries("main").front());
        QCOMPARE(welcome.nickname(), "ann");
        QCOMPARE(welcome.flag(), "connected");
        QCOMPARE(welcome.avatar(), "");
        QCOMPARE(welcome.roomName(), std::optional<QString>("Lobby"));
        QCOMPARE(tabIds(pool), QStringList{"main"});
        QCOMPARE(pool.tabs().first().roomName(), "Lobby");
        QCOMPARE(pool.tabs().first().unreadCount(), 0);
    }

    void updatePutsNewestFirstAndWelcomeLast() {
        MessagePool pool;
        pool.createRoom("Lobby", "main");
        QSignalSpy spy(&pool, &MessagePool::changed);
        QSignalSpy added(&pool, &MessagePool::entryAdded);
        pool.update("main", text("one"));
        pool.update("main", text("two"));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(added.count(), 2);
        QCOMPARE(added.at(1).first().toString(), "main");
        QCOMPARE(msgAt(pool, "main", 0), "two");
        QCOMPARE(msgAt(pool, "main", 1), "one");
        QVERIFY(std::holds_alternative<ServerNotice>(pool.entries("main").back()));
    }

    // A long session keeps the newest entries of each room and lets the oldest go.
    void roomsKeepTheirNewestEntries() {
        MessagePool pool;
        pool.createRoom("Lobby", "main");
        pool.createRoom("Other", "other");
        const int total = int(MessagePool::maxEntriesPerRoom) + 10;
        for (int i = 1; i < total; ++i)
            pool.update("main", text(QString::number(i)));
        QCOMPARE(MessagePool::maxEntriesPerRoom, 5000u);
        QCOMPARE(pool.entries("main").size(), MessagePool::maxEntriesPerRoom);
        QCOMPARE(msgAt(pool, "main", 0), QString::number(total - 1));
        QCOMPARE(msgAt(pool, "main", MessagePool::maxEntriesPerRoom - 1), QString::number(10));
        QCOMPARE(pool.entries("other").size(), 1u);
    }

    // The numbers tell a view which entries arrived and which went since it last looked, even
    // past the cap, and never name an entry of a room that was removed and made again.
    void entriesAreNumberedAsTheyArrive() {
        MessagePool pool;
        QCOMPARE(pool.newestNumber("main"), 0u);
        pool.createRoom("Lobby", "main");
        pool.createRoom("Other", "other");
        const quint64 welcome = pool.newestNumber("main");
        for (size_t i = 0; i < MessagePool::maxEntriesPerRoom + 2; ++i)
            pool.update("main", text(QString::number(i)));
        pool.update("other", text("elsewhere"));
        QCOMPARE(pool.newestNumber("main"), welcome + MessagePool::maxEntriesPerRoom + 2);
        // The oldest kept is the third message: the welcome and the first two went.
        const quint64 oldest = pool.newestNumber("main") - pool.entries("main").size() + 1;
        QCOMPARE(oldest, welcome + 3);
        QCOMPARE(msgAt(pool, "main", pool.entries("main").size() - 1), "2");

        const quint64 before = pool.newestNumber("main");
        pool.clear();
        pool.createRoom("Lobby", "main");
        const quint64 remadeOldest = pool.newestNumber("main") - pool.entries("main").size() + 1;
        QVERIFY(remadeOldest > before);
    }

    void updateOfAnUnknownRoomChangesNothing() {
        MessagePool pool;
        QSignalSpy spy(&pool, &MessagePool::changed);
        QSignalSpy added(&pool, &MessagePool::entryAdded);
        pool.update("nowhere", text("lost"));
        QVERIFY(!pool.hasRoom("nowhere"));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(added.count(), 0);
    }

    void secondCreateOfARoomKeepsEntriesAndAddsASecondTab() {
        MessagePool pool;
        pool.createRoom("Lobby", "main");
        pool.update("main", text("hi"));
        pool.createRoom("Lobby", "main");
        QCOMPARE(pool.entries("main").size(), 3u);
        QVERIFY(std::holds_alternative<ServerNotice>(pool.entries("main").front()));
        QCOMPARE(msgAt(pool, "main", 1), "hi");
        QCOMPARE(tabIds(pool), QStringList({"main", "main"}));
        pool.tabs()[0].raiseUnread();
        QCOMPARE(pool.tabs()[0].unreadCount(), 1);
        QCOMPARE(pool.tabs()[1].unreadCount(), 0);
    }

    void ensureRoom() {
        MessagePool pool;
        QSignalSpy spy(&pool, &MessagePool::changed);
        QVERIFY(pool.ensureRoom("x"));
        pool.update("x", text("kept"));
        QVERIFY(!pool.ensureRoom("x"));
        QCOMPARE(pool.entries("x").size(), 1u);
        QCOMPARE(spy.count(), 1); // only the update
    }

    void removeRoom_data() {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QStringList>("tabsAfter");
        QTest::addColumn<int>("notifications");
        QTest::newRow("private room with two tabs") << "pv" << QStringList({"main", "other"}) << 1;
        QTest::newRow("default room is kept")
            << "main" << QStringList({"main", "pv", "other", "pv"}) << 0;
        QTest::newRow("unknown room") << "zzz" << QStringList({"main", "pv", "other", "pv"}) << 0;
    }
    void removeRoom() {
        QFETCH(QString, room);
        QFETCH(QStringList, tabsAfter);
        QFETCH(int, notifications);
        MessagePool pool;
        pool.createRoom("Lobby", "main");
        pool.createRoom("Pv", "pv");
        pool.createRoom("Other", "other");
        pool.createRoom("Pv", "pv");
        QSignalSpy spy(&pool, &MessagePool::changed);
        pool.removeRoom(room);
        QCOMPARE(tabIds(pool), tabsAfter);
        QCOMPARE(spy.count(), notifications);
        QCOMPARE(pool.hasRoom(room), room == "main");
    }

    void changingRooms() {
        MessagePool pool;
        pool.createRoom("Lobby", "main");
        QSignalSpy spy(&pool, &MessagePool::changed);
        pool.changeRoom("pv", "ignored name");
        QCOMPARE(SignedInUser::currentRoomId(), "pv");
        QCOMPARE(SignedInUser::defaultRoomId(), "main");
        pool.clear();
        pool.changeToDefaultRoom();
        QCOMPARE(SignedInUser::currentRoomId(), "main");
        QVERIFY(pool.hasRoom("main"));
        QVERIFY(pool.entries("main").empty());
        QCOMPARE(spy.count(), 2);
    }

    void userList() {
        MessagePool pool;
        pool.createRoom("Lobby", "main");
        QSignalSpy spy(&pool, &MessagePool::changed);
        QSignalSpy users(&pool, &MessagePool::usersChanged);
        pool.addUser(PresentUser(userRecord("u1", "a")));
        pool.addUser(PresentUser(userRecord("u2", "b")));
        pool.addUser(PresentUser(userRecord("u2", "b again")));
        pool.addUser(PresentUser(userRecord("u3", "c")));
        QCOMPARE(spy.count(), 4);

        spy.clear();
        pool.removeUser("u2");
        QCOMPARE(spy.count(), 2); // one per removal
        QCOMPARE(pool.users().size(), 2);
        QCOMPARE(pool.users().at(0).uid(), "u1");
        QCOMPARE(pool.users().at(1).uid(), "u3");

        spy.clear();
        pool.removeUser("nobody");
        QCOMPARE(spy.count(), 0);
        QCOMPARE(pool.users().size(), 2);
        // Each change of the users, and only those, tells the views of the users.
        QCOMPARE(users.count(), 6);
        pool.update("main", TextMessage("", "a", "hi", "09:00", ""));
        pool.addTab(RoomTab("pv", "Pv"));
        pool.setOnline(true);
        QCOMPARE(users.count(), 6);
        pool.clear();
        QCOMPARE(users.count(), 7);
    }

    void clearKeepsIgnoreListAndOnlineFlag() {
        MessagePool pool;
        pool.createRoom("Lobby", "main");
        pool.addUser(PresentUser(userRecord("u1")));
        pool.ignoreList().append("u9");
        pool.setOnline(true);
        QSignalSpy spy(&pool, &MessagePool::changed);
        pool.clear();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(pool.roomCount(), 0);
        QVERIFY(pool.tabs().isEmpty());
        QVERIFY(pool.users().isEmpty());
        QVERIFY(pool.isUserIgnored("u9"));
        QVERIFY(pool.online());
    }

    void ignoreList() {
        MessagePool pool;
        QSignalSpy spy(&pool, &MessagePool::changed);
        pool.ignoreList().append("u1");
        pool.ignoreList().append("u1");
        pool.unignore("u1");
        QVERIFY(pool.isUserIgnored("u1"));
        pool.unignore("u1");
        QVERIFY(!pool.isUserIgnored("u1"));
        pool.unignore("u1");
        QCOMPARE(spy.count(), 0);
    }

    void onlineFlagNotifies() {
        MessagePool pool;
        QSignalSpy spy(&pool, &MessagePool::changed);
        pool.setOnline(true);
        QVERIFY(pool.online());
        pool.setOnline(false);
        QVERIFY(!pool.online());
        QCOMPARE(spy.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestMessagePool)
#include "tst_messagepool.moc"
