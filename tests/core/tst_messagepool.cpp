#include "Greeting.h"
#include "Messages.h"
#include "User.h"

#include <QSignalSpy>
#include <QTest>

using namespace chatdesk;

namespace {

QJsonObject userRecord(const QString &uid, const QString &nickname = QStringLiteral("bob")) {
    return {
        {"nickname", nickname}, {"uid", uid}, {"avatar", "a"}, {"quote", "q"}, {"is_vip", false}};
}

ChatuMsgs text(const QString &msg) {
    return ChatuMsgs("av", "bob", msg, "10:00", "");
}

QString msgAt(const Messages &pool, const QString &room, size_t index) {
    return std::get<ChatuMsgs>(pool.get(room).at(index)).msg();
}

QStringList tabIds(const Messages &pool) {
    QStringList ids;
    for (const Tabs &tab : pool.tabs())
        ids << tab.id();
    return ids;
}

} // namespace

class TestMessages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        User::reset();
        User::setData(greeting("main"));
    }

    void startsEmptyAndOffline() {
        Messages pool;
        QCOMPARE(pool.roomCount(), 0);
        QVERIFY(pool.tabs().isEmpty());
        QVERIFY(pool.users().isEmpty());
        QVERIFY(pool.ignorelist().isEmpty());
        QVERIFY(!pool.online());
        QVERIFY(pool.get("nowhere").empty());
    }

    void roomCreateAddsWelcomeAndTabAndNotifiesTwice() {
        Messages pool;
        QSignalSpy spy(&pool, &Messages::changed);
        pool.roomCreate("Lobby", "main");
        QCOMPARE(spy.count(), 2);
        QVERIFY(pool.roomExist("main"));
        QCOMPARE(pool.get("main").size(), 1u);
        const auto &welcome = std::get<ServerNotice>(pool.get("main").front());
        QCOMPARE(welcome.nickname(), "ann");
        QCOMPARE(welcome.flag(), "connected");
        QCOMPARE(welcome.avatar(), "");
        QCOMPARE(welcome.channame(), std::optional<QString>("Lobby"));
        QCOMPARE(tabIds(pool), QStringList{"main"});
        QCOMPARE(pool.tabs().first().roomName(), "Lobby");
        QCOMPARE(pool.tabs().first().unreadCount(), 0);
    }

    void updatePutsNewestFirstAndWelcomeLast() {
        Messages pool;
        pool.roomCreate("Lobby", "main");
        QSignalSpy spy(&pool, &Messages::changed);
        pool.update("main", text("one"));
        pool.update("main", text("two"));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(msgAt(pool, "main", 0), "two");
        QCOMPARE(msgAt(pool, "main", 1), "one");
        QVERIFY(std::holds_alternative<ServerNotice>(pool.get("main").back()));
    }

    void updateOfAnUnknownRoomChangesNothing() {
        Messages pool;
        QSignalSpy spy(&pool, &Messages::changed);
        pool.update("nowhere", text("lost"));
        QVERIFY(!pool.roomExist("nowhere"));
        QCOMPARE(spy.count(), 0);
    }

    void secondCreateOfARoomKeepsEntriesAndAddsASecondTab() {
        Messages pool;
        pool.roomCreate("Lobby", "main");
        pool.update("main", text("hi"));
        pool.roomCreate("Lobby", "main");
        QCOMPARE(pool.get("main").size(), 3u);
        QVERIFY(std::holds_alternative<ServerNotice>(pool.get("main").front()));
        QCOMPARE(msgAt(pool, "main", 1), "hi");
        QCOMPARE(tabIds(pool), QStringList({"main", "main"}));
        pool.tabs()[0].raiseUnread();
        QCOMPARE(pool.tabs()[0].unreadCount(), 1);
        QCOMPARE(pool.tabs()[1].unreadCount(), 0);
    }

    void onRoom() {
        Messages pool;
        QSignalSpy spy(&pool, &Messages::changed);
        QVERIFY(pool.onRoom("x"));
        pool.update("x", text("kept"));
        QVERIFY(!pool.onRoom("x"));
        QCOMPARE(pool.get("x").size(), 1u);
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
        Messages pool;
        pool.roomCreate("Lobby", "main");
        pool.roomCreate("Pv", "pv");
        pool.roomCreate("Other", "other");
        pool.roomCreate("Pv", "pv");
        QSignalSpy spy(&pool, &Messages::changed);
        pool.removeRoom(room);
        QCOMPARE(tabIds(pool), tabsAfter);
        QCOMPARE(spy.count(), notifications);
        QCOMPARE(pool.roomExist(room), room == "main");
    }

    void changingRooms() {
        Messages pool;
        pool.roomCreate("Lobby", "main");
        QSignalSpy spy(&pool, &Messages::changed);
        pool.changeRoom("pv", "ignored name");
        QCOMPARE(User::getCurrentChanid(), "pv");
        QCOMPARE(User::defaultchanid(), "main");
        pool.clear();
        pool.changeTodefaultRoom();
        QCOMPARE(User::getCurrentChanid(), "main");
        QVERIFY(pool.roomExist("main"));
        QVERIFY(pool.get("main").empty());
        QCOMPARE(spy.count(), 2);
    }

    void userList() {
        Messages pool;
        QSignalSpy spy(&pool, &Messages::changed);
        pool.addUserinlist(Usernode(userRecord("u1", "a")));
        pool.addUserinlist(Usernode(userRecord("u2", "b")));
        pool.addUserinlist(Usernode(userRecord("u2", "b again")));
        pool.addUserinlist(Usernode(userRecord("u3", "c")));
        QCOMPARE(spy.count(), 4);

        spy.clear();
        pool.removeUserinlist("u2");
        QCOMPARE(spy.count(), 2); // one per removal
        QCOMPARE(pool.users().size(), 2);
        QCOMPARE(pool.users().at(0).getuid(), "u1");
        QCOMPARE(pool.users().at(1).getuid(), "u3");

        spy.clear();
        pool.removeUserinlist("nobody");
        QCOMPARE(spy.count(), 0);
        QCOMPARE(pool.users().size(), 2);
    }

    void clearKeepsIgnoreListAndOnlineFlag() {
        Messages pool;
        pool.roomCreate("Lobby", "main");
        pool.addUserinlist(Usernode(userRecord("u1")));
        pool.ignorelist().append("u9");
        pool.seton(true);
        QSignalSpy spy(&pool, &Messages::changed);
        pool.clear();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(pool.roomCount(), 0);
        QVERIFY(pool.tabs().isEmpty());
        QVERIFY(pool.users().isEmpty());
        QVERIFY(pool.isUserIgnored("u9"));
        QVERIFY(pool.online());
    }

    void ignoreList() {
        Messages pool;
        QSignalSpy spy(&pool, &Messages::changed);
        pool.ignorelist().append("u1");
        pool.ignorelist().append("u1");
        pool.uninIgnore("u1");
        QVERIFY(pool.isUserIgnored("u1"));
        pool.uninIgnore("u1");
        QVERIFY(!pool.isUserIgnored("u1"));
        pool.uninIgnore("u1");
        QCOMPARE(spy.count(), 0);
    }

    void onlineFlagNotifies() {
        Messages pool;
        QSignalSpy spy(&pool, &Messages::changed);
        pool.seton(true);
        QVERIFY(pool.online());
        pool.seton(false);
        QVERIFY(!pool.online());
        QCOMPARE(spy.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestMessages)
#include "tst_messages.moc"
