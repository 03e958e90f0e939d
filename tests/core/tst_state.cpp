/*
 * Checks the two small state objects behind the chat's status line and typing indicator, without a
 * window or a server. Each test builds its own object, so nothing carries over between tests or
 * data rows. Most tests attach a signal spy before the first change, then compare both the values
 * read back and the number of changed signals.
 */
#include "core/ChatStatus.h"
#include "core/TypingState.h"

#include <QSignalSpy>
#include <QTest>

using namespace chatdesk;

class TestState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startingValues() {
        ChatStatus status;
        QVERIFY(status.privateRoomsLocked());
        QVERIFY(status.keepAwake());
        QCOMPARE(status.notice(), "Connecting...");
    }

    // Qt Test calls this first, then runs noticeFromCode once for each row, with a fresh
    // ChatStatus every time.
    void noticeFromCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("notice");
        QTest::newRow("disconnected") << "disconnected"
                                      << "Disconnected, reload to reconnect..";
        QTest::newRow("auth") << "Authentication-error"
                              << "Fatal : Unknown Authentication error, inform webmaster!";
        QTest::newRow("expired") << "Sessionexpired-error"
                                 << "Your session has expired, please press the back button!";
        QTest::newRow("no channel") << "Authentication-error-no-channel"
                                    << "Authentication error, no channel to join!";
        QTest::newRow("connerror") << "connerror"
                                   << "Can't connect, connection error.";
        QTest::newRow("nickname") << "nickname in use"
                                  << "Can't connect nickname already in use, pick a different one.";
        QTest::newRow("timeout") << "connecttimeout"
                                 << "Giving up!, won't try to reconnect.";
        // Codes match by exact case: this differs from the "nickname in use" row only in its
        // capital N, so the starting notice stays.
        QTest::newRow("capitalised is unknown") << "Nickname in use"
                                                << "Connecting...";
        QTest::newRow("client error text") << "websocket error"
                                           << "Connecting...";
        QTest::newRow("empty") << ""
                               << "Connecting...";
    }
    void noticeFromCode() {
        QFETCH(QString, code);
        QFETCH(QString, notice);
        ChatStatus status;
        QSignalSpy spy(&status, &ChatStatus::changed);
        status.setNoticeFromCode(code);
        QCOMPARE(status.notice(), notice);
        // One signal per call, even in the rows where an unknown code leaves the notice as it was.
        QCOMPARE(spy.count(), 1);
    }

    void unknownCodeKeepsTheLatestNotice() {
        ChatStatus status;
        status.setNoticeFromCode("connerror");
        status.setNoticeFromCode("connecttimeout");
        // Not a known code, so the text set by "connecttimeout" must survive rather than fall back
        // to "Connecting...".
        status.setNoticeFromCode("transport close");
        QCOMPARE(status.notice(), "Giving up!, won't try to reconnect.");
    }

    void flagsFlipAndNotify() {
        ChatStatus status;
        QSignalSpy spy(&status, &ChatStatus::changed);
        status.togglePrivateRoomsLock();
        QVERIFY(!status.privateRoomsLocked());
        status.togglePrivateRoomsLock();
        QVERIFY(status.privateRoomsLocked());
        status.toggleKeepAwake();
        QVERIFY(!status.keepAwake());
        QVERIFY(status.privateRoomsLocked());
        // Two lock toggles and one keep-awake toggle: each signals, though the lock ends where it
        // began.
        QCOMPARE(spy.count(), 3);
    }

    void typing() {
        TypingState typing;
        QSignalSpy spy(&typing, &TypingState::changed);
        QVERIFY(!typing.isTyping());
        // Reading the name before any was set throws instead of returning an empty string.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, typing.username());

        typing.setTyping(true);
        typing.setUsername("ann");
        QCOMPARE(spy.count(), 1); // naming alone never redraws
        QVERIFY(typing.isTyping());
        QCOMPARE(typing.username(), "ann");

        typing.setTyping(false);
        // An empty string counts as a name that was set, so username() returns it and no longer
        // throws.
        typing.setUsername("");
        QVERIFY(!typing.isTyping());
        QCOMPARE(typing.username(), "");
        // One signal for each setTyping call, on and off; neither setUsername call adds any.
        QCOMPARE(spy.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestState)
#include "tst_state.moc"
