#include "ui/lists/PaintedItems.h"
#include "ui/lists/PaintedListAccessible.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QTest>

#include "support/WithoutTypeInfo.h"

using namespace chatdesk;

namespace {

// Two rows, "first" and "second", the second current.
class RowsBase : public QAbstractScrollArea, public PaintedItems {
public:
    QAccessible::Role listRole() override { return QAccessible::List; }
    QAccessible::Role itemRole() override { return QAccessible::ListItem; }
    int itemCount() override { return int(rows.size()); }
    QString itemKey(int row) override { return rows.at(row); }
    int rowOfKey(const QString &key) override { return int(rows.indexOf(key)); }
    QString itemName(int row) override { return rows.at(row); }
    QString itemDescription(int) override { return {}; }
    QRect itemRect(int row) override { return QRect(0, 20 * row, 100, 20); }
    int currentRow() override { return 1; }
    QStringList itemActions(int) override { return {}; }
    void doItemAction(int, const QString &) override {}

    QStringList rows{QStringLiteral("first"), QStringLiteral("second")};
};

} // namespace

// A list of another library's that paints its rows the same way: not ours to speak for.
class ForeignRows : public RowsBase {
    Q_OBJECT
    Q_INTERFACES(chatdesk::PaintedItems)
};

namespace chatdesk {

// One of ours.
class TwoRows : public RowsBase {
    Q_OBJECT
    Q_INTERFACES(chatdesk::PaintedItems)
};

} // namespace chatdesk

class TestPaintedListAccessible : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { PaintedListAccessible::install(); }

    // The factory is asked about every object that a screen reader or a widget reaches: Qt
    // WebEngine's view asks about its own objects as it takes the focus. Asking crashed.
    void objectsWithoutTypeInformationAreLeftToQt() {
        const auto object = makeObjectWithoutTypeInfo();
        QCOMPARE(QAccessible::queryAccessibleInterface(object.get()), nullptr);
    }

    // Only our own classes are asked for their rows: others are left to Qt.
    void otherLibrariesClassesAreLeftToQt() {
        ForeignRows rows;
        QVERIFY(
            !dynamic_cast<PaintedListAccessible *>(QAccessible::queryAccessibleInterface(&rows)));
    }

    void paintedRowsAreTheListsChildren() {
        TwoRows rows;
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&rows);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 2);
        QAccessibleInterface *second = list->child(1);
        QCOMPARE(second->text(QAccessible::Name), QStringLiteral("second"));
        QCOMPARE(list->indexOfChild(second), 1);
        QCOMPARE(list->indexOfChild(list), -1);
        rows.rows.removeFirst();
        QCOMPARE(list->indexOfChild(second), 0);
    }
};

QTEST_MAIN(TestPaintedListAccessible)
#include "tst_paintedlistaccessible.moc"
