/*
 * Fills a pane with one room of mixed entries, drives it with mouse, keys and context menu events,
 * and checks what reaches the clipboard, the link launcher and the input text. Entries are
 * addressed by index, counted from the newest as 0, so one added later shifts the rest up. Inside
 * an entry a place is a character position, which textPoint() turns into a pixel for the mouse.
 * Every case makes its own Pane, but the clipboard is shared by them all, which is why the
 * constructor empties it.
 */
#include "ui/content/ContentPane.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "support/ContentPaneFixture.h"

using namespace chatdesk;

namespace {

TextMessage text(const QString &nickname, const QString &msg, bool hyperlink = false) {
    return textMessage(nickname, msg, hyperlink);
}

// The pane in a window of its own, over a pool whose room in focus is "lobby", which holds, from
// the oldest: the welcome notice and then the entries of every kind below (index 0 the newest).
struct Pane : ContentPaneFixture {
    // A child of the fixture's window, which deletes it.
    ContentPane *content = nullptr;

    Pane() {
        // The entries go in before the pane exists, so it finds them in the pool when it is made.
        // The numbers at the right hold until a case adds more.
        add(text(QStringLiteral("ann"), QStringLiteral("hello world")));             // 6
        add(ServerNotice(QStringLiteral("bob"), QStringLiteral("join"), QString())); // 5
        add(PictureEntry(Sender(QString(), QStringLiteral("bob")), QStringLiteral("http://x/p.png"),
                         QStringLiteral("09:00"))); // 4
        add(YouTubeEntry(Sender(QString(), QStringLiteral("eve")), QStringLiteral("dQw4w9WgXcQ"),
                         QStringLiteral("09:00"))); // 3
        add(text(QStringLiteral("cy"),
                 QStringLiteral("see https://a.org/x. or http://b.org"))); // 2
        // The line break counts as one character, so "two" runs from position 4 to 7.
        add(text(QStringLiteral("cy"), QStringLiteral("one\ntwo")));       // 1
        add(text(QStringLiteral("di"), QStringLiteral("last words")));     // 0
        content = new ContentPane(shared, images, launcher, snackbars, &window);
        window.resize(600, 700);
        content->setGeometry(window.rect());
        window.show();
        QGuiApplication::clipboard()->clear();
    }

    // Mouse and context menu events go here, as in any Qt scroll area, while keys are sent to the
    // pane itself.
    QWidget *view() const { return content->viewport(); }

    // Where character `position` of text entry `index` begins on the view (its end past the
    // last character).
    QPoint textPoint(int index, qsizetype position) const {
        // Past the end there is no character to measure, so the last one's right edge is used. In
        // "hello world", 6 gives a point just inside the "w" and 11 one just beyond the "d". The
        // entry must show at least one character.
        const bool end = position == shownLength(index);
        const QRectF character =
            textRects(content, index, end ? position - 1 : position, 1).first();
        return QPointF(end ? character.right() + 2 : character.left() + 1, character.center().y())
            .toPoint();
    }
    // Goes by the midpoint, so the pane sees the pointer under way with the button down before it
    // reaches the end.
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(view(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view(), (from + to) / 2);
        QTest::mouseMove(view(), to);
        QTest::mouseRelease(view(), Qt::LeftButton, {}, to);
    }
    // A QTest press goes straight to the widget, without the context menu event a press from the
    // window system would bring, so that event is sent here. sendEvent() returns when it has been
    // handled, so the pane must open its menu without blocking.
    void rightClick(QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view()->mapToGlobal(at));
        QApplication::sendEvent(view(), &event);
    }
    // The menu on show; one closed a moment ago may not be gone yet.
    QMenu *menu() const {
        for (QMenu *menu : content->findChildren<QMenu *>()) {
            if (menu->isVisible())
                return menu;
        }
        return nullptr;
    }
    // Needs a menu on show, as menu() may return null. Hidden actions are left out, so the result
    // is what a user would read, in menu order.
    QStringList menuItems() const {
        QStringList items;
        for (const QAction *action : menu()->actions()) {
            if (action->isVisible())
                items.append(action->text());
        }
        return items;
    }
    // Triggering an action from code does not close its menu, so it is closed here, ready for the
    // next right click.
    void choose(const QString &item) {
        for (QAction *action : menu()->actions()) {
            if (action->text() == item && action->isVisible()) {
                action->trigger();
                menu()->close();
                return;
            }
        }
        // Returns from this method only: the case is marked as failed but goes on after the call.
        QFAIL(qPrintable("no menu item " + item));
    }
};

} // namespace

class TestContentCopy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dragSelectsAndCtrlCCopies_data();
    void dragSelectsAndCtrlCCopies();
    void selectionIsDrawnHighlighted();
    void clickAfterSelectionStillTaps();
    void pointerTellsWhatIsUnder();
    void ctrlCWithoutSelectionCopiesTheEntry();
    void doubleClickSelectsWord();
    void primarySelection();
    void menuItemsPerEntry_data();
    void menuItemsPerEntry();
    void menuItemsAct();
    void keyboardOpensTheSameMenu();
};

void TestContentCopy::dragSelectsAndCtrlCCopies_data() {
    QTest::addColumn<int>("fromIndex");
    QTest::addColumn<int>("fromPosition");
    QTest::addColumn<int>("toIndex");
    QTest::addColumn<int>("toPosition");
    QTest::addColumn<QString>("copied");
    // Positions stand between characters: from 6 to 11 in "hello world" is "world".
    QTest::newRow("within one entry") << 6 << 6 << 6 << 11 << "world";
    QTest::newRow("backwards within one entry") << 6 << 11 << 6 << 6 << "world";
    QTest::newRow("second line of a message") << 1 << 4 << 1 << 7 << "two";
    QTest::newRow("over a line break") << 1 << 0 << 1 << 7 << "one\ntwo";
    // Text from more than one entry gets its sender's name in front of each part; text from a
    // single entry stays bare.
    QTest::newRow("two entries") << 1 << 4 << 0 << 4 << "cy: two\ndi: last";
    QTest::newRow("two entries, dragged upwards") << 0 << 4 << 1 << 4 << "cy: two\ndi: last";
    // Position 7 is the end of "one\ntwo", so nothing of that entry is selected and the rest is
    // copied as from a single entry, with no name.
    QTest::newRow("from the end of one entry") << 1 << 7 << 0 << 4 << "last";
    // Only the first and last entries are cut. The notice between them gives its sentence, and the
    // picture and the video give their addresses.
    QTest::newRow("across every kind")
        << 6 << 6 << 2 << 3
        << "ann: world\nbob has join the room..\nbob: http://x/p.png\n"
           "eve: https://www.youtube.com/watch?v=dQw4w9WgXcQ\ncy: see";
}

void TestContentCopy::dragSelectsAndCtrlCCopies() {
    QFETCH(int, fromIndex);
    QFETCH(int, fromPosition);
    QFETCH(int, toIndex);
    QFETCH(int, toPosition);
    QFETCH(QString, copied);
    Pane pane;
    pane.drag(pane.textPoint(fromIndex, fromPosition), pane.textPoint(toIndex, toPosition));
    QCOMPARE(pane.content->selectedText(), copied);
    QTest::keyClick(pane.content, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    // A drag is no tap: what it began on did nothing.
    QVERIFY(pane.launcher.asked.isEmpty());
    QVERIFY(pane.shared.input.text().isEmpty());
}

void TestContentCopy::selectionIsDrawnHighlighted() {
    Pane pane;
    const QColor highlight = pane.content->palette().color(QPalette::Highlight);
    // Position 8 lies within "world" (6 to 11) and position 1 within "hello", so one drag tests
    // both a marked and an unmarked place.
    const QPoint inWorld = pane.textPoint(6, 8);
    const QPoint inHello = pane.textPoint(6, 1);
    const auto isHighlighted = [&](const QImage &shown, QPoint point) {
        // Glyphs cover part of a character's box; its background shows beside them.
        for (int dx = -2; dx <= 2; ++dx) {
            if (shown.pixelColor(point + QPoint(dx, -5)) == highlight)
                return true;
        }
        return false;
    };
    // Shows that the probe finds no highlight before the drag, so the hit after it means
    // something.
    QVERIFY(!isHighlighted(pane.view()->grab().toImage(), inWorld));
    pane.drag(pane.textPoint(6, 6), pane.textPoint(6, 11));
    const QImage shown = pane.view()->grab().toImage();
    QVERIFY(isHighlighted(shown, inWorld));
    QVERIFY(!isHighlighted(shown, inHello));
    // A picture inside a selection across entries is tinted whole.
    const QPoint picture = pane.content->entryRect(4).bottomRight() - QPoint(40, 5);
    // Taken while the selection is still within entry 6. The next drag runs from 6 to 2 and so
    // passes over the picture at 4; a change of colour is enough, whatever the tint.
    const QColor before = pane.view()->grab().toImage().pixelColor(picture);
    pane.drag(pane.textPoint(6, 6), pane.textPoint(2, 3));
    QVERIFY(pane.view()->grab().toImage().pixelColor(picture) != before);
}

void TestContentCopy::clickAfterSelectionStillTaps() {
    Pane pane;
    pane.drag(pane.textPoint(6, 6), pane.textPoint(6, 11));
    const QList<QRect> nickname = pane.content->targetRects(0, EntryTarget::Nickname);
    QTest::mouseClick(pane.view(), Qt::LeftButton, {}, nickname.first().center());
    QCOMPARE(pane.shared.input.text(), QStringLiteral("@di, "));
    // The click ended the selection.
    QVERIFY(pane.content->selectedText().isEmpty());
    // A press and release closer than a drag's distance is a tap too.
    const QPoint link = pane.content->targetRects(2, EntryTarget::Link).first().center();
    QTest::mousePress(pane.view(), Qt::LeftButton, {}, link);
    QTest::mouseMove(pane.view(), link + QPoint(1, 0));
    QTest::mouseRelease(pane.view(), Qt::LeftButton, {}, link + QPoint(1, 0));
    // The full stop that follows the address in the message is not part of the link.
    QCOMPARE(pane.launcher.launched, QList<QUrl>({QUrl(QStringLiteral("https://a.org/x"))}));
    QVERIFY(pane.content->selectedText().isEmpty());
}

void TestContentCopy::pointerTellsWhatIsUnder() {
    Pane pane;
    // No button is down, so the pane picks the shape from the place alone.
    const auto shapeAt = [&](QPoint point) {
        QTest::mouseMove(pane.view(), point);
        return pane.view()->cursor().shape();
    };
    QCOMPARE(shapeAt(pane.content->targetRects(2, EntryTarget::Link).first().center()),
             Qt::PointingHandCursor);
    QCOMPARE(shapeAt(pane.content->targetRects(2, EntryTarget::Nickname).first().center()),
             Qt::PointingHandCursor);
    QCOMPARE(shapeAt(pane.textPoint(2, 1)), Qt::IBeamCursor);
    QCOMPARE(shapeAt(pane.content->entryRect(2).topLeft() + QPoint(20, 20)), Qt::ArrowCursor);
    // Over a notice the pointer stays an arrow, although a drag across entries does copy the
    // notice's text.
    QCOMPARE(shapeAt(pane.content->entryRect(5).center()), Qt::ArrowCursor);
}

void TestContentCopy::ctrlCWithoutSelectionCopiesTheEntry() {
    Pane pane;
    pane.content->setFocus();
    // This selects the entry for the keyboard and marks no text. Ctrl+C then takes the whole
    // message, without the sender's name.
    pane.content->selectIndex(1);
    QTest::keyClick(pane.content, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one\ntwo"));
}

void TestContentCopy::doubleClickSelectsWord() {
    Pane pane;
    // Position 8 is in the middle of "world"; the selection has to grow both ways, to 6 and to 11.
    QTest::mouseDClick(pane.view(), Qt::LeftButton, {}, pane.textPoint(6, 8));
    QCOMPARE(pane.content->selectedText(), QStringLiteral("world"));
}

void TestContentCopy::primarySelection() {
    if (!QGuiApplication::clipboard()->supportsSelection())
        QSKIP("The platform has no primary selection; the X11 run of this test has one.");
    Pane pane;
    pane.drag(pane.textPoint(1, 4), pane.textPoint(0, 4));
    // The drag alone fills this selection, with no key pressed.
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection),
             QStringLiteral("cy: two\ndi: last"));
    // Only Ctrl+C fills the clipboard.
    QVERIFY(QGuiApplication::clipboard()->text(QClipboard::Clipboard).isEmpty());
}

void TestContentCopy::menuItemsPerEntry_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("items");
    // Compared in order as well, so moving a menu item means changing these lists.
    const QStringList message{"Copy text", "Reply"};
    const QStringList withLink{"Open link", "Copy text", "Copy link address", "Reply"};
    const QStringList media{"Open", "Copy link address", "Reply"};
    QTest::newRow("message") << 0 << message;
    QTest::newRow("message with addresses") << 2 << withLink;
    QTest::newRow("YouTube") << 3 << media;
    QTest::newRow("picture") << 4 << media;
    // A notice can be copied but offers no reply.
    QTest::newRow("notice") << 5 << QStringList{"Copy text"};
}

void TestContentCopy::menuItemsPerEntry() {
    QFETCH(int, index);
    QFETCH(QStringList, items);
    Pane pane;
    pane.rightClick(pane.content->entryRect(index).center());
    // The menu may take a moment to show, and menuItems() needs it there.
    QTRY_VERIFY(pane.menu());
    QCOMPARE(pane.menuItems(), items);
    // The entry clicked becomes the keyboard's too.
    QCOMPARE(pane.content->selectedIndex(), index);
}

void TestContentCopy::menuItemsAct() {
    Pane pane;
    // Two more entries shift the others by two: gus is 0, fay is 1, and the message with two
    // addresses goes from 2 to 4.
    pane.add(text(QStringLiteral("fay"), QStringLiteral("https://c.org/page"), true));
    pane.add(AudioClipEntry(Sender(QString(), QStringLiteral("gus")),
                            QStringLiteral("http://x/a.mp3"), QStringLiteral("09:00")));
    // Gathers what "Open" on a media entry asks for; links go to the launcher instead.
    QList<ChatEntry> pages;
    connect(pane.content, &ContentPane::mediaRequested, pane.content,
            [&](const ChatEntry &entry) { pages.append(entry); });
    QClipboard *clipboard = QGuiApplication::clipboard();

    // A message's second address, where the pointer is, rather than its first.
    const QList<QRect> links = pane.content->targetRects(4, EntryTarget::Link);
    QCOMPARE(links.size(), 2);
    pane.rightClick(links.last().center());
    pane.choose(QStringLiteral("Copy link address"));
    QCOMPARE(clipboard->text(), QStringLiteral("http://b.org"));
    pane.rightClick(links.last().center());
    pane.choose(QStringLiteral("Open link"));
    QCOMPARE(pane.launcher.launched, QList<QUrl>({QUrl(QStringLiteral("http://b.org"))}));

    pane.rightClick(pane.content->entryRect(1).center());
    pane.choose(QStringLiteral("Copy text"));
    QCOMPARE(clipboard->text(), QStringLiteral("https://c.org/page"));
    pane.rightClick(pane.content->entryRect(1).center());
    pane.choose(QStringLiteral("Open link"));
    QCOMPARE(pane.launcher.launched.last(), QUrl(QStringLiteral("https://c.org/page")));

    pane.rightClick(pane.content->entryRect(0).center());
    pane.choose(QStringLiteral("Copy link address"));
    QCOMPARE(clipboard->text(), QStringLiteral("http://x/a.mp3"));
    pane.rightClick(pane.content->entryRect(0).center());
    pane.choose(QStringLiteral("Open"));
    QCOMPARE(pages.size(), 1);
    QCOMPARE(std::get<AudioClipEntry>(pages.first()).source(), QStringLiteral("http://x/a.mp3"));

    pane.rightClick(pane.content->entryRect(0).center());
    pane.choose(QStringLiteral("Reply"));
    QCOMPARE(pane.shared.input.text(), QStringLiteral("@gus, "));

    // With part of a message selected, its Copy text copies that part.
    pane.drag(pane.textPoint(4, 0), pane.textPoint(4, 3));
    // The click falls inside the marked "see" (0 to 3) and must leave the selection standing for
    // the menu to use.
    pane.rightClick(pane.textPoint(4, 1));
    pane.choose(QStringLiteral("Copy text"));
    QCOMPARE(clipboard->text(), QStringLiteral("see"));

    // An entry that goes while its menu is open is left alone.
    pane.rightClick(pane.content->entryRect(0).center());
    // Takes the entries away under the open menu, then makes a room with the same id again. The
    // action chosen next belongs to an entry that no longer exists.
    pane.shared.pool.clear();
    pane.shared.pool.createRoom(QStringLiteral("Lobby"), QStringLiteral("lobby"));
    pane.choose(QStringLiteral("Reply"));
    QCOMPARE(pane.shared.input.text(), QStringLiteral("@gus, "));
}

void TestContentCopy::keyboardOpensTheSameMenu() {
    Pane pane;
    pane.content->setFocus();
    pane.content->selectIndex(2);
    for (const auto &[key, modifiers] :
         {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
        QTest::keyClick(pane.content, key, modifiers);
        QTRY_VERIFY(pane.menu() && pane.menu()->isVisible());
        QCOMPARE(pane.menuItems(),
                 QStringList({"Open link", "Copy text", "Copy link address", "Reply"}));
        // The menu is named after its entry, with sender, time and text, so a screen reader tells
        // which message it is for.
        QCOMPARE(pane.menu()->accessibleName(),
                 QStringLiteral("cy, 09:00: see https://a.org/x. or http://b.org"));
        // With no pointer to tell the two addresses apart, the first one is taken.
        pane.choose(QStringLiteral("Copy link address"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://a.org/x"));
        // Otherwise the second key could pass on the text the first one left behind.
        QGuiApplication::clipboard()->clear();
    }
}

// QTEST_MAIN makes the application object and runs the slots. The moc file has to be included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestContentCopy)
#include "tst_contentcopy.moc"
