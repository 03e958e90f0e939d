/*
 * Runs FreedesktopNotifier against a fake notification server on a session bus and checks what
 * reaches that server. A test shows notices, waits for the notifier's settled signal, as the
 * answers come over the bus through the event loop, and then reads the server's list of notices in
 * order of arrival. The tag given with a notice ties it to others: it decides which id a later
 * notice replaces and what a click reports. Other tests take the server or the whole bus away and
 * check how the notifier carries on.
 */
#include "platform/FreedesktopNotifier.h"
#include "support/FakeNotificationServer.h"
#include "support/SessionBus.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace chatdesk;

// Qt Test calls init() before and cleanup() after each data row, so no notice, id or count of
// questions carries over from one row to the next.
class TestNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without a bus there is nothing to test against, so the tests are skipped and do not fail.
    void init() {
        _bus = std::make_unique<SessionBus>();
        if (_bus->address().isEmpty())
            QSKIP("dbus-daemon could not be started");
        _server = std::make_unique<FakeNotificationServer>();
        QVERIFY(_server->serve(_bus->connect(connectionName("server"))));
    }
    // The server goes before the bus it is connected to. The round goes up last, so that the next
    // init() gets connection names not used before.
    void cleanup() {
        _server.reset();
        _bus.reset();
        ++_round;
    }

    // The rows differ only in "body-markup", so that one capability must decide. With it, the
    // angle brackets, the ampersand and the double quotes all arrive as entities; without it, the
    // same text arrives as typed.
    void theBodyIsEscapedOnlyForAServerThatReadsMarkup_data() {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("shownBody");
        const QString typed = QStringLiteral("<b>bold</b> & <a href=\"x\">link</a>");
        QTest::newRow("server reads markup")
            << QStringList{"body", "body-markup", "actions"}
            << "&lt;b&gt;bold&lt;/b&gt; &amp; &lt;a href=&quot;x&quot;&gt;link&lt;/a&gt;";
        QTest::newRow("server shows plain text") << QStringList{"body", "actions"} << typed;
    }
    void theBodyIsEscapedOnlyForAServerThatReadsMarkup() {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, shownBody);
        // Set before the first notice, because the notifier asks then and keeps the answer for the
        // later ones.
        _server->capabilities = capabilities;
        const std::unique_ptr<FreedesktopNotifier> notifier = makeNotifier();
        QSignalSpy settled(notifier.get(), &FreedesktopNotifier::settled);
        const QString typed = QStringLiteral("<b>bold</b> & <a href=\"x\">link</a>");
        notifier->show(QStringLiteral("main"), {.summary = QStringLiteral("<ann>"), .body = typed},
                       Notifier::Shown::AsNew);
        // The first notice settles alone, so the answer about capabilities is in when the next two
        // are shown.
        QVERIFY(settled.wait());
        // The later notices take another tag and another way of showing, so the answer is seen to
        // hold for the server and not for one tag.
        notifier->show("pv", {.summary = "bob", .body = typed}, Notifier::Shown::ReplacingLast);
        notifier->show("main", {.summary = "ann", .body = typed}, Notifier::Shown::AsNew);
        QTRY_COMPARE(settled.count(), 3);

        QCOMPARE(_server->notices.size(), 3);
        // Asked with the first notice only.
        QCOMPARE(_server->capabilityQuestions, 1);
        for (const FakeNotificationServer::Notice &notice : std::as_const(_server->notices))
            QCOMPARE(notice.body, shownBody);
        const FakeNotificationServer::Notice &notice = _server->notices.first();
        QCOMPARE(notice.appName, "chatdesk");
        // In the protocol a replaced id of 0 means a new notice.
        QCOMPARE(notice.replaces, 0u);
        // The summary is plain text by the protocol; only the body may be read as markup.
        QCOMPARE(notice.summary, "<ann>");
        // "default" is the protocol's name for the action a server invokes when the notice itself
        // is clicked.
        QVERIFY(notice.actions.contains("default"));
        QCOMPARE(notice.hints.value("desktop-entry").toString(), desktopEntry);
        QCOMPARE(notice.hints.value("category").toString(), "im.received");
    }

    // A server that was not there when first asked is asked again: until it answers, bodies go
    // escaped, which a server that reads markup needs.
    void aServerThatComesLaterIsAskedThen() {
        // With the server gone, both the question and the notice fail, yet the notice must still
        // settle or the wait below runs out.
        _server.reset();
        const std::unique_ptr<FreedesktopNotifier> notifier = makeNotifier();
        QSignalSpy settled(notifier.get(), &FreedesktopNotifier::settled);
        notifier->show("main", {.summary = "ann", .body = "a < b"}, Notifier::Shown::AsNew);
        QVERIFY(settled.wait());

        _server = std::make_unique<FakeNotificationServer>();
        _server->capabilities = QStringList{"body"};
        QVERIFY(_server->serve(_bus->connect(connectionName("server"))));
        notifier->show("main", {.summary = "ann", .body = "a < b"}, Notifier::Shown::AsNew);
        QTRY_COMPARE(settled.count(), 2);
        // The counts are those of the second server object: one question, and one notice, as the
        // failed one is not sent again. Its body arrives unescaped because this server names
        // "body" alone.
        QCOMPARE(_server->capabilityQuestions, 1);
        QCOMPARE(_server->notices.size(), 1);
        QCOMPARE(_server->notices.first().body, "a < b");
    }

    // Until a server has said what it reads, it may read markup: a body never goes unescaped on a
    // guess, however often the question fails.
    void aServerThatDoesNotSayWhatItReadsGetsEscapedBodies() {
        // Unlike a missing server, this one still takes the notices, so the escaped bodies can be
        // read from its list.
        _server->answersCapabilities = false;
        const std::unique_ptr<FreedesktopNotifier> notifier = makeNotifier();
        QSignalSpy settled(notifier.get(), &FreedesktopNotifier::settled);
        notifier->show("main", {.summary = "ann", .body = "<b>a</b> & b"}, Notifier::Shown::AsNew);
        QVERIFY(settled.wait());
        notifier->show("pv", {.summary = "bob", .body = "<i>c</i>"},
                       Notifier::Shown::ReplacingLast);
        QTRY_COMPARE(settled.count(), 2);
        // One question for each notice: a failed question is not remembered as an answer.
        QCOMPARE(_server->capabilityQuestions, 2);
        QCOMPARE(_server->notices.size(), 2);
        QCOMPARE(_server->notices.at(0).body, "&lt;b&gt;a&lt;/b&gt; &amp; b");
        QCOMPARE(_server->notices.at(1).body, "&lt;i&gt;c&lt;/i&gt;");
    }

    // The picture's sides differ and each pixel has its own colour, so swapped sides, rows or
    // channels would show. At x = 4, y = 2 the pixel has red 160, green 160, blue 200 and alpha
    // 135; the falling alpha shows whether transparency survives.
    void hintsCarryThePictureAndTheProgramsOwnSound() {
        QImage picture(5, 3, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgba(40 * x, 80 * y, 200, 255 - 30 * x));
        }
        const std::unique_ptr<FreedesktopNotifier> notifier = makeNotifier();
        QSignalSpy settled(notifier.get(), &FreedesktopNotifier::settled);
        notifier->show("pv", {.summary = "bob", .body = "hi", .image = picture, .silent = true},
                       Notifier::Shown::AsNew);
        // Same tag, but neither picture nor silence: the hints must come from the notice itself
        // and not from the one before it.
        notifier->show("pv", {.summary = "bob", .body = "again"}, Notifier::Shown::AsNew);
        QTRY_COMPARE(settled.count(), 2);

        const FakeNotificationServer::Notice &withBoth = _server->notices.at(0);
        QCOMPARE(withBoth.hints.value("suppress-sound").toBool(), true);
        // The expected picture is brought to red, green, blue, alpha byte order first, as QImages
        // of different formats do not compare equal.
        QCOMPARE(FakeNotificationServer::imageOf(withBoth),
                 picture.convertToFormat(QImage::Format_RGBA8888));
        const FakeNotificationServer::Notice &plain = _server->notices.at(1);
        QVERIFY(!plain.hints.contains("suppress-sound"));
        QVERIFY(!plain.hints.contains("image-data"));
    }

    // Each notice settles before the next is shown, so the server's id for it is known and none is
    // dropped for a newer one. Expected: "one" and "elsewhere" are new, "two" replaces "one", "a
    // mention" is new, and "three" goes back to the id of "one".
    void replacesTheLastNoticeOfItsTagOnly() {
        const std::unique_ptr<FreedesktopNotifier> notifier = makeNotifier();
        QSignalSpy settled(notifier.get(), &FreedesktopNotifier::settled);
        notifier->show("main", {.summary = "ann", .body = "one"}, Notifier::Shown::ReplacingLast);
        QVERIFY(settled.wait());
        notifier->show("other", {.summary = "bob", .body = "elsewhere"},
                       Notifier::Shown::ReplacingLast);
        QTRY_COMPARE(settled.count(), 2);
        notifier->show("main", {.summary = "ann", .body = "two"}, Notifier::Shown::ReplacingLast);
        QTRY_COMPARE(settled.count(), 3);
        notifier->show("main", {.summary = "ann", .body = "a mention"}, Notifier::Shown::AsNew);
        QTRY_COMPARE(settled.count(), 4);
        // A notice shown as new stays when the next one replaces the last.
        notifier->show("main", {.summary = "ann", .body = "three"}, Notifier::Shown::ReplacingLast);
        QTRY_COMPARE(settled.count(), 5);

        const QList<FakeNotificationServer::Notice> &notices = _server->notices;
        QCOMPARE(notices.size(), 5);
        QCOMPARE(notices.at(1).replaces, 0u);
        QCOMPARE(notices.at(2).body, "two");
        QCOMPARE(notices.at(2).replaces, notices.at(0).id);
        QCOMPARE(notices.at(3).replaces, 0u);
        QVERIFY(notices.at(3).id != notices.at(0).id);
        // The notifier has to keep the id of the tag's replaceable notice apart from that of the
        // notice shown as new; taking simply the tag's latest id would wipe out the mention.
        QCOMPARE(notices.at(4).replaces, notices.at(0).id);
    }

    // "one" is sent at once. "two" has to wait for the id it should replace, and "three" takes its
    // place before that id arrives. So three calls give two notices and two settled signals, and
    // the second notice replaces the first.
    void noticesFasterThanTheServerKeepOnlyTheNewest() {
        const std::unique_ptr<FreedesktopNotifier> notifier = makeNotifier();
        QSignalSpy settled(notifier.get(), &FreedesktopNotifier::settled);
        for (const char *body : {"one", "two", "three"})
            notifier->show("main", {.summary = "ann", .body = body},
                           Notifier::Shown::ReplacingLast);
        QTRY_COMPARE(settled.count(), 2);

        const QList<FakeNotificationServer::Notice> &notices = _server->notices;
        QCOMPARE(notices.size(), 2);
        QCOMPARE(notices.at(1).body, "three");
        QCOMPARE(notices.at(1).replaces, notices.at(0).id);
    }

    // Two notices are open, so the tag has to be found by the clicked id; the older one is
    // clicked, which rules out simply reporting the latest tag.
    void aClickGivesTheTagBack() {
        const std::unique_ptr<FreedesktopNotifier> notifier = makeNotifier();
        QSignalSpy settled(notifier.get(), &FreedesktopNotifier::settled);
        QSignalSpy clicked(notifier.get(), &Notifier::clicked);
        notifier->show("room-7", {.summary = "ann", .body = "hi"}, Notifier::Shown::AsNew);
        notifier->show("main", {.summary = "bob", .body = "hello"}, Notifier::Shown::AsNew);
        QTRY_COMPARE(settled.count(), 2);

        _server->click(_server->notices.at(0).id);
        QVERIFY(clicked.wait());
        QCOMPARE(clicked.first().first().toString(), "room-7");

        // Once closed, the notice is no longer ours to replace. The server's answer to a later
        // request comes after its word that the notice closed.
        notifier->show("barrier", {.summary = "cy", .body = "-"}, Notifier::Shown::AsNew);
        QTRY_COMPARE(settled.count(), 3);
        notifier->show("room-7", {.summary = "ann", .body = "again"},
                       Notifier::Shown::ReplacingLast);
        QTRY_COMPARE(settled.count(), 4);
        QCOMPARE(_server->notices.last().replaces, 0u);
    }

    // The program makes its notifier before its window shows; the bus waits for the first notice.
    void reachesTheBusWithTheFirstNotice() {
        // Counts the calls of the function given to LazyBus. It must stay 0 through construction
        // and reach 1 with the first notice; the second notice uses the same connection.
        int reached = 0;
        FreedesktopNotifier notifier(QStringLiteral("chatdesk"), desktopEntry, LazyBus([&] {
                                         ++reached;
                                         return _bus->connect(connectionName("client"));
                                     }));
        QSignalSpy settled(&notifier, &FreedesktopNotifier::settled);
        QCOMPARE(reached, 0);
        notifier.show("main", {.summary = "ann", .body = "one"}, Notifier::Shown::AsNew);
        notifier.show("main", {.summary = "ann", .body = "two"}, Notifier::Shown::AsNew);
        QTRY_COMPARE(settled.count(), 2);
        QCOMPARE(reached, 1);
        QCOMPARE(_server->notices.size(), 2);
    }

    // Two ways to have no server: a connection that never came about, and a working bus on which
    // nobody owns the notification service.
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
        FreedesktopNotifier notifier(QStringLiteral("chatdesk"), desktopEntry, bus);
        QSignalSpy settled(&notifier, &FreedesktopNotifier::settled);
        notifier.show("main", {.summary = "ann", .body = "one"}, Notifier::Shown::ReplacingLast);
        notifier.show("main", {.summary = "ann", .body = "two"}, Notifier::Shown::ReplacingLast);
        // On a working bus each notice is tried, fails and settles, the second after the first.
        // Without a bus nothing is sent, so nothing settles; that is checked at once, as there is
        // no answer to wait for.
        if (busConnected)
            QTRY_COMPARE(settled.count(), 2);
        else
            QCOMPARE(settled.count(), 0);
    }

    // Asked, or told by a notice, the notifier knows whether the desktop answers, and hears
    // again when a server comes or goes.
    void whetherAServiceAnswersIsHeard() {
        const std::unique_ptr<FreedesktopNotifier> notifier = makeNotifier();
        QSignalSpy changed(notifier.get(), &Notifier::serviceChanged);
        QCOMPARE(notifier->heardService(), Notifier::Service::Unknown);
        notifier->checkService();
        QTRY_COMPARE(notifier->heardService(), Notifier::Service::Answers);
        QCOMPARE(changed.count(), 1);

        // Once the server is gone, its earlier answer no longer counts: the state must turn to
        // Missing, not fall back to Unknown.
        _server.reset();
        notifier->checkService();
        QTRY_COMPARE(notifier->heardService(), Notifier::Service::Missing);
        _server = std::make_unique<FakeNotificationServer>();
        QVERIFY(_server->serve(_bus->connect(connectionName("server"))));
        QSignalSpy settled(notifier.get(), &FreedesktopNotifier::settled);
        // No checkService() here: a notice that gets through is itself enough to show that the
        // service answers.
        notifier->show("main", {.summary = "ann", .body = "one"}, Notifier::Shown::AsNew);
        QVERIFY(settled.wait());
        QCOMPARE(notifier->heardService(), Notifier::Service::Answers);
        // Three changes in all: Unknown to Answers, Answers to Missing, Missing to Answers.
        // Hearing the same state again must not emit the signal.
        QCOMPARE(changed.count(), 3);
    }

    void withoutABusTheServiceIsMissing() {
        FreedesktopNotifier notifier(
            QStringLiteral("chatdesk"), desktopEntry,
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"),
                                          connectionName("client")));
        // The result is there as soon as the call returns, with no event loop in between, since
        // there is no bus to ask.
        notifier.checkService();
        QCOMPARE(notifier.heardService(), Notifier::Service::Missing);
    }

private:
    static inline const QString desktopEntry = QStringLiteral("io.github.chatdesk.Chatdesk");

    // Connects under the round's "client" name, apart from the server's connection, so that calls
    // and signals really cross the bus.
    std::unique_ptr<FreedesktopNotifier> makeNotifier() const {
        return std::make_unique<FreedesktopNotifier>(QStringLiteral("chatdesk"), desktopEntry,
                                                     _bus->connect(connectionName("client")));
    }
    // Gives "server0" and "client0" in the first round, "server1" and "client1" in the next. Qt
    // keeps connections by name and hands back the existing one when a name is used again, which
    // would be tied to a bus already gone.
    QString connectionName(const char *who) const {
        return QStringLiteral("%1%2").arg(QLatin1String(who)).arg(_round);
    }

    // Declared before the server, so it is also destroyed after it.
    std::unique_ptr<SessionBus> _bus;
    std::unique_ptr<FakeNotificationServer> _server;
    // Goes up with each data row, not just with each test function.
    int _round = 0;
};

// No display is needed, but the event loop that D-Bus answers arrive through is.
QTEST_GUILESS_MAIN(TestNotifier)
#include "tst_notifier.moc"
