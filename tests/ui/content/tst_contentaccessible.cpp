#include "ui/content/ContentPane.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "support/ContentPaneFixture.h"

using namespace chatdesk;

namespace {

TextMessage text(const QString &nickname, const QString &msg) {
    return textMessage(nickname, msg);
}

PictureEntry picture(const QString &nickname) {
    return PictureEntry(Sender(QString(), nickname), QStringLiteral("http://127.0.0.1:1/p.png"),
                        QStringLiteral("09:00"));
}

// The pane in a window of its own, over a pool whose room in focus is "lobby".
struct Pane : ContentPaneFixture {
    ContentPane *content = nullptr;

    Pane() {
        content = new ContentPane(shared, images, launcher, snackbars, &window);
        window.resize(420, 500);
        content->setGeometry(window.rect());
        window.show();
    }
    QAccessibleInterface *list() const { return QAccessible::queryAccessibleInterface(content); }
    QStringList names() const {
        QStringList all;
        for (int i = 0; i < list()->childCount(); ++i)
            all.append(list()->child(i)->text(QAccessible::Name));
        return all;
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(content, key, modifiers);
    }
};

} // namespace

// The message pane as a screen reader and the keyboard meet it: a list whose items are the
// entries, which the keyboard selects and opens as a click would.
class TestContentAccessible : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entriesAreNamedItemsWithTheirActions() {
        Pane pane;
        pane.add(text("amelia", "hello there"));
        pane.add(picture("bob"));
        QAccessibleInterface *list = pane.list();
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), "Messages");
        // Read top to bottom, the oldest first: the room's welcome, then the two entries.
        const int first = list->childCount() - 2;
        QCOMPARE(pane.names().mid(first),
                 QStringList({"amelia, 09:00: hello there", "bob, 09:00: picture"}));
        QCOMPARE(list->child(first)->role(), QAccessible::ListItem);
        QCOMPARE(list->child(first)->actionInterface()->actionNames(), QStringList{"Reply"});
        QCOMPARE(list->child(first + 1)->actionInterface()->actionNames(),
                 QStringList({"Open", "Reply"}));
        // An item stays the same entry while others come.
        QAccessibleInterface *amelia = list->child(first);
        pane.add(text("carl", "hi"));
        QCOMPARE(list->indexOfChild(amelia), first);
        QCOMPARE(amelia->text(QAccessible::Name), "amelia, 09:00: hello there");

        int opened = 0;
        connect(pane.content, &ContentPane::mediaRequested, pane.content,
                [&](const ChatEntry &) { ++opened; });
        list->child(first + 1)->actionInterface()->doAction("Open");
        QCOMPARE(opened, 1);
        amelia->actionInterface()->doAction("Reply");
        QCOMPARE(pane.shared.input.text(), "@amelia, ");
    }

    // A screen reader holds on to an item by its key: the key leads back to the entry while the
    // room on view holds it, and to nothing otherwise.
    void keysLeadBackToTheirEntries_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("found");
        QTest::newRow("an entry of the room") << "" << true;
        QTest::newRow("another room's") << "elsewhere#1" << false;
        QTest::newRow("a number not given yet") << "lobby#999" << false;
        QTest::newRow("no number") << "lobby" << false;
        QTest::newRow("number zero") << "lobby#0" << false;
    }
    void keysLeadBackToTheirEntries() {
        QFETCH(QString, key);
        QFETCH(bool, found);
        Pane pane;
        pane.add(text("amelia", "hello there"));
        pane.add(text("bob", "hi"));
        const int amelia = pane.content->itemCount() - 2;
        const QString ameliaKey = pane.content->itemKey(amelia);
        QCOMPARE(pane.content->rowOfKey(key.isEmpty() ? ameliaKey : key), found ? amelia : -1);
        // Another room on view lets go of every entry of this one.
        pane.shared.pool.createRoom(QStringLiteral("Elsewhere"), QStringLiteral("elsewhere"));
        pane.shared.pool.focusRoom(QStringLiteral("elsewhere"));
        QCOMPARE(pane.content->rowOfKey(ameliaKey), -1);
    }

    void floodIsAnnouncedOncePerGap() {
        Pane pane;
        QStringList told;
        connect(pane.content, &ContentPane::entryAnnounced, pane.content, [&](int index) {
            QAccessibleInterface *list = pane.list();
            told.append(list->child(list->childCount() - 1 - index)->text(QAccessible::Name));
        });
        pane.add(text("amelia", "first"));
        QCOMPARE(told, QStringList{"amelia, 09:00: first"});
        for (int i = 0; i < 50; ++i)
            pane.add(text("bob", QString::number(i)));
        // The burst is told once, by its newest entry, when the gap is over.
        QCOMPARE(told.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), 2, ContentPane::announcementGapMs * 3);
        QCOMPARE(told.last(), "bob, 09:00: 49");
        // An entry of a room out of focus is not told.
        pane.shared.pool.createRoom(QStringLiteral("Other"), QStringLiteral("other"));
        told.clear();
        pane.shared.pool.addEntry(QStringLiteral("other"), text("zed", "elsewhere"));
        QVERIFY(told.isEmpty());
    }

    // A screen reader needs a couple of seconds to read an entry out: through a flood that goes
    // on for a while it hears of the first entry, then of nothing for well over a second.
    void floodOverTimeIsToldSeldom() {
        Pane pane;
        QElapsedTimer sinceFirst;
        QList<qint64> told;
        connect(pane.content, &ContentPane::entryAnnounced, pane.content, [&] {
            told.append(sinceFirst.isValid() ? sinceFirst.elapsed() : 0);
            sinceFirst.start();
        });
        int sent = 0;
        QTimer flood;
        connect(&flood, &QTimer::timeout, pane.content, [&] {
            pane.add(text("bob", QString::number(sent)));
            if (++sent == 30)
                flood.stop();
        });
        flood.start(20);
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), 2, 10000);
        QVERIFY2(told.last() >= 1500, qPrintable(QString::number(told.last())));
    }

    void keyboardSelectsAndOpens() {
        Pane pane;
        pane.add(picture("amelia"));
        pane.add(text("bob", "one"));
        pane.add(text("carl", "two"));
        pane.content->setFocus();
        QTRY_VERIFY(pane.content->hasFocus());
        // The focus lands on the newest entry, which a screen reader finds focused.
        QCOMPARE(pane.content->selectedIndex(), 0);
        QCOMPARE(pane.list()->focusChild()->text(QAccessible::Name), "carl, 09:00: two");

        pane.key(Qt::Key_Up);
        QCOMPARE(pane.content->selectedIndex(), 1);
        pane.key(Qt::Key_Return);
        QCOMPARE(pane.shared.input.text(), "@bob, ");
        // The selection stays with its entry when a new one arrives.
        pane.add(text("dora", "three"));
        QCOMPARE(pane.content->selectedIndex(), 2);

        pane.key(Qt::Key_Home);
        QCOMPARE(pane.content->selectedIndex(), pane.list()->childCount() - 1);
        while (pane.content->selectedIndex() > 3)
            pane.key(Qt::Key_Down);
        QList<ChatEntry> requested;
        connect(pane.content, &ContentPane::mediaRequested, pane.content,
                [&](const ChatEntry &entry) { requested.append(entry); });
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
            pane.key(key);
        QCOMPARE(requested.size(), 3);
        QCOMPARE(std::get<PictureEntry>(requested.first()).nickname(), "amelia");
        pane.key(Qt::Key_End);
        QCOMPARE(pane.content->selectedIndex(), 0);
        pane.key(Qt::Key_Down);
        QCOMPARE(pane.content->selectedIndex(), 0);
    }
};

QTEST_MAIN(TestContentAccessible)
#include "tst_contentaccessible.moc"
