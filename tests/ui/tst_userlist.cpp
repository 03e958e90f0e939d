/*
 * Checks the user list pane by its geometry, its pixels and its hit testing. Users are added to or
 * removed from the shared message pool, never from the list itself, and the list has to follow.
 * Each test gets a new SharedState and a shown pane of 300 by 500, which the fixed coordinates in
 * the tests depend on.
 */
#include "PaintCounter.h"
#include "Setup.h"
#include "SharedState.h"
#include "SignedInUser.h"
#include "Userlist.h"
#include "UserlistContainer.h"

#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace chatdesk;

class TestUserlist : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void emptyListShowsHeaderAndRule();
    void rowsFollowThePool();
    void manyUsersScroll();

private:
    // The uid is derived from the nickname, so bob is removed later as "u-bob".
    void addUser(const QString &nickname, bool vip = false, const QString &quote = "hello") {
        _shared->messages.addUserinlist(Usernode(QJsonObject{{"nickname", nickname},
                                                             {"uid", "u-" + nickname},
                                                             {"avatar", "http://127.0.0.1:9/a.png"},
                                                             {"quote", quote},
                                                             {"is_vip", vip}}));
    }
    Userlist *list() const { return _pane->list(); }
    QImage listShot() const { return list()->grab().toImage(); }

    std::unique_ptr<SharedState> _shared;
    std::unique_ptr<UserlistContainer> _pane;
};

static const QColor rowColour(0xFF315D80);
static const QColor paneColour(Setup::headermaincolor);

void TestUserlist::init() {
    // The user record is reached through static calls and outlives a test, so it is filled again
    // before the pane is built.
    signInLocally(QStringLiteral("main"), QStringLiteral("ann"));
    _shared = std::make_unique<SharedState>();
    _pane = std::make_unique<UserlistContainer>(*_shared);
    _pane->resize(300, 500);
    _pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(_pane.get()));
}

void TestUserlist::cleanup() {
    // The pane was built on the shared state and has to go before it.
    _pane.reset();
    _shared.reset();
}

void TestUserlist::emptyListShowsHeaderAndRule() {
    const QImage pane = _pane->grab().toImage();
    const QRect avatar = _pane->avatarRect();
    // Centred in the 300 wide pane: (300 - 45) / 2 is 127.5, cut to 127.
    QCOMPARE(avatar, QRect(127, 30, 45, 45));
    // The default picture stands in the circle; outside the circle the pane shows through.
    QVERIFY(pane.pixelColor(avatar.center()) != paneColour);
    QCOMPARE(pane.pixelColor(avatar.topLeft()), paneColour);
    QVERIFY(list()->geometry().top() > _pane->nicknameRect().bottom());
    bool rule = false;
    // Looks down the middle column, between nickname and list, for at least one pixel that is not
    // background.
    for (int y = _pane->nicknameRect().bottom() + 1; y < list()->geometry().top(); ++y)
        rule = rule || pane.pixelColor(150, y) != paneColour;
    QVERIFY(rule);

    const QImage rows = listShot();
    for (int y = 0; y < rows.height(); y += 7)
        QCOMPARE(rows.pixelColor(150, y), paneColour);
}

void TestUserlist::rowsFollowThePool() {
    PaintCounter paints(list()->viewport());
    addUser(QStringLiteral("bob"), true);
    addUser(QStringLiteral("cid"), false, QString());
    QTRY_VERIFY(paints.count() > 0);
    const QRect first = list()->rowRect(0);
    const QRect second = list()->rowRect(1);
    // bottom() is the last pixel inside a QRect, so bottom() + 1 is the first below it. Starting
    // later than that means a visible gap between the rows.
    QVERIFY(second.top() > first.bottom() + 1);
    QCOMPARE(listShot().pixelColor(first.left() + 4, first.center().y()), rowColour);
    QCOMPARE(listShot().pixelColor(second.left() + 4, second.center().y()), rowColour);
    QCOMPARE(list()->rowAt(first.center()), 0);
    QCOMPARE(list()->rowAt(second.center()), 1);
    // A point in the gap belongs to no row.
    QCOMPARE(list()->rowAt(QPoint(10, first.bottom() + 2)), -1);

    _shared->messages.removeUserinlist(QStringLiteral("u-bob"));
    // With bob gone, cid moves up to row 0, and the place of the second row is empty both for
    // rowAt() and on screen.
    QCOMPARE(list()->rowAt(first.center()), 0);
    QCOMPARE(list()->rowAt(second.center()), -1);
    QCOMPARE(listShot().pixelColor(second.left() + 4, second.center().y()), paneColour);
}

void TestUserlist::manyUsersScroll() {
    for (int i = 0; i < 300; ++i)
        addUser(QStringLiteral("user%1").arg(i));
    QScrollBar *bar = list()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    const QRect last = list()->rowRect(299);
    // Row rectangles are in viewport coordinates and move with the scrolling, so at the bar's
    // maximum row 299, the last of 300, must lie wholly in view.
    QVERIFY(list()->viewport()->rect().contains(last));
    QCOMPARE(list()->rowAt(last.center()), 299);
    QCOMPARE(listShot().pixelColor(last.left() + 4, last.center().y()), rowColour);
}

QTEST_MAIN(TestUserlist)
#include "tst_userlist.moc"
