#include "support/SessionHarness.h"
#include "support/TestConfig.h"

#include <QTest>

using namespace chatdesk;

// The chat server going away and coming back, again and again, under one connected client.
class TestRestarts : public QObject {
    Q_OBJECT

    // The client keeps its token across restarts, and every new server knows it from the start:
    // a client that comes back before a test could hand it over is let in all the same.
    const QString _token = QStringLiteral("kept-across-restarts");
    DevServer _server{{QStringLiteral("--token"), QStringLiteral("ann=") + _token}};

private Q_SLOTS:
    void initTestCase() { QVERIFY(_server.start()); }

    // Each time the client is back with one greeting and one of everything: handlers registered
    // once, so that one send goes out once and comes back once, and nothing piles up in the pool.
    void clientComesBackEveryTime() {
        constexpr int restarts = 50;
        TestContext context(configAt(_server.url()));
        MessagePool &pool = context.state.pool;
        InitOptions options;
        options.url = _server.url().toString();
        options.authToken = _token;
        options.random = shortBackoff;
        context.state.session.init(options);
        context.state.session.events(context);
        QTRY_VERIFY_WITH_TIMEOUT(pool.online(), 10000);
        QTRY_VERIFY(!pool.users().isEmpty());
        const qsizetype users = pool.users().size();

        for (int round = 1; round <= restarts; ++round) {
            const quint16 port = _server.port();
            _server.stop();
            QTRY_VERIFY_WITH_TIMEOUT(!pool.online(), 10000);
            QVERIFY(_server.start(port));
            QTRY_VERIFY_WITH_TIMEOUT(pool.online(), 10000);

            QCOMPARE(pool.tabs().size(), 1);
            QCOMPARE(pool.entries(QStringLiteral("main")).size(), size_t(1)); // the greeting
            QTRY_COMPARE(pool.users().size(), users);
            const QString text = QStringLiteral("round %1").arg(round);
            context.state.input.setValue({text, 0, 0});
            context.state.session.sendMessage();
            QTRY_COMPARE_WITH_TIMEOUT(pool.entries(QStringLiteral("main")).size(), size_t(2),
                                      10000);
            QCOMPARE(std::get<TextMessage>(pool.entries(QStringLiteral("main")).front()).text(),
                     text);
            QCOMPARE(
                _server.waitReceived(QStringLiteral("ann"), QStringLiteral("message"), 1).size(),
                1);
            QCOMPARE(context.notices, QStringList());
        }
        // Nothing more came in after the last round trip.
        QVERIFY(_server.waitReceived(QStringLiteral("ann"), QStringLiteral("message"), 2).size() <
                2);
        QCOMPARE(pool.entries(QStringLiteral("main")).size(), size_t(2));
        context.state.session.disconnect();
    }
};

QTEST_GUILESS_MAIN(TestRestarts)
#include "tst_restarts.moc"
