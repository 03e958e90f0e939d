/*
 * Checks the user list pane, a header with the signed-in user's picture and nickname above a list
 * of users, against a chat signed in to a local server. The server runs for the whole class, while
 * init() signs in a new chat for each test and builds the picture cache and the pane on it. Tests
 * edit the pool's users and look at rectangles, pixels and paints, or tap rows and read back what
 * the server received. The signed-in user is listed as well, at row 0, so tests either remove that
 * row or count it in.
 */
#include "support/LiveChat.h"
#include "support/LocalSignIn.h"
#include "support/PaintCounter.h"
#include "support/TestConfig.h"
#include "ui/chat/UserList.h"
#include "ui/chat/UserListPane.h"
#include "ui/chat/UserRowDelegate.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/Palette.h"

#include <QAccessibleActionInterface>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace chatdesk;

// The user list pane of a chat signed in to the local chat site.
class TestUserList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, while init() and cleanup() run around each test and each data
    // row.
    void initTestCase();
    void init();
    void cleanup();
    void emptyListShowsHeaderAndRule();
    void rowsFollowThePool();
    void rowsStayWholeAtEachScale_data();
    void rowsStayWholeAtEachScale();
    void messagesRepaintNeitherListNorHeader();
    void headerWaitsForTheGreeting();
    void manyUsersScroll();
    void aReplacedListKeepsThePlace();
    void tapAsksForProfile_data();
    void tapAsksForProfile();
    void avatars();
    void aScreenReaderReadsTheRows();

private:
    // Puts a user into the local pool only; the server is not told. The uid comes from the
    // nickname, "bob" giving "u-bob", which is what the profile requests are checked for. The
    // default picture address is one that fails to load.
    void addUser(const QString &nickname, bool vip = false, const QString &quote = "hello",
                 const QString &avatar = "http://127.0.0.1:9/a.png") {
        _shared->pool.addUser(PresentUser(QJsonObject{{"nickname", nickname},
                                                      {"uid", "u-" + nickname},
                                                      {"avatar", avatar},
                                                      {"quote", quote},
                                                      {"is_vip", vip}}));
    }
    // The middle of the picture is 16 + 22 = 38 pixels from the row's left edge. These are fixed
    // numbers, so this fits only the standard text scale.
    QColor avatarCentre(int index) const {
        const QRect row = list()->rowRect(index);
        return listShot().pixelColor(row.left() + 16 + 22, row.center().y());
    }
    UserList *list() const { return _pane->list(); }
    QImage listShot() const { return list()->grab().toImage(); }

    // The row has to be scrolled into view first, since the click goes to its place in the
    // viewport.
    void tap(int index) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->rowRect(index).center());
    }
    // Finds the signed-in user by uid and gives -1 when that user is not in the pool, as after
    // removeUser().
    int ownRow() const {
        const QList<PresentUser> &users = _shared->pool.users();
        for (int i = 0; i < users.size(); ++i) {
            if (users.at(i).uid() == _shared->user.uid())
                return i;
        }
        return -1;
    }

    DevServer _server;
    // One directory for the whole class, though init() makes a new ImageCache on it for each test.
    QTemporaryDir _disk;
    std::unique_ptr<ImageCache> _images;
    std::unique_ptr<LiveChat> _chat;
    // Owned by _chat, so it is valid only between init() and cleanup().
    SharedState *_shared = nullptr;
    std::unique_ptr<UserListPane> _pane;
};

static const QColor rowColor(0xFF315D80);
static const QColor paneColor(Palette::header);

void TestUserList::initTestCase() {
    // If the server does not start, Qt Test runs none of the tests.
    QVERIFY(_server.start());
}

void TestUserList::init() {
    _chat = std::make_unique<LiveChat>(_server, QStringLiteral("lister"));
    // The pane is built only after signing in, so it finds the user's name and picture already
    // known. headerWaitsForTheGreeting() covers the other order.
    QVERIFY(_chat->signIn());
    _shared = &_chat->shared();
    _images = std::make_unique<ImageCache>(_disk.path());
    _pane = std::make_unique<UserListPane>(*_shared, *_images);
    _pane->resize(300, 500);
    _pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(_pane.get()));
}

void TestUserList::cleanup() {
    // The pane refers to both the cache and the chat's state, so it goes first and the chat last.
    _pane.reset();
    _images.reset();
    _chat.reset();
}

void TestUserList::emptyListShowsHeaderAndRule() {
    // The site lists the signed-in user as well.
    QCOMPARE(ownRow(), 0);
    // Empties the list. The header must not depend on that row, as it takes its user from the
    // sign-in.
    _shared->pool.removeUser(_shared->user.uid());
    // request() reports the state of the picture, and asking again until it is Ready gives the
    // event loop time to load it.
    QTRY_VERIFY(_images->request(_shared->user.avatar()) == ImageCache::State::Ready);
    const QImage pane = _pane->grab().toImage();
    const QRect avatar = _pane->avatarRect();
    // Centred in the pane's 300 pixels: (300 - 45) / 2 is 127.5, which gives 127 on the left and
    // 128 on the right.
    QCOMPARE(avatar, QRect(127, 30, 45, 45));
    // The picture stands in the circle; outside the circle the pane shows through.
    QVERIFY(pane.pixelColor(avatar.center()) != paneColor);
    QCOMPARE(pane.pixelColor(avatar.topLeft()), paneColor);
    QVERIFY(list()->geometry().top() > _pane->nicknameRect().bottom());
    bool rule = false;
    // Looks down one column between nickname and list for any pixel unlike the background, so the
    // rule may sit at any height there.
    for (int y = _pane->nicknameRect().bottom() + 1; y < list()->geometry().top(); ++y)
        rule = rule || pane.pixelColor(150, y) != paneColor;
    QVERIFY(rule);
    bool nickname = false;
    // Looks along the middle line of the nickname, where any letter leaves a pixel that differs
    // from the background.
    for (int x = 0; x < _pane->width(); ++x)
        nickname = nickname || pane.pixelColor(x, _pane->nicknameRect().center().y()) != paneColor;
    QVERIFY(nickname);

    const QImage rows = listShot();
    // Steps of 7 are enough, because a row is much taller than that and cannot fall between two
    // samples.
    for (int y = 0; y < rows.height(); y += 7)
        QCOMPARE(rows.pixelColor(150, y), paneColor);
}

void TestUserList::rowsFollowThePool() {
    // With the own row gone, bob is row 0 and cid row 1.
    _shared->pool.removeUser(_shared->user.uid());
    PaintCounter paints(list()->viewport());
    addUser(QStringLiteral("bob"), true);
    addUser(QStringLiteral("cid"), false, QString());
    QTRY_VERIFY(paints.count() > 0);
    const QRect first = list()->rowRect(0);
    const QRect second = list()->rowRect(1);
    // bottom() is the last line inside the first row, so this asks for at least one free line
    // between the rows.
    QVERIFY(second.top() > first.bottom() + 1);
    // Four pixels in is still left of the picture, so the sample shows the plain row.
    QCOMPARE(listShot().pixelColor(first.left() + 4, first.center().y()), rowColor);
    QCOMPARE(listShot().pixelColor(second.left() + 4, second.center().y()), rowColor);
    QCOMPARE(list()->rowAt(first.center()), 0);
    QCOMPARE(list()->rowAt(second.center()), 1);
    // A point just under the first row belongs to no user.
    QCOMPARE(list()->rowAt(QPoint(10, first.bottom() + 2)), -1);

    _shared->pool.removeUser(QStringLiteral("u-bob"));
    // cid has moved up to row 0: the old first place still finds a row, the old second place is
    // empty. No event loop pass is needed before asking.
    QCOMPARE(list()->rowAt(first.center()), 0);
    QCOMPARE(list()->rowAt(second.center()), -1);
    QCOMPARE(listShot().pixelColor(second.left() + 4, second.center().y()), paneColor);
}

void TestUserList::rowsStayWholeAtEachScale_data() {
    QTest::addColumn<int>("percent");
    QTest::newRow("70 %") << 70;
    QTest::newRow("200 %") << 200;
}

// The rows grow with the text: the picture, the nickname, the quote and the mark each in their
// row, the nickname clear of the mark, the rows one under the other, the header over the list.
void TestUserList::rowsStayWholeAtEachScale() {
    QFETCH(int, percent);
    _shared->pool.removeUser(_shared->user.uid());
    addUser(QStringLiteral("bob"), true, QStringLiteral("a long quote that goes on and on"));
    addUser(QStringLiteral("cid"));
    // Measured before the scale changes, as the base for the height expected afterwards.
    const int standard = list()->rowRect(0).height();
    _shared->writing.setTextScale(percent);
    QTRY_COMPARE(list()->rowRect(0).height(), FontSize::scaled(standard, percent));
    // The delegate's own layout is checked, so a failure points to the part that is misplaced. The
    // cast gives null if the list uses another delegate.
    const auto *rows = qobject_cast<UserRowDelegate *>(list()->itemDelegate());
    QVERIFY(rows);
    QRect above;
    for (int row = 0; row < 2; ++row) {
        // Built by hand as the view would for painting: font and palette from the list, rectangle
        // from the index.
        QStyleOptionViewItem option;
        option.initFrom(list());
        const QModelIndex index = list()->model()->index(row, 0);
        option.rect = list()->visualRect(index);
        const UserRowDelegate::Parts parts = rows->parts(option, index);
        // The list and the delegate must agree on where a row is, or taps would miss what is
        // drawn.
        QCOMPARE(parts.row, list()->rowRect(row));
        // contains() is false for a null rectangle, so each part has to be present, the mark of
        // cid included, who is no VIP.
        for (const QRect &part : {parts.avatar, parts.nickname, parts.quote, parts.mark})
            QVERIFY(parts.row.contains(part));
        QCOMPARE(parts.nickname.height(), QFontMetrics(parts.nicknameFont).height());
        QCOMPARE(parts.nicknameFont.pixelSize(), FontSize::scaled(FontSize::body, percent));
        QVERIFY(parts.nickname.width() >=
                QFontMetrics(parts.nicknameFont).horizontalAdvance(QStringLiteral("bob")));
        QVERIFY(!parts.nickname.intersects(parts.mark));
        QVERIFY(!parts.avatar.intersects(parts.nickname));
        QVERIFY(parts.mark.width() >=
                QFontMetrics(parts.markFont).horizontalAdvance(parts.markText));
        if (row > 0)
            QVERIFY(parts.row.top() > above.bottom());
        // Kept for the next round, where the row below must start after this one ends.
        above = parts.row;
    }
    // The layout places the list again on its next pass.
    QTRY_VERIFY(list()->geometry().top() > _pane->nicknameRect().bottom());
    QFont header = _pane->font();
    header.setPixelSize(FontSize::scaled(FontSize::body, percent));
    QCOMPARE(_pane->nicknameRect().height(), QFontMetrics(header).height());
}

void TestUserList::messagesRepaintNeitherListNorHeader() {
    // The picture's arrival would repaint the pane during the count, so this waits until it has
    // loaded or failed.
    QTRY_VERIFY(_images->request(_shared->user.avatar()) != ImageCache::State::Loading);
    runPassesToTheScreen();
    PaintCounter listPaints(list()->viewport());
    PaintCounter panePaints(_pane.get());
    const QString room = _shared->user.currentRoomId();
    for (int i = 0; i < 3; ++i)
        _shared->pool.addEntry(room, TextMessage({}, "ann", "hi", "09:00", {}));
    runPassesToTheScreen();
    QCOMPARE(listPaints.count(), 0);
    QCOMPARE(panePaints.count(), 0);
    // A user who comes is drawn in the list.
    addUser(QStringLiteral("dee"));
    runPassesToTheScreen();
    // Also shows that the counter notices paints of the list, so the 0 above was not the silence
    // of a deaf counter.
    QVERIFY(listPaints.count() > 0);
}

void TestUserList::headerWaitsForTheGreeting() {
    // A pane made before the greeting, as the chat screen makes it while it connects.
    SharedState shared{unreachableConfig()};
    // Made after its state and so destroyed before it. It has its own state, apart from the
    // signed-in chat of init().
    UserListPane pane(shared, *_images);
    pane.resize(300, 500);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    const QImage before = pane.grab(pane.nicknameRect()).toImage();
    shared.pool.setOnline(true);
    // Going online comes before the user is known. Its paints run here, so that those counted
    // below come from the greeting.
    runPassesToTheScreen();
    PaintCounter paints(&pane);
    signInLocally(shared.user, QStringLiteral("main"), QStringLiteral("zed"));
    runPassesToTheScreen();
    // Checked before the next grab, which would paint the pane by itself.
    QVERIFY(paints.count() > 0);
    QVERIFY(pane.grab(pane.nicknameRect()).toImage() != before);
}

void TestUserList::manyUsersScroll() {
    for (int i = 0; i < 300; ++i)
        addUser(QStringLiteral("user%1").arg(i));
    // The signed-in user and 300 more make 301 rows, so the last index is 300 and belongs to
    // user299.
    const int last = static_cast<int>(_shared->pool.users().size()) - 1;
    QScrollBar *bar = list()->verticalScrollBar();
    // The list takes the new rows in on the next pass of the event loop.
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    const QRect row = list()->rowRect(last);
    QVERIFY(list()->viewport()->rect().contains(row));
    QCOMPARE(list()->rowAt(row.center()), last);
    QCOMPARE(listShot().pixelColor(row.left() + 4, row.center().y()), rowColor);
    // The tap falls on the scrolled row, so the uid below proves that the offset was taken into
    // account.
    tap(last);
    QCOMPARE(_chat->waitReceived("userprofile"),
             (QJsonArray{QJsonObject{{"uid", "u-user299"}, {"chanid", "main"}}}));
}

// The users come again after a reconnection: the list stays where it was read, the keyboard
// on the user it was on.
void TestUserList::aReplacedListKeepsThePlace() {
    for (int i = 0; i < 300; ++i)
        addUser(QStringLiteral("user%1").arg(i));
    QScrollBar *bar = list()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    // Row 0 is the signed-in user, so row 150 is user149.
    list()->setCurrentIndex(list()->model()->index(150, 0));
    QList<PresentUser> again = _shared->pool.users();
    // Without the first user the others move up by one, and user149 is now at 149. The current row
    // must follow the uid from 150 to 149, not stay at its number.
    again.removeFirst();
    _shared->pool.replaceUsers(again);
    // Checked at once, without an event loop pass, so the list may not jump even for a moment.
    QCOMPARE(bar->value(), scrolled);
    QCOMPARE(list()->currentIndex().data(PresentUserList::UidRole).toString(), again.at(149).uid());
}

void TestUserList::tapAsksForProfile_data() {
    QTest::addColumn<QString>("focus");
    // The room in focus goes into the request as "chanid", so each row checks another value of it.
    QTest::newRow("default room") << "main";
    QTest::newRow("private room") << "r9";
}

void TestUserList::tapAsksForProfile() {
    QFETCH(QString, focus);
    _shared->pool.createRoom(QStringLiteral("Side room"), QStringLiteral("r9"));
    _shared->user.setCurrentRoomId(focus);
    addUser(QStringLiteral("bob"));
    const int own = ownRow();
    QVERIFY(own >= 0);
    // A tap on the own row must ask for nothing. It comes first, so a request it sent would reach
    // the server before bob's.
    tap(own);
    // The other user sits in whichever of the first two rows is not the own one.
    tap(own == 0 ? 1 : 0);
    QCOMPARE(_chat->waitReceived("userprofile"),
             (QJsonArray{QJsonObject{{"uid", "u-bob"}, {"chanid", focus}}}));
    // Exactly one request arrived, and it was bob's, so the own tap sent none.
    QCOMPARE(_chat->receivedNames(), QStringList{"userprofile"});
}

void TestUserList::avatars() {
    // Accepts the picture's request and never answers it.
    QTcpServer silent;
    // Listens on a free port chosen by the system, which is why the address below is put together
    // at run time.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const QString pending = QStringLiteral("http://127.0.0.1:%1/slow.png").arg(silent.serverPort());
    const QString broken = QStringLiteral("http://127.0.0.1:9/a.png");
    addUser(QStringLiteral("slow"), false, "", pending);
    addUser(QStringLiteral("gone"), false, "", broken);
    const int own = ownRow();
    // Fixes the rows used below: 0 the signed-in user, 1 the slow picture, 2 the broken one.
    QCOMPARE(own, 0);

    QTRY_VERIFY(_images->request(_shared->user.avatar()) == ImageCache::State::Ready);
    QTRY_VERIFY(_images->request(broken) == ImageCache::State::Failed);
    // Waiting for the other two has given this one time as well, and it is still open.
    QCOMPARE(_images->request(pending), ImageCache::State::Loading);
    // A ring while loading, so the middle of the place shows the row.
    QCOMPARE(avatarCentre(1), rowColor);
    // The packaged default picture when the picture cannot be had, the picture itself otherwise.
    QVERIFY(avatarCentre(2) != rowColor);
    QVERIFY(avatarCentre(0) != rowColor);
    // The default picture stands in row 2, so the own picture must be a real one and not that
    // fallback.
    QVERIFY(avatarCentre(0) != avatarCentre(2));
    // The header shows the same picture of the signed-in user.
    QCOMPARE(_pane->grab().toImage().pixelColor(_pane->avatarRect().center()), avatarCentre(0));
}

// The rows are read, focused and opened as those of the window's other lists: the focus on the
// list and on the row the keyboard is on, and a press on another user's row asks for the profile.
void TestUserList::aScreenReaderReadsTheRows() {
    addUser(QStringLiteral("bob"), true, QStringLiteral("hi all"));
    // The model may take bob in later than the pool does, so this waits before asking for
    // children.
    QTRY_COMPARE(list()->model()->rowCount(), int(_shared->pool.users().size()));
    QAccessibleInterface *users = QAccessible::queryAccessibleInterface(list());
    QVERIFY(users);
    QCOMPARE(users->role(), QAccessible::List);
    QCOMPARE(users->text(QAccessible::Name), QStringLiteral("Users"));
    // New users go to the end, so bob is the last child.
    const int bob = users->childCount() - 1;
    QCOMPARE(users->child(bob)->text(QAccessible::Name), QStringLiteral("bob"));
    // VIP mark, presence and quote are joined into one description, since a screen reader sees
    // neither colours nor layout.
    QCOMPARE(users->child(bob)->text(QAccessible::Description),
             QStringLiteral("VIP, online: hi all"));
    // The own row offers no action, just as a tap on it asks for nothing.
    QVERIFY(users->child(ownRow())->actionInterface()->actionNames().isEmpty());

    // A widget gets key focus only in an active window, so the action below needs this first.
    _pane->window()->activateWindow();
    QVERIFY(users->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::setFocusAction()));
    users->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QTRY_VERIFY(users->state().focused);
    // Focus on the list alone puts the keyboard on row 0, and End then moves it to bob.
    QTRY_VERIFY(users->child(0)->state().focused);
    QTest::keyClick(list(), Qt::Key_End);
    QVERIFY(users->child(bob)->state().focused);
    QVERIFY(!users->child(0)->state().focused);
    // The press action has to send the same request as a tap with the mouse.
    users->child(bob)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(_chat->waitReceived("userprofile"),
             (QJsonArray{QJsonObject{{"uid", "u-bob"}, {"chanid", "main"}}}));
}

// The moc output is included here because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestUserList)
#include "tst_userlist.moc"
