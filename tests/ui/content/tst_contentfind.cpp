#include "ui/content/ContentFind.h"
#include "ui/content/ContentPane.h"
#include "ui/content/FindBar.h"
#include "ui/widgets/Palette.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "support/ContentPaneFixture.h"

using namespace chatdesk;

namespace {

TextMessage text(const QString &msg) {
    return textMessage(QStringLiteral("ann"), msg);
}

// The pane above a line edit that stands for the message input, in a window of their own, over
// a pool whose room in focus is "lobby".
struct Pane : ContentPaneFixture {
    ContentPane *content = nullptr;
    QLineEdit *input = nullptr;

    Pane() {
        auto *column = new QVBoxLayout(&window);
        content = new ContentPane(shared, images, launcher, snackbars);
        input = new QLineEdit;
        column->addWidget(content, 1);
        column->addWidget(input);
        window.resize(600, 500);
        window.show();
        window.activateWindow();
        input->setFocus();
        QTRY_VERIFY(input->hasFocus());
    }

    FindBar *bar() const { return content->findBar(); }
    QLineEdit *field() const { return bar()->findChild<QLineEdit *>(); }
    void openAndType(const QString &text) {
        QTest::keyClick(input, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar()->isVisible());
        QTRY_VERIFY(field()->hasFocus());
        QTest::keyClicks(field(), text);
    }
    // Clicks the bar's button that a screen reader knows by `name`.
    void click(const QString &name) {
        for (QToolButton *button : bar()->findChildren<QToolButton *>()) {
            if (button->accessibleName() == name)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    // The colour behind character `position` of text entry `index`, beside its glyph.
    QColor backgroundAt(int index, qsizetype position) const {
        const QRectF box = textRects(content, index, position, 1).first();
        const QPoint at(int(box.left()) + 1, int(box.top()) + 1);
        return content->viewport()->grab().toImage().pixelColor(at);
    }
    // On view and clear of the bar that lies over the top of the view.
    bool onView(int index) const {
        const QRect row = content->entryRect(index);
        const int covered = bar()->geometry().bottom() -
                            content->viewport()->mapTo(bar()->parentWidget(), QPoint()).y();
        return !row.isNull() && row.top() > covered && row.bottom() < content->viewport()->height();
    }
};

// The find on its own, over a bare scroll area, with the room on view chosen by the test.
struct Find : ContentPaneFixture {
    QString roomOnView = QStringLiteral("lobby");
    QAbstractScrollArea *area = new QAbstractScrollArea(&window);
    ContentFind find{*area, [this] {
                         return NumberedRoom(roomOnView, shared.pool.entries(roomOnView),
                                             shared.pool.newestNumber(roomOnView));
                     }};
    QSignalSpy shown{&find, &ContentFind::showWanted};

    Find() {
        shared.pool.createRoom(QStringLiteral("Other"), QStringLiteral("other"));
        add(text(QStringLiteral("cat one")), QStringLiteral("other"));
        add(text(QStringLiteral("cat one")));
        add(text(QStringLiteral("dog")));
        add(text(QStringLiteral("cat two, cat three")));
        window.resize(400, 300);
        area->resize(400, 300);
        window.show();
    }
    void open(const QString &needle) {
        find.open();
        QTest::keyClicks(find.bar()->findChild<QLineEdit *>(), needle);
    }
    quint64 number(int index) const {
        return shared.pool.newestNumber(roomOnView) - quint64(index);
    }
};

enum class Change { Nothing, EntryWithoutMatch, EntryWithMatch, RoomSwitched };

} // namespace

Q_DECLARE_METATYPE(Change)

class TestContentFind : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsAndGoesRound();
    void currentMatchIsDistinct();
    void noMatches();
    void escClosesAndGivesFocusBack();
    void followsRoomSwitches();
    void newEntriesKeepTheCurrentMatch();
    void marksEachMatchOnce();
    void followTellsWhenDrawnMarksMove_data();
    void followTellsWhenDrawnMarksMove();
};

void TestContentFind::countsAndGoesRound() {
    Pane pane;
    pane.add(text(QStringLiteral("an apple a day")));
    for (int i = 0; i < 40; ++i)
        pane.add(text(QStringLiteral("filler %1").arg(i)));
    pane.add(text(QStringLiteral("Apple pie and APPLE juice")));
    pane.add(text(QStringLiteral("no fruit")));
    pane.openAndType(QStringLiteral("aPPle"));
    // Counted from the newest, as the search goes back in time.
    QCOMPARE(pane.bar()->count(), QStringLiteral("1 of 3"));
    QTest::keyClick(pane.field(), Qt::Key_Return);
    QCOMPARE(pane.bar()->count(), QStringLiteral("2 of 3"));
    QTest::keyClick(pane.field(), Qt::Key_Enter);
    QCOMPARE(pane.bar()->count(), QStringLiteral("3 of 3"));
    // The oldest match, far above the view, was brought into it.
    QVERIFY(pane.onView(42));
    QTest::keyClick(pane.field(), Qt::Key_Return);
    QCOMPARE(pane.bar()->count(), QStringLiteral("1 of 3"));
    QVERIFY(pane.onView(1));
    QTest::keyClick(pane.field(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(pane.bar()->count(), QStringLiteral("3 of 3"));
    QVERIFY(pane.onView(42));
    // The buttons go as their names say.
    pane.click(QStringLiteral("Next match"));
    QCOMPARE(pane.bar()->count(), QStringLiteral("1 of 3"));
    pane.click(QStringLiteral("Previous match"));
    QCOMPARE(pane.bar()->count(), QStringLiteral("3 of 3"));
    // The field keeps the focus throughout.
    QVERIFY(pane.field()->hasFocus());
}

void TestContentFind::currentMatchIsDistinct() {
    Pane pane;
    pane.add(text(QStringLiteral("Apple pie and APPLE juice")));
    const QColor plain = pane.backgroundAt(0, 6);
    pane.openAndType(QStringLiteral("apple"));
    QCOMPARE(pane.bar()->count(), QStringLiteral("1 of 2"));
    // "1 of 2" is the last match of the newest message.
    QCOMPARE(pane.backgroundAt(0, 15), QColor::fromRgba(Palette::currentFindMatch));
    QCOMPARE(pane.backgroundAt(0, 1), QColor::fromRgba(Palette::findMatch));
    QCOMPARE(pane.backgroundAt(0, 6), plain);
    QTest::keyClick(pane.field(), Qt::Key_Return);
    QCOMPARE(pane.backgroundAt(0, 1), QColor::fromRgba(Palette::currentFindMatch));
    QCOMPARE(pane.backgroundAt(0, 15), QColor::fromRgba(Palette::findMatch));
    // Closed, the bar leaves nothing marked.
    QTest::keyClick(pane.field(), Qt::Key_Escape);
    QCOMPARE(pane.backgroundAt(0, 1), plain);
}

void TestContentFind::noMatches() {
    Pane pane;
    pane.add(text(QStringLiteral("hello")));
    pane.openAndType(QStringLiteral("bye"));
    QCOMPARE(pane.bar()->count(), QStringLiteral("No matches"));
    // Going on finds nothing and breaks nothing.
    QTest::keyClick(pane.field(), Qt::Key_Return);
    QCOMPARE(pane.bar()->count(), QStringLiteral("No matches"));
    pane.field()->clear();
    QCOMPARE(pane.bar()->count(), QString());
}

void TestContentFind::escClosesAndGivesFocusBack() {
    Pane pane;
    pane.add(text(QStringLiteral("hello")));
    pane.openAndType(QStringLiteral("hel"));
    QTest::keyClick(pane.field(), Qt::Key_Escape);
    QVERIFY(!pane.bar()->isVisible());
    QTRY_VERIFY(pane.input->hasFocus());
    // From the pane itself, the focus goes back to the pane; the bar opens on what it held.
    pane.content->setFocus();
    QTest::keyClick(pane.content, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(pane.field()->hasFocus());
    QCOMPARE(pane.field()->selectedText(), QStringLiteral("hel"));
    QCOMPARE(pane.bar()->count(), QStringLiteral("1 of 1"));
    QTest::keyClick(pane.field(), Qt::Key_Escape);
    QTRY_VERIFY(pane.content->hasFocus());
}

void TestContentFind::followsRoomSwitches() {
    Pane pane;
    MessagePool &pool = pane.shared.pool;
    pool.createRoom(QStringLiteral("Other"), QStringLiteral("other"));
    pane.add(text(QStringLiteral("one cat")));
    for (int i = 0; i < 30; ++i)
        pane.add(text(QStringLiteral("a cat and a cat")), QStringLiteral("other"));
    for (int i = 0; i < 30; ++i)
        pane.add(text(QStringLiteral("filler")), QStringLiteral("other"));
    pane.openAndType(QStringLiteral("cat"));
    QCOMPARE(pane.bar()->count(), QStringLiteral("1 of 1"));
    pool.focusRoom(QStringLiteral("other"));
    QTRY_COMPARE(pane.bar()->count(), QStringLiteral("1 of 60"));
    QVERIFY(pane.onView(30));
    QTest::keyClick(pane.field(), Qt::Key_Return);
    QCOMPARE(pane.bar()->count(), QStringLiteral("2 of 60"));
    pool.focusRoom(QStringLiteral("lobby"));
    QTRY_COMPARE(pane.bar()->count(), QStringLiteral("1 of 1"));
}

void TestContentFind::newEntriesKeepTheCurrentMatch() {
    Pane pane;
    pane.add(text(QStringLiteral("cat one")));
    pane.add(text(QStringLiteral("cat two")));
    pane.openAndType(QStringLiteral("cat"));
    QTest::keyClick(pane.field(), Qt::Key_Return);
    QCOMPARE(pane.bar()->count(), QStringLiteral("2 of 2"));
    pane.add(text(QStringLiteral("cat three")));
    // Still on "cat one", now the third from the newest.
    QTRY_COMPARE(pane.bar()->count(), QStringLiteral("3 of 3"));
    QCOMPARE(pane.backgroundAt(2, 0), QColor::fromRgba(Palette::currentFindMatch));
}

// The pane paints what marksOf says: each match of the room on view, the current one told apart,
// nothing once the bar is closed or in another room.
void TestContentFind::marksEachMatchOnce() {
    Find f;
    f.open(QStringLiteral("CAT"));
    QCOMPARE(f.find.bar()->count(), QStringLiteral("1 of 3"));
    const QString lobby = QStringLiteral("lobby");
    const QList<ContentFind::Mark> newest = f.find.marksOf(lobby, f.number(0));
    QCOMPARE(newest.size(), 2);
    QCOMPARE(newest[0].start, 0);
    QCOMPARE(newest[1].start, 9);
    QCOMPARE(newest[1].length, 3);
    // "1 of 3" is the last match of the newest message.
    QVERIFY(!newest[0].current);
    QVERIFY(newest[1].current);
    QVERIFY(f.find.marksOf(lobby, f.number(1)).isEmpty());
    QCOMPARE(f.find.marksOf(lobby, f.number(2)).size(), 1);
    QVERIFY(f.find.marksOf(QStringLiteral("other"), 1).isEmpty());
    QCOMPARE(f.shown.size(), 3);
    QCOMPARE(f.shown.last().first().toULongLong(), f.number(0));
    QTest::keyClick(f.find.bar()->findChild<QLineEdit *>(), Qt::Key_Escape);
    QVERIFY(f.find.marksOf(lobby, f.number(0)).isEmpty());
}

void TestContentFind::followTellsWhenDrawnMarksMove_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("shows");
    QTest::newRow("nothing") << Change::Nothing << false << "2 of 3" << false;
    QTest::newRow("an entry without a match")
        << Change::EntryWithoutMatch << false << "2 of 3" << false;
    // The current match stays; the new one is marked in the new entry alone.
    QTest::newRow("an entry with a match") << Change::EntryWithMatch << false << "3 of 4" << false;
    QTest::newRow("another room") << Change::RoomSwitched << true << "1 of 1" << true;
}

// What the view drew stays right when only new entries came, whatever they hold: then the pane
// may move what it drew instead of painting it all.
void TestContentFind::followTellsWhenDrawnMarksMove() {
    QFETCH(Change, change);
    QFETCH(bool, moved);
    QFETCH(QString, count);
    QFETCH(bool, shows);
    Find f;
    f.open(QStringLiteral("cat"));
    QTest::keyClick(f.find.bar()->findChild<QLineEdit *>(), Qt::Key_Return);
    QCOMPARE(f.find.bar()->count(), QStringLiteral("2 of 3"));
    f.shown.clear();
    switch (change) {
    case Change::Nothing:
        break;
    case Change::EntryWithoutMatch:
        f.add(text(QStringLiteral("bird")));
        break;
    case Change::EntryWithMatch:
        f.add(text(QStringLiteral("cat four")));
        break;
    case Change::RoomSwitched:
        f.roomOnView = QStringLiteral("other");
        break;
    }
    QCOMPARE(f.find.follow(), moved);
    QCOMPARE(f.find.bar()->count(), count);
    QCOMPARE(!f.shown.isEmpty(), shows);
    f.find.bar()->hide();
    QVERIFY(!f.find.follow());
}

QTEST_MAIN(TestContentFind)
#include "tst_contentfind.moc"
