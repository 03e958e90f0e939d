#include "core/SignedInUser.h"
#include "ui/content/EntryHeights.h"
#include "ui/content/EntryNotice.h"
#include "ui/content/EntryPainter.h"
#include "ui/content/RowsOnView.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/AvatarPainter.h"

#include <QTemporaryDir>
#include <QTest>

using namespace chatdesk;

namespace {

constexpr quint64 newestNumber = 30;
constexpr int viewWidth = 400;

// Ten join notices, numbered 21 to 30, each a row of EntryNotice::height.
struct Room {
    QTemporaryDir disk;
    ImageCache images{disk.path()};
    AvatarPainter avatars{images};
    SignedInUser user;
    EntryPainter painter{avatars, user};
    EntryHeights heights{painter};
    RoomEntries entries;
    NumberedRoom room{QStringLiteral("lobby"), entries, newestNumber};

    Room() {
        for (int i = 0; i < 10; ++i)
            entries.push_front(
                ServerNotice(QStringLiteral("n%1").arg(i), QStringLiteral("join"), QString()));
        heights.follow(room.id(), entries, newestNumber, viewWidth);
    }
    RowsOnView rows(int viewHeight, int offset) {
        return RowsOnView(room, heights, painter, QSize(viewWidth, viewHeight), offset);
    }
};

constexpr int row = EntryNotice::height;

} // namespace

class TestRowsOnView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placesWhatIsOnView_data();
    void placesWhatIsOnView();
    void dragReachesPastTheRows();
};

void TestRowsOnView::placesWhatIsOnView_data() {
    QTest::addColumn<int>("viewHeight");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QList<quint64>>("numbers");
    QTest::addColumn<int>("newestTop");
    QTest::newRow("at the newest end") << 2 * row << 0 << QList<quint64>{30, 29} << row;
    QTest::newRow("half a row either side")
        << 2 * row << row / 2 << QList<quint64>{30, 29, 28} << row + row / 2;
    QTest::newRow("scrolled up two rows")
        << 2 * row << 2 * row << QList<quint64>{28, 27} << 3 * row;
    // Higher than the room: the oldest entry's top lies below the top edge.
    QTest::newRow("room shorter than the view")
        << 12 * row << 0 << QList<quint64>{30, 29, 28, 27, 26, 25, 24, 23, 22, 21} << 11 * row;
    QTest::newRow("scrolled past the oldest") << 2 * row << 10 * row << QList<quint64>{} << 0;
}

void TestRowsOnView::placesWhatIsOnView() {
    QFETCH(int, viewHeight);
    QFETCH(int, offset);
    QFETCH(QList<quint64>, numbers);
    QFETCH(int, newestTop);
    Room room;
    const RowsOnView view = room.rows(viewHeight, offset);
    QList<quint64> placed;
    for (const RowsOnView::Row &row : view.rows()) {
        placed.append(row.number);
        QCOMPARE(room.room.numberAt(row.index), row.number);
    }
    QCOMPARE(placed, numbers);
    if (numbers.isEmpty())
        return;
    const RowsOnView::Row &newest = view.rows().front();
    // The newest on view: its own top, or where it would lie below the bottom edge.
    const int newestNumberOnView = int(newestNumber - numbers.first());
    QCOMPARE(newest.top + newestNumberOnView * row, newestTop);
    QCOMPARE(view.at(QPoint(10, newest.top))->number, newest.number);
    // A row holds its top line, not the one above it, which is the next older entry's.
    if (view.rows().size() > 1)
        QCOMPARE(view.at(QPoint(10, newest.top - 1))->number, newest.number - 1);
}

// A drag above every row reaches the start of the topmost entry, below them the end of the
// newest; on an entry without text, the half it is on.
void TestRowsOnView::dragReachesPastTheRows() {
    Room room;
    RowsOnView view = room.rows(12 * row, 0);
    QCOMPARE(view.textPointAt(QPoint(10, 0)), (TextSelection::Point{21, 0}));
    QCOMPARE(view.textPointAt(QPoint(10, 2 * row + 5)), (TextSelection::Point{21, 0}));
    QCOMPARE(view.textPointAt(QPoint(10, 2 * row + row - 5)), (TextSelection::Point{21, 1}));
    QCOMPARE(view.textPointAt(QPoint(10, 11 * row + 2)), (TextSelection::Point{30, 0}));
    RowsOnView scrolled = room.rows(2 * row, 0);
    QCOMPARE(scrolled.textPointAt(QPoint(10, 5 * row)), (TextSelection::Point{30, 1}));
    QVERIFY(!scrolled.onText(QPoint(10, 10)));
    QVERIFY(!room.rows(2 * row, 10 * row).textPointAt(QPoint(10, 10)));
}

QTEST_MAIN(TestRowsOnView)
#include "tst_rowsonview.moc"
