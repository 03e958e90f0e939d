#include "StateFeatures.h"
#include "TabsState.h"
#include "Typingstate.h"

#include <QSignalSpy>
#include <QTest>

using namespace chatdesk;

class TestState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startingValues() {
        StateFeatures features;
        QVERIFY(features.pvlock());
        QVERIFY(features.keepawake());
        QCOMPARE(features.notice(), "Connecting...");
    }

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
        StateFeatures features;
        QSignalSpy spy(&features, &StateFeatures::changed);
        features.setnoticeconnections(code);
        QCOMPARE(features.notice(), notice);
        QCOMPARE(spy.count(), 1);
    }

    void unknownCodeKeepsTheLatestNotice() {
        StateFeatures features;
        features.setnoticeconnections("connerror");
        features.setnoticeconnections("connecttimeout");
        features.setnoticeconnections("transport close");
        QCOMPARE(features.notice(), "Giving up!, won't try to reconnect.");
    }

    void flagsFlipAndNotify() {
        StateFeatures features;
        QSignalSpy spy(&features, &StateFeatures::changed);
        features.changepvlock();
        QVERIFY(!features.pvlock());
        features.changepvlock();
        QVERIFY(features.pvlock());
        features.changewakelock();
        QVERIFY(!features.keepawake());
        QVERIFY(features.pvlock());
        QCOMPARE(spy.count(), 3);
    }

    void focusTick() {
        TabsState tabs;
        QSignalSpy spy(&tabs, &TabsState::changed);
        QVERIFY(!tabs.isfocusing());
        tabs.focustab();
        QVERIFY(tabs.isfocusing());
        tabs.focustab();
        QVERIFY(!tabs.isfocusing());
        tabs.notify();
        QVERIFY(!tabs.isfocusing());
        QCOMPARE(spy.count(), 3);
    }

    void typing() {
        Typingstate typing;
        QSignalSpy spy(&typing, &Typingstate::changed);
        QVERIFY(!typing.istyping());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, typing.username());

        typing.setistyping(true);
        typing.setusername("ann");
        QCOMPARE(spy.count(), 1); // naming alone never redraws
        QVERIFY(typing.istyping());
        QCOMPARE(typing.username(), "ann");

        typing.setistyping(false);
        typing.setusername("");
        QVERIFY(!typing.istyping());
        QCOMPARE(typing.username(), "");
        QCOMPARE(spy.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestState)
#include "tst_state.moc"
