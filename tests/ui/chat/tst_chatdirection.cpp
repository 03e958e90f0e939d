#include "core/PresentUser.h"
#include "session/SharedState.h"
#include "support/InkBounds.h"
#include "support/LocalSignIn.h"
#include "support/TestConfig.h"
#include "ui/chat/InputBar.h"
#include "ui/chat/RoomTabs.h"
#include "ui/chat/UserList.h"
#include "ui/chat/UserListPane.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/Palette.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace chatdesk;

// Room names, nicknames, quotes and the text being typed each read in their own direction on
// the chat screen, as the messages do.
class TestChatDirection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void roomNameReadsInItsOwnDirection();
    void userRowTextsStartAtTheirLeadingEdge_data();
    void userRowTextsStartAtTheirLeadingEdge();
    void inputFollowsItsText_data();
    void inputFollowsItsText();

private:
    std::unique_ptr<SharedState> _shared;
};

void TestChatDirection::init() {
    _shared = std::make_unique<SharedState>(unreachableConfig());
    signInLocally(_shared->user, QStringLiteral("main"));
}

void TestChatDirection::cleanup() {
    _shared.reset();
}

// "דןAl" reads from the right, Al last: it shows as "Alדן" does, not mirrored. (No space: the
// space between two scripts may come from either's font.)
void TestChatDirection::roomNameReadsInItsOwnDirection() {
    _shared->pool.createRoom(QStringLiteral("Lobby"), QStringLiteral("main"));
    _shared->pool.createRoom(QStringLiteral("דןAl"), QStringLiteral("r1"));
    _shared->pool.createRoom(QStringLiteral("Alדן"), QStringLiteral("r2"));
    _shared->pool.createRoom(QStringLiteral("Alןד"), QStringLiteral("r3"));
    RoomTabs tabs(*_shared);
    tabs.resize(600, 50);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    const QImage shot = tabs.grab().toImage();
    const auto face = [&](int index) { return shot.copy(tabs.tabRect(index)); };
    QCOMPARE(face(1), face(2));
    // The letters themselves differ from their mirror: the comparison sees an order.
    QVERIFY(face(2) != face(3));
}

void TestChatDirection::userRowTextsStartAtTheirLeadingEdge_data() {
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("quote");
    QTest::addColumn<bool>("nicknameRightToLeft");
    QTest::addColumn<bool>("quoteRightToLeft");
    QTest::newRow("arabic both") << QStringLiteral("داني") << QStringLiteral("مرحبا") << true
                                 << true;
    QTest::newRow("hebrew name, english quote")
        << QStringLiteral("דני Dan") << QStringLiteral("hi all") << true << false;
    QTest::newRow("english name, hebrew quote")
        << QStringLiteral("Dan") << QStringLiteral("שלום!") << false << true;
    QTest::newRow("english both") << QStringLiteral("Dan") << QStringLiteral("hi") << false
                                  << false;
}

void TestChatDirection::userRowTextsStartAtTheirLeadingEdge() {
    QFETCH(QString, nickname);
    QFETCH(QString, quote);
    QFETCH(bool, nicknameRightToLeft);
    QFETCH(bool, quoteRightToLeft);
    _shared->pool.addUser(PresentUser(QJsonObject{{"nickname", nickname},
                                                  {"uid", "u-" + nickname},
                                                  {"avatar", "http://127.0.0.1:9/a.png"},
                                                  {"quote", quote},
                                                  {"is_vip", false}}));
    QTemporaryDir disk;
    ImageCache images(disk.path());
    UserListPane pane(*_shared, images);
    pane.resize(300, 500);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    UserList *list = pane.list();
    const QRect row = list->rowRect(0);
    const QImage shot = list->grab().toImage();
    const QColor ground(Palette::userRow);
    // Right of the avatar and inside the row's frame; the mark at the right end only ever
    // widens the ink to the right.
    const int textLeft = row.left() + 70;
    const QRect title(textLeft, row.top() + 3, row.right() - 3 - textLeft, row.height() / 2 - 3);
    const QRect quoteBand = title.translated(0, row.height() / 2 - 3);
    const auto startsRight = [&](const QRect &band) {
        return inkBounds(shot, band, ground).left() > row.center().x();
    };
    QCOMPARE(startsRight(title), nicknameRightToLeft);
    QCOMPARE(startsRight(quoteBand), quoteRightToLeft);
}

void TestChatDirection::inputFollowsItsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("arabic") << QStringLiteral("مرحبا بكم") << true;
    QTest::newRow("hebrew with english") << QStringLiteral("שלום world!") << true;
    QTest::newRow("english with hebrew") << QStringLiteral("hello שלום") << false;
    QTest::newRow("digits") << QStringLiteral("12 34") << false;
}

// The input line shows its text where the message pane will: a right-to-left text at the right.
void TestChatDirection::inputFollowsItsText() {
    QFETCH(QString, text);
    QFETCH(bool, rightToLeft);
    InputBar bar(*_shared);
    bar.resize(400, 60);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.field()->setText(text);
    const QImage shot = bar.field()->grab().toImage();
    const QRect ink = inkBounds(shot, shot.rect(), shot.pixelColor(1, 1));
    QVERIFY(!ink.isEmpty());
    QCOMPARE(ink.left() > shot.width() / 2, rightToLeft);
    QCOMPARE(ink.right() > shot.width() / 2, rightToLeft);
}

QTEST_MAIN(TestChatDirection)
#include "tst_chatdirection.moc"
