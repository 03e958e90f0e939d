/*
 * Sends real key presses to the input bar and reads back which typing and stop events a local
 * server received; the typing line's text and painting are checked on a state of their own. The
 * server runs for the whole class, while init() gives every case a new signed-in chat and a new
 * bar on its shared state. A key press raises the announcement and a timer, whose length
 * setTypingInterval() sets, sends the stop. The cases wait for one event to arrive before making
 * the next step, then compare the order of all names received.
 */
#include "core/TypingState.h"
#include "support/LiveChat.h"
#include "support/PaintCounter.h"
#include "ui/chat/InputBar.h"
#include "ui/chat/TypingLine.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace chatdesk;

// The typing line, and the input bar's typing announcements as the local chat site receives them.
class TestTypingLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void typingLine_data();
    void typingLine();
    void typingLineRedrawsOnChange();
    void oneLetterAnnouncesThenStops();
    void announcedAtMostOncePerInterval();
    void blanksAndProgramChangesAnnounceNothing();
    void redrawStartsAnew_data();
    void redrawStartsAnew();
    void stopNamesRoomInFocusWhenDue();
    void stopGoesOutAfterBarIsGone();

private:
    SharedState &shared() { return _chat->shared(); }
    QLineEdit *field() { return _footer->field(); }
    // The whole payload, so a comparison also fails on a field too many.
    QJsonObject typing(const QString &roomId = "main") const {
        return {{"chanid", roomId}, {"username", "typist"}, {"event", "typing"}};
    }
    QJsonObject stop(const QString &roomId = "main") const {
        return {{"chanid", roomId}, {"username", "typist"}, {"event", "notyping"}};
    }

    // Declared first and so destroyed last, after the chat that is connected to it.
    DevServer _server;
    std::unique_ptr<LiveChat> _chat;
    std::unique_ptr<InputBar> _footer;
};

void TestTypingLine::initTestCase() {
    QVERIFY(_server.start());
}

// Every case has a signed-in chat with the input bar, though the typing line needs neither.
void TestTypingLine::init() {
    _chat = std::make_unique<LiveChat>(_server, QStringLiteral("typist"));
    QVERIFY(_chat->signIn());
    _footer = std::make_unique<InputBar>(shared());
    _footer->show();
    QVERIFY(QTest::qWaitForWindowExposed(_footer.get()));
}

// The bar was built on the chat's shared state, so it goes first. A case may have reset the bar
// already; resetting an empty pointer does nothing.
void TestTypingLine::cleanup() {
    _footer.reset();
    _chat.reset();
}

// True when anything but the strip's background is drawn.
static bool hasInk(QWidget &widget) {
    const QImage image = widget.grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The match is exact, so even the faint edge of a smoothed glyph counts as ink.
            if (image.pixelColor(x, y) != QColor(0xFFF5F8F1))
                return true;
        }
    }
    return false;
}

void TestTypingLine::typingLine_data() {
    QTest::addColumn<bool>("typing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ann is typing") << true << "ann"
                                   << "ann is typing....";
    QTest::newRow("nobody typing") << false << "ann"
                                   << "";
    QTest::newRow("stopped") << false << ""
                             << "";
    // QString() is null, unlike the empty name in the row above, so typingLine() skips
    // setUsername() and the flag is up with no name ever set.
    QTest::newRow("raised before anybody was named") << true << QString() << "";
}

void TestTypingLine::typingLine() {
    QFETCH(bool, typing);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    TypingState state;
    state.setTyping(typing);
    if (!name.isNull())
        state.setUsername(name);
    TypingLine line(state);
    line.resize(360, 20);
    QCOMPARE(line.height(), 20);
    QCOMPARE(line.text(), expected);
    QCOMPARE(hasInk(line), !expected.isEmpty());
}

void TestTypingLine::typingLineRedrawsOnChange() {
    TypingState state;
    TypingLine line(state);
    line.show();
    QVERIFY(QTest::qWaitForWindowExposed(&line));
    // Counting starts once the window is exposed, to keep its first drawing out of the count.
    PaintCounter paints(&line);
    state.setTyping(true);
    state.setUsername(QStringLiteral("ann"));
    QTRY_VERIFY(paints.count() > 0);
    QCOMPARE(line.text(), QStringLiteral("ann is typing...."));
}

void TestTypingLine::oneLetterAnnouncesThenStops() {
    QTest::keyClick(field(), Qt::Key_A);
    QCOMPARE(_chat->waitReceived("typing"), QJsonArray{typing()});
    // The stop is due only after the interval, so it must not arrive together with the
    // announcement.
    QVERIFY(_chat->received("stoptyping").isEmpty());
    QCOMPARE(_chat->waitReceived("stoptyping"), QJsonArray{stop()});
    QCOMPARE(_chat->receivedNames(), (QStringList{"typing", "stoptyping"}));
}

void TestTypingLine::announcedAtMostOncePerInterval() {
    _footer->setTypingInterval(300);
    QTest::keyClicks(field(), QStringLiteral("hello"));
    // The next key has to come after the stop; within the interval it would not be announced.
    _chat->waitReceived("stoptyping");
    QTest::keyClick(field(), Qt::Key_A);
    QTest::keyClicks(field(), QStringLiteral("bcd"));
    // The 2 counts from the start of the case. Nine letters in two bursts, of five and four, thus
    // give two pairs of events.
    _chat->waitReceived("stoptyping", 2);
    QCOMPARE(_chat->receivedNames(), (QStringList{"typing", "stoptyping", "typing", "stoptyping"}));
}

void TestTypingLine::blanksAndProgramChangesAnnounceNothing() {
    QTest::keyClicks(field(), QStringLiteral("   "));
    shared().input.setValue({QStringLiteral("@bob "), 5, 5});
    QTest::keyClick(field(), Qt::Key_Return);
    _chat->waitReceived("message");
    // The message marks the end of the wait: an announcement made by the blanks or by setValue()
    // would have been sent earlier and would stand before it in the list.
    QCOMPARE(_chat->receivedNames(), QStringList{"message"});
    // Still unannounced: the next real keystroke goes out.
    QTest::keyClick(field(), Qt::Key_X);
    _chat->waitReceived("typing");
    QCOMPARE(_chat->receivedNames(), (QStringList{"message", "typing"}));
}

void TestTypingLine::redrawStartsAnew_data() {
    QTest::addColumn<bool>("byPool");
    QTest::newRow("the pool changed") << true;
    QTest::newRow("the connection flags changed") << false;
}

void TestTypingLine::redrawStartsAnew() {
    QFETCH(bool, byPool);
    _footer->setTypingInterval(300);
    QTest::keyClick(field(), Qt::Key_A);
    _chat->waitReceived("typing");
    // Two separate parts of the shared state can cause the redraw, so each has its own row.
    if (byPool)
        shared().pool.addEntry(shared().user.currentRoomId(),
                               TextMessage({}, QStringLiteral("bob"), QStringLiteral("hi"),
                                           QStringLiteral("09:00"), {}));
    else
        shared().status.toggleKeepAwake();

    // The new drawing announces at once; the stop of the earlier one still goes out and leaves
    // the new drawing's flag alone.
    _footer->setTypingInterval(60000);
    QTest::keyClick(field(), Qt::Key_B);
    _chat->waitReceived("typing", 2);
    _chat->waitReceived("stoptyping");
    // Had the earlier stop lowered the new flag, this key would announce a third time, ahead of
    // the message. The new drawing's own stop is a minute away and cannot get into the list.
    QTest::keyClick(field(), Qt::Key_C);
    QTest::keyClick(field(), Qt::Key_Return);
    _chat->waitReceived("message");
    QCOMPARE(_chat->receivedNames(), (QStringList{"typing", "typing", "stoptyping", "message"}));
}

void TestTypingLine::stopNamesRoomInFocusWhenDue() {
    // Long enough for the focus to move while the stop is still pending.
    _footer->setTypingInterval(500);
    QTest::keyClick(field(), Qt::Key_A);
    shared().pool.createRoom(QStringLiteral("Side room"), QStringLiteral("r9"));
    shared().pool.focusRoom(QStringLiteral("r9"));
    QCOMPARE(_chat->waitReceived("typing"), QJsonArray{typing("main")});
    // The room is looked up when the stop is sent, not kept from the key press.
    QCOMPARE(_chat->waitReceived("stoptyping"), QJsonArray{stop("r9")});
}

void TestTypingLine::stopGoesOutAfterBarIsGone() {
    _footer->setTypingInterval(300);
    QTest::keyClick(field(), Qt::Key_A);
    // The bar goes with its stop still pending and the chat alive, so what sends the stop must not
    // depend on the bar's lifetime.
    _footer.reset();
    QCOMPARE(_chat->waitReceived("stoptyping"), QJsonArray{stop()});
}

QTEST_MAIN(TestTypingLine)
#include "tst_typingline.moc"
