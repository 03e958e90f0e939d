/*
 * Tests the keyboard, mouse and focus behaviour of the painted list through a small subclass of
 * ten fixed rows. Key and mouse events go to the widget; the base class works out the row through
 * the subclass's overrides and calls back to press it, long-press it or scroll to it, which the
 * subclass records. The current row is remembered by its key and not its number, with -1 standing
 * for none.
 */
#include "ui/lists/PaintedList.h"

#include <QAccessibleActionInterface>
#include <QTest>

using namespace chatdesk;

namespace {

// Ten rows, "r0" to "r9", each 20 pixels high; what was pressed and scrolled to is recorded.
class TenRows : public PaintedList {
    Q_OBJECT
public:
    explicit TenRows(Qt::Orientation orientation)
        : PaintedList(orientation, QAccessible::List, QAccessible::ListItem) {}

    int itemCount() override { return int(rows.size()); }
    QString itemKey(int row) override { return rows.at(row); }
    // A key that is not there gives -1, the same value that stands for no row.
    int rowOfKey(const QString &key) override { return int(rows.indexOf(key)); }
    QString itemName(int row) override { return rows.at(row); }
    QString itemDescription(int) override { return {}; }
    // Row n covers 20n to 20n + 19, so the points used below lie on these rows: y 45 on row 2, y
    // 65 on row 3, y 105 on row 5.
    QRect itemRect(int row) override { return QRect(0, 20 * row, 100, 20); }
    QStringList itemActions(int) override { return {QAccessibleActionInterface::pressAction()}; }
    void doItemAction(int row, const QString &) override { pressed << row; }

    // Open to the tests, which change it without telling the list, so the list has to ask again
    // for what it needs to know.
    QStringList rows{"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"};
    QList<int> pressed;
    QList<int> longPressed;
    QList<int> scrolledTo;

protected:
    void scrollToRow(int row) override { scrolledTo << row; }
    // A page moves by three rows: from 4 down to 7, and from 1 up to -2, which is held at 0.
    int pageRows() override { return 3; }
    void longPressRow(int row) override { longPressed << row; }
};

} // namespace

class TestPaintedList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // `from` is the row to start on, -1 for none. Rows that expect `to` equal to `from` are keys
    // without effect, either at an end of the list or across its direction.
    void keysMoveAlongTheList_data() {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        const Qt::Orientation down = Qt::Vertical;
        const Qt::Orientation across = Qt::Horizontal;
        QTest::newRow("down") << down << 4 << int(Qt::Key_Down) << 5;
        QTest::newRow("up") << down << 4 << int(Qt::Key_Up) << 3;
        QTest::newRow("up at the top stays") << down << 0 << int(Qt::Key_Up) << 0;
        QTest::newRow("down at the bottom stays") << down << 9 << int(Qt::Key_Down) << 9;
        QTest::newRow("page down") << down << 4 << int(Qt::Key_PageDown) << 7;
        QTest::newRow("page up past the top") << down << 1 << int(Qt::Key_PageUp) << 0;
        QTest::newRow("home") << down << 4 << int(Qt::Key_Home) << 0;
        QTest::newRow("end") << down << 4 << int(Qt::Key_End) << 9;
        QTest::newRow("from no row, a step lands on the last")
            << down << -1 << int(Qt::Key_Up) << 9;
        QTest::newRow("from no row, home") << down << -1 << int(Qt::Key_Home) << 0;
        QTest::newRow("sideways keys leave a column") << down << 4 << int(Qt::Key_Right) << 4;
        QTest::newRow("right") << across << 4 << int(Qt::Key_Right) << 5;
        QTest::newRow("left") << across << 4 << int(Qt::Key_Left) << 3;
        QTest::newRow("up and down leave a row of tabs") << across << 4 << int(Qt::Key_Down) << 4;
        QTest::newRow("pages leave a row of tabs") << across << 4 << int(Qt::Key_PageDown) << 4;
        QTest::newRow("end of a row of tabs") << across << 4 << int(Qt::Key_End) << 9;
    }
    void keysMoveAlongTheList() {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        TenRows list(orientation);
        // With -1 the list is left as constructed, which the next check shows to be on no row.
        if (from >= 0)
            list.setCurrentRow(from, false);
        QCOMPARE(list.currentRow(), from);
        QTest::keyClick(&list, Qt::Key(key));
        QCOMPARE(list.currentRow(), to);
        // Where the row moved, the last scroll must have gone to it; a key that changes nothing is
        // not checked for scrolling.
        if (to != from)
            QCOMPARE(list.scrolledTo.value(list.scrolledTo.size() - 1), to);
    }

    // The keyboard's row is its key: rows that come before it move it along with its row, and
    // once its row is gone it is on none.
    void theRowStaysWithItsKey() {
        TenRows list(Qt::Vertical);
        list.setCurrentRow(4);
        list.rows.prepend("new");
        // The list was on "r4", which the new first row pushes from 4 to 5. Removing row 5 then
        // takes "r4" itself away.
        QCOMPARE(list.currentRow(), 5);
        list.rows.removeAt(5);
        QCOMPARE(list.currentRow(), -1);
    }

    void enterAndSpacePressTheRow_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("enter") << int(Qt::Key_Enter);
        QTest::newRow("space") << int(Qt::Key_Space);
    }
    void enterAndSpacePressTheRow() {
        QFETCH(int, key);
        TenRows list(Qt::Vertical);
        // First with no current row, where the key must do nothing; then on row 2, where it
        // presses exactly once.
        QTest::keyClick(&list, Qt::Key(key));
        QCOMPARE(list.pressed, QList<int>());
        list.setCurrentRow(2);
        QTest::keyClick(&list, Qt::Key(key));
        QCOMPARE(list.pressed, QList<int>{2});
    }

    // A release on the row pressed presses it; anywhere else, or after the pointer moved away
    // meanwhile, it does nothing.
    void aTapPressesTheRow_data() {
        // The press is at y 45, on row 2. Moving one pixel sideways still counts as a tap, while
        // moving 60 pixels down ends it, even though the release is back on the row.
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<QPoint>("movedTo");
        QTest::addColumn<QList<int>>("pressed");
        QTest::newRow("on the row") << QPoint(50, 45) << QPoint(51, 45) << QList<int>{2};
        QTest::newRow("on another row") << QPoint(50, 65) << QPoint(50, 45) << QList<int>();
        QTest::newRow("moved away and back") << QPoint(50, 45) << QPoint(50, 105) << QList<int>();
    }
    void aTapPressesTheRow() {
        QFETCH(QPoint, release);
        QFETCH(QPoint, movedTo);
        QFETCH(QList<int>, pressed);
        TenRows list(Qt::Vertical);
        list.resize(100, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, QPoint(50, 45));
        QTest::mouseMove(list.viewport(), movedTo);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, release);
        QCOMPARE(list.pressed, pressed);
        // A quick tap, whatever becomes of it, must not count as a long press.
        QCOMPARE(list.longPressed, QList<int>());
    }

    void holdingAPressLongPressesTheRow() {
        TenRows list(Qt::Vertical);
        list.resize(100, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, QPoint(50, 65));
        // The button stays down while this waits, which gives the hold time to run out; y 65 is on
        // row 3.
        QTRY_COMPARE(list.longPressed, QList<int>{3});
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, QPoint(50, 65));
        // The release that ends a long press lands on the same row, but must not press it as a tap
        // would.
        QCOMPARE(list.pressed, QList<int>());
    }

    // Coming to the list by the keyboard lands on the last row when it was on none, and scrolls
    // to it; a click leaves the view where it is.
    void theKeyboardArrivesOnTheLastRow_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("tab") << int(Qt::TabFocusReason) << true;
        QTest::newRow("click") << int(Qt::MouseFocusReason) << false;
    }
    void theKeyboardArrivesOnTheLastRow() {
        QFETCH(int, reason);
        QFETCH(bool, scrolls);
        QWidget window;
        auto *elsewhere = new QWidget(&window);
        elsewhere->setFocusPolicy(Qt::StrongFocus);
        auto *list = new TenRows(Qt::Vertical);
        // Joined to the window before that is shown, so that it is shown along with it.
        list->setParent(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Focus is first put on another widget, so that the list receives it afresh with the
        // reason under test and is still on no row until then.
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        QCOMPARE(list->currentRow(), -1);
        list->setFocus(Qt::FocusReason(reason));
        QTRY_VERIFY(list->hasFocus());
        // Either way of arriving picks the last row; the reason decides just whether the view
        // scrolls to it.
        QCOMPARE(list->currentRow(), 9);
        QCOMPARE(list->scrolledTo, scrolls ? QList<int>{9} : QList<int>());
        // Back again, it stays on the row it was on.
        list->setCurrentRow(3, false);
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        list->setFocus(Qt::FocusReason(reason));
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(list->currentRow(), 3);
    }
};

QTEST_MAIN(TestPaintedList)
#include "tst_paintedlist.moc"
