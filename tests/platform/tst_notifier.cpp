#include "platform/FreedesktopNotifier.h"
#include "support/FakeNotificationServer.h"
#include "support/SessionBus.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace chatdesk;

class TestNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        _bus = std::make_unique<SessionBus>();
        if (_bus->address().isEmpty())
            QSKIP("dbus-daemon could not be started");
        _server = std::make_unique<FakeNotificationServer>();
        QVERIFY(_server->serve(_bus->connect(connectionName("server"))));
    }
    void cleanup() {
        _server.reset();
        _bus.reset();
        ++_round;
    }

    void showsTheNoticeWithAnEscapedBody() {
        FreedesktopNotifier notifier(QStringLiteral("chatdesk"),
                                     _bus->connect(connectionName("client")));
        QSignalSpy settled(&notifier, &FreedesktopNotifier::settled);
        notifier.show(QStringLiteral("main"), QStringLiteral("<ann>"),
                      QStringLiteral("<b>bold</b> & <a href=\"x\">link</a>"),
                      Notifier::Shown::AsNew);
        QVERIFY(settled.wait());

        QCOMPARE(_server->notices.size(), 1);
        const FakeNotificationServer::Notice &notice = _server->notices.first();
        QCOMPARE(notice.appName, "chatdesk");
        QCOMPARE(notice.replaces, 0u);
        // The summary is plain text by the protocol; only the body may be read as markup.
        QCOMPARE(notice.summary, "<ann>");
        QCOMPARE(notice.body,
                 "&lt;b&gt;bold&lt;/b&gt; &amp; &lt;a href=&quot;x&quot;&gt;link&lt;/a&gt;");
        QVERIFY(notice.actions.contains("default"));
        QCOMPARE(notice.hints.value("desktop-entry").toString(), "chatdesk");
    }

    void replacesTheLastNoticeOfItsTagOnly() {
        FreedesktopNotifier notifier(QStringLiteral("chatdesk"),
                                     _bus->connect(connectionName("client")));
        QSignalSpy settled(&notifier, &FreedesktopNotifier::settled);
        notifier.show("main", "ann", "one", Notifier::Shown::ReplacingLast);
        QVERIFY(settled.wait());
        notifier.show("other", "bob", "elsewhere", Notifier::Shown::ReplacingLast);
        QTRY_COMPARE(settled.count(), 2);
        notifier.show("main", "ann", "two", Notifier::Shown::ReplacingLast);
        QTRY_COMPARE(settled.count(), 3);
        notifier.show("main", "ann", "a mention", Notifier::Shown::AsNew);
        QTRY_COMPARE(settled.count(), 4);
        // A notice shown as new stays when the next one replaces the last.
        notifier.show("main", "ann", "three", Notifier::Shown::ReplacingLast);
        QTRY_COMPARE(settled.count(), 5);

        const QList<FakeNotificationServer::Notice> &notices = _server->notices;
        QCOMPARE(notices.size(), 5);
        QCOMPARE(notices.at(1).replaces, 0u);
        QCOMPARE(notices.at(2).body, "two");
        QCOMPARE(notices.at(2).replaces, notices.at(0).id);
        QCOMPARE(notices.at(3).replaces, 0u);
        QVERIFY(notices.at(3).id != notices.at(0).id);
        QCOMPARE(notices.at(4).replaces, notices.at(0).id);
    }

    void noticesFasterThanTheServerKeepOnlyTheNewest() {
        FreedesktopNotifier notifier(QStringLiteral("chatdesk"),
                                     _bus->connect(connectionName("client")));
        QSignalSpy settled(&notifier, &FreedesktopNotifier::settled);
        for (const char *body : {"one", "two", "three"})
            notifier.show("main", "ann", body, Notifier::Shown::ReplacingLast);
        QTRY_COMPARE(settled.count(), 2);

        const QList<FakeNotificationServer::Notice> &notices = _server->notices;
        QCOMPARE(notices.size(), 2);
        QCOMPARE(notices.at(1).body, "three");
        QCOMPARE(notices.at(1).replaces, notices.at(0).id);
    }

    void aClickGivesTheTagBack() {
        FreedesktopNotifier notifier(QStringLiteral("chatdesk"),
                                     _bus->connect(connectionName("client")));
        QSignalSpy settled(&notifier, &FreedesktopNotifier::settled);
        QSignalSpy clicked(&notifier, &Notifier::clicked);
        notifier.show("room-7", "ann", "hi", Notifier::Shown::AsNew);
        notifier.show("main", "bob", "hello", Notifier::Shown::AsNew);
        QTRY_COMPARE(settled.count(), 2);

        _server->click(_server->notices.at(0).id);
        QVERIFY(clicked.wait());
        QCOMPARE(clicked.first().first().toString(), "room-7");

        // Once closed, the notice is no longer ours to replace. The server's answer to a later
        // request comes after its word that the notice closed.
        notifier.show("barrier", "cy", "-", Notifier::Shown::AsNew);
        QTRY_COMPARE(settled.count(), 3);
        notifier.show("room-7", "ann", "again", Notifier::Shown::ReplacingLast);
        QTRY_COMPARE(settled.count(), 4);
        QCOMPARE(_server->notices.last().replaces, 0u);
    }

    // The program makes its notifier before its window shows; the bus waits for the first notice.
    void reachesTheBusWithTheFirstNotice() {
        int reached = 0;
        FreedesktopNotifier notifier(QStringLiteral("chatdesk"), LazyBus([&] {
                                         ++reached;
                                         return _bus->connect(connectionName("client"));
                                     }));
        QSignalSpy settled(&notifier, &FreedesktopNotifier::settled);
        QCOMPARE(reached, 0);
        notifier.show("main", "ann", "one", Notifier::Shown::AsNew);
        notifier.show("main", "ann", "two", Notifier::Shown::AsNew);
        QTRY_COMPARE(settled.count(), 2);
        QCOMPARE(reached, 1);
        QCOMPARE(_server->notices.size(), 2);
    }

    void withoutAServerNothingIsShownAndNothingFails_data() {
        QTest::addColumn<bool>("busConnected");
        QTest::newRow("no session bus") << false;
        QTest::newRow("no notification server on the bus") << true;
    }
    void withoutAServerNothingIsShownAndNothingFails() {
        QFETCH(bool, busConnected);
        _server.reset();
        const QDBusConnection bus =
            busConnected ? _bus->connect(connectionName("client"))
                         : QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"),
                                                         connectionName("client"));
        FreedesktopNotifier notifier(QStringLiteral("chatdesk"), bus);
        QSignalSpy settled(&notifier, &FreedesktopNotifier::settled);
        notifier.show("main", "ann", "one", Notifier::Shown::ReplacingLast);
        notifier.show("main", "ann", "two", Notifier::Shown::ReplacingLast);
        if (busConnected)
            QTRY_COMPARE(settled.count(), 2);
        else
            QCOMPARE(settled.count(), 0);
    }

private:
    QString connectionName(const char *who) const {
        return QStringLiteral("%1%2").arg(QLatin1String(who)).arg(_round);
    }

    std::unique_ptr<SessionBus> _bus;
    std::unique_ptr<FakeNotificationServer> _server;
    int _round = 0;
};

QTEST_GUILESS_MAIN(TestNotifier)
#include "tst_notifier.moc"
