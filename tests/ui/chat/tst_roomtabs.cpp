/*
 * Shows the row of room tabs in a window, feeds it mouse, wheel and key events, and checks both
 * what it draws and what the shared state holds afterwards. Tests change the message pool or the
 * signed-in user directly; the strip is built on that same state and has to follow it by itself.
 * Tabs stand in pool order, so index 0 is "main" and the rooms of addRooms() are 1 and 2. Drawing
 * is judged by grabbed pixels, repaints by a counter on the viewport, focus moves by the user's
 * current room or a signal spy.
 */
#include "session/SharedState.h"
#include "support/LocalSignIn.h"
#include "support/PaintCounter.h"
#include "support/TestConfig.h"
#include "ui/chat/RoomTabs.h"
#include "ui/widgets/Palette.h"

#include <QAccessible>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace chatdesk;

// The default room "main" and, unless a test says otherwise, two more rooms, with a row of tabs
// on screen at the chat screen's width.
class TestRoomTabs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test and each of its data rows, so a room
    // closed in one row is back for the next.
    void init();
    void cleanup();
    void highlightFollowsRoomInFocus();
    void messagesRepaintOnlyTheirBadge();
    void badgeOnEveryTabButTheDefaultRooms();
    void tapFocusesRoomAndResetsCounter();
    void tapOnRoomInFocusChangesNothing();
    void longPressClosesTab_data();
    void longPressClosesTab();
    void arrowsMoveTheCursorNotTheRoomInFocus();
    void keysCloseTheTabUnderTheCursor_data();
    void keysCloseTheTabUnderTheCursor();
    void scrollsSideways();
    void poolClearedWithoutNotice();
    void longNamesAreBoundedTabs();

private:
    void addRooms();
    // Key focus comes only after the window system has activated the window, so this waits for it
    // before a test sends keys.
    void focusTabs() {
        _tabs->activateWindow();
        _tabs->setFocus();
        QTRY_VERIFY(_tabs->hasFocus());
    }
    // Grabbing paints the widget, which can add to a running PaintCounter. Take images before a
    // counter is made or after its count has been checked.
    QImage shot() const { return _tabs->grab().toImage(); }
    // Samples a point near the tab's corner, away from the text. The tab's rectangle is used as
    // image pixels, which needs a viewport at the widget's origin and a device pixel ratio of 1.
    QColor faceColor(int index) const {
        return shot().pixelColor(_tabs->tabRect(index).topLeft() + QPoint(3, 3));
    }
    // The index is not checked. Use the result at once, since adding or closing rooms can move the
    // tab it refers to.
    const RoomTab &tab(int index) { return _shared->pool.tabs()[index]; }
    QStringList tabIds() const {
        QStringList ids;
        for (const RoomTab &t : _shared->pool.tabs())
            ids << t.id();
        return ids;
    }
    // The inside of a badge, clear of its rounded corners, so that only the count tells apart.
    QImage badgeInside(int index) const {
        return shot().copy(_tabs->badgeRect(index).adjusted(3, 3, -3, -3));
    }

    // Declared before the strip, which works on a reference to it, so that the strip is also
    // destroyed first if cleanup() did not run.
    std::unique_ptr<SharedState> _shared;
    std::unique_ptr<RoomTabs> _tabs;
};

// QColor ignores the alpha byte of a plain number, so this is the opaque colour 49, 93, 128 and
// can be compared with grabbed pixels.
static const QColor focused(0xFF315D80);
static const QColor badgeRed(Palette::unreadBadge);

void TestRoomTabs::init() {
    _shared = std::make_unique<SharedState>(unreachableConfig());
    signInLocally(_shared->user, QStringLiteral("main"));
    // The default room is there before the strip is made, so the strip starts with one tab and
    // with that room in focus.
    _shared->pool.createRoom(QStringLiteral("Lobby"), QStringLiteral("main"));
    _tabs = std::make_unique<RoomTabs>(*_shared);
    _tabs->resize(360, 50);
    _tabs->show();
    // A window not yet exposed gets no paints, and the tests that count them would have nothing to
    // count.
    QVERIFY(QTest::qWaitForWindowExposed(_tabs.get()));
}

void TestRoomTabs::cleanup() {
    _tabs.reset();
    _shared.reset();
}

void TestRoomTabs::addRooms() {
    _shared->pool.createRoom(QStringLiteral("Second"), QStringLiteral("r2"));
    _shared->pool.createRoom(QStringLiteral("Third"), QStringLiteral("r3"));
}

void TestRoomTabs::highlightFollowsRoomInFocus() {
    addRooms();
    QCOMPARE(faceColor(0), focused);
    QVERIFY(faceColor(1) != focused);

    // Focus moved by someone else: the user's move alone must bring the highlight along.
    PaintCounter paints(_tabs->viewport());
    _shared->user.setCurrentRoomId(QStringLiteral("r2"));
    // Has to come before the first faceColor() below, whose grab paints by itself and would hide a
    // missing repaint.
    QTRY_VERIFY(paints.count() > 0);
    QCOMPARE(faceColor(1), focused);
    QVERIFY(faceColor(0) != focused);
    QVERIFY(faceColor(2) != focused);
}

void TestRoomTabs::messagesRepaintOnlyTheirBadge() {
    addRooms();
    // Lets the paints queued by the new tabs run first, so that they are not counted as caused by
    // messages.
    runPassesToTheScreen();
    PaintCounter paints(_tabs->viewport());
    // A flood in the room in focus: the strip shows nothing of it.
    for (int i = 0; i < 3; ++i)
        _shared->pool.addEntry(QStringLiteral("main"), TextMessage({}, "ann", "hi", "09:00", {}));
    // A repaint that was asked for would still be pending here; only after this pass does a count
    // of 0 mean anything.
    runPassesToTheScreen();
    QCOMPARE(paints.count(), 0);
    // Out of focus they count on their tab, as the session counts them: a burst repaints that
    // tab once, and nothing beside it.
    const QImage zero = badgeInside(1);
    PaintCounter recounted(_tabs->viewport());
    // No event loop pass runs inside the loop, so the five changes of the counter can merge into
    // the single paint expected below.
    for (int i = 0; i < 5; ++i) {
        _shared->pool.addEntry(QStringLiteral("r2"), TextMessage({}, "ann", "hi", "09:00", {}));
        _shared->pool.raiseUnread(QStringLiteral("r2"));
    }
    runPassesToTheScreen();
    QCOMPARE(recounted.count(), 1);
    // Bounded from both sides: the painted region stays within the tab and covers at least the
    // badge, whether the strip repaints the whole tab or only the badge.
    QVERIFY(_tabs->tabRect(1).contains(recounted.region().boundingRect()));
    QVERIFY(recounted.region().contains(_tabs->badgeRect(1)));
    QVERIFY(badgeInside(1) != zero);
    // Scrolled sideways, the repaint still lands on the tab.
    _shared->pool.createRoom(QStringLiteral("A fourth room with a long name"),
                             QStringLiteral("r4"));
    // The two long names make the strip wider than its 360 pixels, which gives the scroll bar a
    // range. This last room is tab 4.
    _shared->pool.createRoom(QStringLiteral("A fifth room with a long name"), QStringLiteral("r5"));
    runPassesToTheScreen();
    // tabRect() follows the scrolling. An update that left the offset out would land to the right
    // of the tab and fail the check on the region.
    _tabs->horizontalScrollBar()->setValue(_tabs->horizontalScrollBar()->maximum());
    QVERIFY(_tabs->horizontalScrollBar()->value() > 0);
    runPassesToTheScreen();
    const QImage before = badgeInside(4);
    PaintCounter scrolled(_tabs->viewport());
    _shared->pool.raiseUnread(QStringLiteral("r5"));
    runPassesToTheScreen();
    QCOMPARE(scrolled.count(), 1);
    QVERIFY(_tabs->tabRect(4).contains(scrolled.region().boundingRect()));
    QVERIFY(badgeInside(4) != before);
}

void TestRoomTabs::badgeOnEveryTabButTheDefaultRooms() {
    // The default room has no badge at all, which shows as a null rectangle.
    QVERIFY(_tabs->badgeRect(0).isNull());
    QCOMPARE(faceColor(0), focused);
    addRooms();
    for (int i : {1, 2}) {
        const QRect badge = _tabs->badgeRect(i);
        const QRect face = _tabs->tabRect(i);
        QCOMPARE(badge.top(), face.top() + 1);
        // QRect::right() is the last column inside the rectangle, so two columns of the tab stay
        // free to the right of the badge.
        QCOMPARE(badge.right(), face.right() - 2);
        // With 15 pixels each way, badgeInside() still has 9 by 9 left after cutting 3 from each
        // side.
        QVERIFY(badge.width() >= 15 && badge.height() >= 15);
        // Shown with 0 as well, before any message arrived.
        QCOMPARE(shot().pixelColor(badge.left() + 2, badge.center().y()), badgeRed);
    }
}

void TestRoomTabs::tapFocusesRoomAndResetsCounter() {
    addRooms();
    const QImage zero = badgeInside(1);
    for (int i = 0; i < 3; ++i)
        _shared->pool.raiseUnread(QStringLiteral("r2"));
    const QImage three = badgeInside(1);
    QVERIFY(three != zero);
    // The raised count stays on its own tab. Two badges showing 0 give the same image, so one
    // tab's picture can stand for the other's.
    QCOMPARE(badgeInside(2), zero);

    QSignalSpy focusMoves(&_shared->user, &SignedInUser::focusChanged);
    // Press and release follow each other at once, so this stays a tap and does not grow into a
    // long press.
    QTest::mouseClick(_tabs->viewport(), Qt::LeftButton, {}, _tabs->tabRect(1).center());
    QCOMPARE(_shared->user.currentRoomId(), QStringLiteral("r2"));
    QCOMPARE(tab(1).unreadCount(), 0);
    // The tap moves the focus in one step, without a stop at another room in between.
    QCOMPARE(focusMoves.size(), 1);
    QCOMPARE(faceColor(1), focused);
    QVERIFY(faceColor(0) != focused);
    QCOMPARE(badgeInside(1), zero);
}

void TestRoomTabs::tapOnRoomInFocusChangesNothing() {
    addRooms();
    _shared->pool.focusRoom(QStringLiteral("r2"));
    // The pool counts up even for the room in focus. That leaves a count of 2 here, which a tap
    // handled as a change of room would reset to 0.
    _shared->pool.raiseUnread(QStringLiteral("r2"));
    _shared->pool.raiseUnread(QStringLiteral("r2"));
    QSignalSpy unread(&_shared->pool, &MessagePool::unreadChanged);
    QSignalSpy focusMoves(&_shared->user, &SignedInUser::focusChanged);
    QTest::mouseClick(_tabs->viewport(), Qt::LeftButton, {}, _tabs->tabRect(1).center());
    QCOMPARE(tab(1).unreadCount(), 2);
    QCOMPARE(unread.size(), 0);
    QCOMPARE(focusMoves.size(), 0);
}

void TestRoomTabs::longPressClosesTab_data() {
    // The starting room must not be "main": each row ends there, and the test waits for the signal
    // of that move.
    QTest::addColumn<QString>("focusBefore");
    // The index of the tab before anything closes.
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QStringList>("tabsAfter");
    QTest::newRow("another room while a third is in focus")
        << "r3" << 1 << QStringList{"main", "r3"};
    QTest::newRow("the room in focus") << "r2" << 1 << QStringList{"main", "r3"};
    // A long press on the default room closes nothing but still brings that room into focus, from
    // "r3" to "main".
    QTest::newRow("the default room stays") << "r3" << 0 << QStringList{"main", "r2", "r3"};
}

void TestRoomTabs::longPressClosesTab() {
    QFETCH(QString, focusBefore);
    QFETCH(int, pressed);
    QFETCH(QStringList, tabsAfter);
    addRooms();
    _shared->pool.focusRoom(focusBefore);
    const QPoint where = _tabs->tabRect(pressed).center();

    QSignalSpy focusMoves(&_shared->user, &SignedInUser::focusChanged);
    QTest::mousePress(_tabs->viewport(), Qt::LeftButton, {}, where);
    // The press alone does nothing yet; the room is closed only once it has been held long enough.
    QVERIFY(focusMoves.isEmpty());
    // Runs the event loop with the button still down until the focus moves, for at most the
    // default five seconds.
    QVERIFY(focusMoves.wait());
    QCOMPARE(tabIds(), tabsAfter);
    QCOMPARE(_shared->user.currentRoomId(), QStringLiteral("main"));
    // Strip order and room lookup must agree: "r2" is gone from both, or still in both when the
    // default tab was pressed.
    QCOMPARE(_shared->pool.hasRoom(QStringLiteral("r2")), tabsAfter.contains("r2"));

    // Letting go after the close is no tap, not even on the tab that slid into its place.
    QTest::mouseRelease(_tabs->viewport(), Qt::LeftButton, {}, where);
    QCOMPARE(_shared->user.currentRoomId(), QStringLiteral("main"));
    QCOMPARE(focusMoves.size(), 1);
    QCOMPARE(faceColor(0), focused);
}

void TestRoomTabs::arrowsMoveTheCursorNotTheRoomInFocus() {
    addRooms();
    focusTabs();
    QTest::keyClick(_tabs.get(), Qt::Key_Right);
    // A screen reader finds the tab under the cursor focused, and the room in focus's selected.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(_tabs.get());
    // Accessible children have the same indexes as the tabs, so child 1 is "r2", one step right of
    // "main".
    QVERIFY(list->child(1)->state().focused);
    QVERIFY(!list->child(1)->state().selected);
    QVERIFY(list->child(0)->state().selected);
    QCOMPARE(_shared->user.currentRoomId(), QStringLiteral("main"));
}

void TestRoomTabs::keysCloseTheTabUnderTheCursor_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("tabsAfter");
    const QStringList closed{"main", "r3"};
    // The values are cast because Qt Test wants each one in exactly the type of its column.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << closed;
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << closed;
    QTest::newRow("W alone closes nothing")
        << int(Qt::Key_W) << Qt::KeyboardModifiers() << QStringList{"main", "r2", "r3"};
}

void TestRoomTabs::keysCloseTheTabUnderTheCursor() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, tabsAfter);
    addRooms();
    focusTabs();
    // Moves the cursor to "r2" while "main" keeps the focus, so a close aimed at the room in focus
    // would leave "r2" standing and fail.
    QTest::keyClick(_tabs.get(), Qt::Key_Right);
    QTest::keyClick(_tabs.get(), Qt::Key(key), modifiers);
    QCOMPARE(tabIds(), tabsAfter);
}

void TestRoomTabs::scrollsSideways() {
    for (int i = 0; i < 20; ++i)
        _shared->pool.createRoom(QStringLiteral("Room %1").arg(i), QStringLiteral("x%1").arg(i));
    QScrollBar *bar = _tabs->horizontalScrollBar();
    // The strip takes the new tabs in on the next pass of the event loop.
    QTRY_VERIFY(bar->maximum() > 0);
    // The scroll bar must take no height from the strip: the widget is 50 high and the viewport
    // has to keep that.
    QVERIFY(_tabs->viewport()->height() >= 50);
    // "main" is tab 0 and "x0" to "x19" follow, so the last of the 21 tabs has index 20.
    const int last = 20;
    QVERIFY(_tabs->tabRect(last).left() > _tabs->viewport()->width());

    // One notch of an ordinary vertical wheel: no pixel delta, only an angle of -120 in y. The
    // strip has to turn it into sideways movement.
    QWheelEvent wheel(QPointF(50, 25), _tabs->mapToGlobal(QPointF(50, 25)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(_tabs->viewport(), &wheel);
    QVERIFY(bar->value() > 0);

    bar->setValue(bar->maximum());
    QVERIFY(_tabs->viewport()->rect().contains(_tabs->tabRect(last)));
    // The click goes to the scrolled position, so hitting "x19" shows that taps take the offset
    // into account too.
    QTest::mouseClick(_tabs->viewport(), Qt::LeftButton, {}, _tabs->tabRect(last).center());
    QCOMPARE(_shared->user.currentRoomId(), QStringLiteral("x19"));
}

void TestRoomTabs::poolClearedWithoutNotice() {
    addRooms();
    // Taken while the tab still exists; afterwards the same point lies on empty ground.
    const QPoint where = _tabs->tabRect(1).center();
    // The end of a connection empties the pool after its last notice.
    _shared->pool.setOnline(false);
    _shared->pool.clear();
    // Asked straight after the pool was emptied, with no event loop pass in between, so an answer
    // from remembered tabs would be wrong here.
    QCOMPARE(_tabs->tabAt(where), -1);
    QCOMPARE(shot().pixelColor(where), QColor(Palette::header));
    // A click there must neither reach into the empty pool nor move the focus.
    QTest::mouseClick(_tabs->viewport(), Qt::LeftButton, {}, where);
    QCOMPARE(_shared->user.currentRoomId(), QStringLiteral("main"));
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// here for it to link.
QTEST_MAIN(TestRoomTabs)
#include "tst_roomtabs.moc"

// However long the name, its tab is no wider than a long one's, and the next stays in reach.
void TestRoomTabs::longNamesAreBoundedTabs() {
    _shared->pool.createRoom(QString(1'000, QLatin1Char('m')), QStringLiteral("long"));
    _shared->pool.createRoom(QString(100'000, QLatin1Char('m')), QStringLiteral("huge"));
    _shared->pool.createRoom(QStringLiteral("After"), QStringLiteral("after"));
    // Both names are far past the limit, so their tabs end up with the same width although one
    // name is a hundred times longer.
    QVERIFY(_tabs->tabRect(1).width() <= 240);
    QCOMPARE(_tabs->tabRect(2).width(), _tabs->tabRect(1).width());
    // Compares the gaps between neighbours: the tab after the huge name starts as close to it as
    // that one does to the tab before.
    QCOMPARE(_tabs->tabRect(3).left() - _tabs->tabRect(2).right(),
             _tabs->tabRect(2).left() - _tabs->tabRect(1).right());
}
