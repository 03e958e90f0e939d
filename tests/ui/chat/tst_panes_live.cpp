/*
 * Has a DevServer emit events to a signed-in LiveChat and checks what the room tabs, the typing
 * line and the user list make of them. An event goes from serverSends() through the server to the
 * client, whose session updates the shared state that the panes show. That takes turns of the
 * event loop, so each test waits with a QTRY_ macro for the first effect before it reads further
 * state directly.
 */
#include "support/LiveChat.h"
#include "ui/chat/RoomTabs.h"
#include "ui/chat/TypingLine.h"
#include "ui/chat/UserList.h"
#include "ui/chat/UserListPane.h"
#include "ui/services/ImageCache.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace chatdesk;

// The panes fed by the session's own handlers with what the local chat site sends.
class TestPanesLive : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void unreadMessagesOfAnotherRoom();
    void someoneTypingInRoomInFocus();
    void usersComingAndGoing();

private:
    SharedState &shared() { return _chat->shared(); }
    // Has the site send `event` to our client.
    void serverSends(const QString &event, const QJsonObject &payload) {
        // The "to" name must match the one init() signs in with. Nothing here waits for delivery,
        // so callers have to wait for the effect.
        _server.control(
            {{"cmd", "emit"}, {"to", "watcher"}, {"event", event}, {"payload", payload}});
    }

    DevServer _server;
    std::unique_ptr<LiveChat> _chat;
};

void TestPanesLive::initTestCase() {
    QVERIFY(_server.start());
}

void TestPanesLive::init() {
    _chat = std::make_unique<LiveChat>(_server, QStringLiteral("watcher"));
    QVERIFY(_chat->signIn());
}

void TestPanesLive::cleanup() {
    // The panes are locals of the tests, so they are gone before the state they show.
    _chat.reset();
}

void TestPanesLive::unreadMessagesOfAnotherRoom() {
    RoomTabs tabs(shared());
    tabs.resize(360, 50);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    serverSends("onPrivateRoom", {{"channel", "Side room"}, {"chanid", "r2"}});
    // Tab 1 must exist before its badge is measured. The two tabs are the default room and r2.
    QTRY_COMPARE(shared().pool.tabs().size(), 2);
    // Three pixels off each side leave the inside of the badge, so the pictures differ by the
    // count and not by what lies around it.
    const QRect badge = tabs.badgeRect(1).adjusted(3, 3, -3, -3);
    const QImage zero = tabs.grab().toImage().copy(badge);

    const QJsonObject message{
        {"chanid", "r2"},
        {"msg", "psst"},
        {"time", "10:00"},
        {"user",
         QJsonObject{{"uid", "u-bob"}, {"nickname", "bob"}, {"avatar", ""}, {"font_color", ""}}}};
    // The same message three times over: identical ones are not merged, and each counts as unread.
    for (int i = 0; i < 3; ++i)
        serverSends("clientsMsgs", message);
    // The room holds one entry besides the three messages. It is not counted as unread, so the
    // counter below is 3 and not 4.
    QTRY_COMPARE(shared().pool.entries("r2").size(), 4u);
    QCOMPARE(shared().pool.tabs().at(1).unreadCount(), 3);
    QVERIFY(tabs.grab().toImage().copy(badge) != zero);

    // Tab rectangles are in viewport coordinates, so the click goes to the viewport and not to the
    // widget.
    QTest::mouseClick(tabs.viewport(), Qt::LeftButton, {}, tabs.tabRect(1).center());
    QCOMPARE(shared().user.currentRoomId(), QStringLiteral("r2"));
    // Entering the room resets the counter, and the badge looks exactly as it did before the first
    // message.
    QCOMPARE(tabs.grab().toImage().copy(badge), zero);
}

void TestPanesLive::someoneTypingInRoomInFocus() {
    // The line is never shown: its text follows the typing state without a window.
    TypingLine line(shared().typingState);
    serverSends("istyping", {{"chanid", "main"}, {"username", "bob"}});
    QTRY_COMPARE(line.text(), QStringLiteral("bob is typing...."));
    // Names no user, only the room, and that is enough to clear the line.
    serverSends("isnottyping", {{"chanid", "main"}});
    QTRY_COMPARE(line.text(), QString());
}

void TestPanesLive::usersComingAndGoing() {
    QTemporaryDir disk;
    // Declared after the directory, so the cache is destroyed before the directory is removed.
    ImageCache images(disk.path());
    UserListPane pane(shared(), images);
    pane.resize(300, 500);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    UserList *list = pane.list();
    // A null rectangle means there is no such row, so the list starts without a second one.
    QVERIFY(list->rowRect(1).isNull());

    serverSends("user_joined", {{"nickname", "bobby"},
                                {"uid", "u-bob"},
                                {"avatar", ""},
                                {"quote", "hi"},
                                {"is_vip", true},
                                {"flag", "join"}});
    QTRY_VERIFY(!list->rowRect(1).isNull());
    // Kept now, because once bobby has left, row 1 has no rectangle to ask for.
    const QPoint second = list->rowRect(1).center();
    QCOMPARE(list->rowAt(second), 1);
    serverSends("user_left",
                {{"uid", "u-bob"}, {"nickname", "bobby"}, {"flag", "left"}, {"avatar", ""}});
    // The same point that gave row 1 now lies on no row, which rowAt() reports as -1.
    QTRY_COMPARE(list->rowAt(second), -1);
}

QTEST_MAIN(TestPanesLive)
#include "tst_panes_live.moc"
