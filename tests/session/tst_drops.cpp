#include "core/EntryFacts.h"
#include "support/SessionHarness.h"
#include "support/TestConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTime>

#include <memory>

using namespace chatdesk;

namespace {

enum class Drop { TransportClose, PingTimeout, ServerRestart };

const QString lostPattern = QStringLiteral("^Connection lost at (\\d\\d:\\d\\d)$");
const QString backPattern =
    QStringLiteral("^Reconnected at (\\d\\d:\\d\\d), messages sent in between are not shown$");

QString clockNow() {
    return QTime::currentTime().toString(QStringLiteral("HH:mm"));
}

QJsonObject fromBob(const QString &roomId, const QString &msg) {
    return {{"chanid", roomId},
            {"msg", msg},
            {"time", "12:34"},
            {"user", QJsonObject{{"uid", "u-bob"},
                                 {"nickname", "bob"},
                                 {"avatar", "http://127.0.0.1/b.png"},
                                 {"font_color", ""}}}};
}

} // namespace

// The connection dropping under a chat in full swing: by the site closing it, by the site going
// quiet, by the site going away and coming back. The chat is kept and the gap is marked.
class TestDrops : public QObject {
    Q_OBJECT

    // Every server of these tests knows the client's token from its start, so that a client
    // which comes back to a restarted server is let in.
    const QString _token = QStringLiteral("ann-across-drops");
    DevServer _server{{QStringLiteral("--token"), QStringLiteral("ann=") + _token,
                       QStringLiteral("--ping-interval"), QStringLiteral("1000"),
                       QStringLiteral("--ping-timeout"), QStringLiteral("1000")}};
    std::unique_ptr<TestContext> _ctx;

    SharedState &state() { return _ctx->state; }
    MessagePool &pool() { return _ctx->state.pool; }

    bool open(InitOptions options = {}) {
        _ctx = std::make_unique<TestContext>(configAt(_server.url()));
        options.url = _server.url().toString();
        options.authToken = _token;
        options.random = shortBackoff;
        _server.control({{"cmd", "clear-received"}});
        state().session.init(options);
        state().session.events(*_ctx);
        return QTest::qWaitFor([&] { return pool().online() && !pool().users().isEmpty(); }, 10000);
    }

    bool emitToAnn(const QString &event, const QJsonValue &payload) {
        return _server
            .control({{"cmd", "emit"}, {"to", "ann"}, {"event", event}, {"payload", payload}})
            .value("ok")
            .toBool();
    }

    // Ends the connection the given way and waits until the client has seen it go. A server
    // that restarts stays away until comeBack().
    bool drop(Drop how) {
        switch (how) {
        case Drop::TransportClose:
            _server.control({{"cmd", "drop"}, {"to", "ann"}});
            break;
        case Drop::PingTimeout:
            _server.control({{"cmd", "mute-pings"}, {"to", "ann"}});
            break;
        case Drop::ServerRestart:
            _port = _server.port();
            _server.stop();
            _serverDown = true;
            break;
        }
        return QTest::qWaitFor([&] { return !pool().online(); }, 10000);
    }
    bool comeBack(Drop how) {
        if (how == Drop::ServerRestart && !startAgain())
            return false;
        return QTest::qWaitFor([&] { return pool().online(); }, 15000);
    }
    bool startAgain() {
        _serverDown = !_server.start(_port);
        return !_serverDown;
    }
    quint16 _port = 0;
    bool _serverDown = false;

    void send(const QString &text) {
        state().input.setValue({text, 0, 0});
        state().session.sendMessage();
    }

    // The room's entries as they read, oldest first.
    QStringList texts(const QString &roomId) {
        QStringList lines;
        const RoomEntries &entries = pool().entries(roomId);
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
            lines << textOf(*entry);
        return lines;
    }
    QStringList pendingTexts(const QString &roomId) {
        QStringList lines;
        const RoomEntries &entries = pool().entries(roomId);
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            const auto *message = std::get_if<TextMessage>(&*entry);
            if (message && message->isPending())
                lines << message->text();
        }
        return lines;
    }
    QStringList sentMessages() {
        QStringList lines;
        const QJsonObject answer =
            _server.control({{"cmd", "received"}, {"nickname", "ann"}, {"event", "message"}});
        for (const QJsonValue &e : answer.value("events").toArray()) {
            const QJsonObject payload = e.toObject().value("payload").toObject();
            lines << payload.value("chanid").toString() + ": " + payload.value("msg").toString();
        }
        return lines;
    }
    // The names of every event the client sent since open(), in the order the server heard them.
    QStringList sentEvents() {
        QStringList names;
        const QJsonObject answer = _server.control({{"cmd", "received"}, {"nickname", "ann"}});
        for (const QJsonValue &e : answer.value("events").toArray())
            names << e.toObject().value("event").toString();
        return names;
    }
    bool noUserTwice() {
        QSet<QString> seen;
        for (const PresentUser &user : pool().users()) {
            if (seen.contains(user.uid()))
                return false;
            seen.insert(user.uid());
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(_server.start()); }

    void cleanup() {
        if (_serverDown)
            QVERIFY(startAgain());
        _server.control({{"cmd", "set-lobby"}, {"chanid", "main"}, {"name", "Lobby"}});
        if (_ctx)
            state().session.disconnect();
        QVERIFY(_server.waitConnected("ann", false));
        _ctx.reset();
    }

    void dropKeepsTheChatAndMarksTheGap_data() {
        QTest::addColumn<Drop>("how");
        QTest::newRow("transport close") << Drop::TransportClose;
        QTest::newRow("ping timeout") << Drop::PingTimeout;
        QTest::newRow("server restart") << Drop::ServerRestart;
    }
    void dropKeepsTheChatAndMarksTheGap() {
        QFETCH(Drop, how);
        QVERIFY(open());
        QVERIFY(emitToAnn("onPrivateRoom", QJsonObject{{"channel", "bob"}, {"chanid", "pv1"}}));
        QVERIFY(emitToAnn("onPrivateRoom", QJsonObject{{"channel", "carl"}, {"chanid", "pv2"}}));
        QTRY_COMPARE(pool().tabs().size(), 3);
        QVERIFY(emitToAnn("clientsMsgs", fromBob("main", "before the drop")));
        QVERIFY(emitToAnn("clientsMsgs", fromBob("pv1", "one in private")));
        QVERIFY(emitToAnn("clientsMsgs", fromBob("pv1", "two in private")));
        QTRY_COMPARE(pool().tabs().at(1).unreadCount(), 2);
        pool().focusRoom("pv2");
        QVERIFY(emitToAnn("istyping", QJsonObject{{"chanid", "pv2"}, {"username", "carl"}}));
        QTRY_VERIFY(state().typingState.isTyping());
        const QStringList mainBefore = texts("main");
        const QStringList pv1Before = texts("pv1");
        const qsizetype users = pool().users().size();

        const QString droppedFrom = clockNow();
        QVERIFY(drop(how));
        const QString droppedBy = clockNow();
        QVERIFY(state().status.reconnecting());
        QVERIFY(!state().typingState.isTyping());
        QCOMPARE(pool().tabs().size(), 3);
        for (const char *room : {"main", "pv1", "pv2"}) {
            QVERIFY2(pool().isRoomClosed(room), qPrintable(room));
            const auto lost = QRegularExpression(lostPattern).match(texts(room).last());
            QVERIFY2(lost.hasMatch(), qPrintable(texts(room).last()));
            QVERIFY(lost.captured(1) == droppedFrom || lost.captured(1) == droppedBy);
        }
        QCOMPARE(texts("main").mid(0, mainBefore.size()), mainBefore);

        QVERIFY(comeBack(how));
        QVERIFY(!state().status.reconnecting());
        QCOMPARE(pool().tabs().size(), 3);
        QCOMPARE(state().user.roomInFocus(), "pv2");
        QCOMPARE(pool().tabs().at(1).unreadCount(), 2);
        QVERIFY(!pool().isRoomClosed("main"));
        QVERIFY(pool().isRoomClosed("pv1"));
        QVERIFY(pool().isRoomClosed("pv2"));
        // Kept, with one welcome and the two marks of the gap after what was there.
        for (const auto &[room, before] :
             {std::pair{QStringLiteral("main"), mainBefore}, {QStringLiteral("pv1"), pv1Before}}) {
            const QStringList now = texts(room);
            QCOMPARE(now.size(), before.size() + 2);
            QCOMPARE(now.mid(0, before.size()), before);
            QVERIFY(QRegularExpression(lostPattern).match(now.at(before.size())).hasMatch());
            QVERIFY2(QRegularExpression(backPattern).match(now.last()).hasMatch(),
                     qPrintable(now.last()));
        }
        QCOMPARE(texts("main").filter("Welcome ann").size(), 1);
        QTRY_COMPARE(pool().users().size(), users);
        QVERIFY(noUserTwice());

        // The server opens the private room again: the same tab, nothing repeated.
        QVERIFY(emitToAnn("onPrivateRoom", QJsonObject{{"channel", "bob"}, {"chanid", "pv1"}}));
        QTRY_VERIFY(!pool().isRoomClosed("pv1"));
        QCOMPARE(pool().tabs().size(), 3);
        QCOMPARE(texts("pv1").size(), pv1Before.size() + 2);
    }

    // What the user writes while the connection is away waits in its room, and goes out once,
    // in order, after the greeting; a message for a room that is not back waits for it.
    void offlineMessagesGoOutOnceAfterTheGreeting() {
        QVERIFY(open());
        QVERIFY(emitToAnn("onPrivateRoom", QJsonObject{{"channel", "bob"}, {"chanid", "pv1"}}));
        QTRY_COMPARE(pool().tabs().size(), 2);
        QVERIFY(drop(Drop::ServerRestart));
        send("one");
        send("two");
        pool().focusRoom("pv1");
        send("three");
        QCOMPARE(state().input.text(), QString());
        QCOMPARE(pendingTexts("main"), QStringList({"one", "two"}));
        QCOMPARE(pendingTexts("pv1"), QStringList{"three"});
        QCOMPARE(_ctx->notices, QStringList());

        QVERIFY(comeBack(Drop::ServerRestart));
        QCOMPARE(_server.waitReceived("ann", "message", 2).size(), 2);
        QCOMPARE(sentMessages(), QStringList({"main: one", "main: two"}));
        // The site hands each back as a message of its own, after the return is marked.
        QCOMPARE(pendingTexts("main"), QStringList());
        QTRY_COMPARE(texts("main").mid(texts("main").size() - 2), QStringList({"one", "two"}));
        QVERIFY(QRegularExpression(backPattern)
                    .match(texts("main").at(texts("main").size() - 3))
                    .hasMatch());
        // Still closed, still waiting, still there to copy.
        QVERIFY(pool().isRoomClosed("pv1"));
        QCOMPARE(pendingTexts("pv1"), QStringList{"three"});
        // A message to a closed room waits with it.
        send("four");
        QCOMPARE(pendingTexts("pv1"), QStringList({"three", "four"}));

        QVERIFY(emitToAnn("onPrivateRoom", QJsonObject{{"channel", "bob"}, {"chanid", "pv1"}}));
        QCOMPARE(_server.waitReceived("ann", "message", 4).size(), 4);
        QCOMPARE(sentMessages(),
                 QStringList({"main: one", "main: two", "pv1: three", "pv1: four"}));
        QCOMPARE(pool().pendingCount(), size_t(0));
        // Nothing goes twice: a later send is the only one after them.
        pool().focusRoom("main");
        send("five");
        QCOMPARE(_server.waitReceived("ann", "message", 5).size(), 5);
        QCOMPARE(sentMessages().size(), 5);
    }

    // Typing and the padlock are news only while they last: what the user did to them while the
    // connection was away is not told after it, whereas what they wrote goes out after the
    // greeting, and so does what they do on the new connection.
    void passingStatesDoNotOutliveADrop() {
        QVERIFY(open());
        QVERIFY(drop(Drop::TransportClose));
        state().session.announceTyping(true);
        QVERIFY(!state().session.lockPrivateRooms(true));
        send("while away");
        state().session.announceTyping(false);
        QVERIFY(comeBack(Drop::TransportClose));
        QCOMPARE(_server.waitReceived("ann", "message").size(), 1);
        state().session.announceTyping(true);
        QVERIFY(state().session.lockPrivateRooms(false));
        QCOMPARE(_server.waitReceived("ann", "lockprivateroom").size(), 1);
        QCOMPARE(sentEvents(), QStringList({"message", "typing", "lockprivateroom"}));
    }

    void pastTheCapTheInputKeepsTheText() {
        QVERIFY(open());
        QVERIFY(drop(Drop::ServerRestart));
        const int cap = int(ChatSession::maxPendingMessages);
        for (int i = 0; i < cap; ++i)
            send(QStringLiteral("offline %1").arg(i));
        QCOMPARE(_ctx->notices, QStringList());
        send("one too many");
        QCOMPARE(state().input.text(), "one too many");
        QCOMPARE(
            _ctx->notices,
            QStringList{"Too many messages are waiting for the connection: this one stays here."});
        QCOMPARE(pool().pendingCount(), size_t(cap));

        QVERIFY(comeBack(Drop::ServerRestart));
        const QJsonArray sent = _server.waitReceived("ann", "message", cap);
        QCOMPARE(sent.size(), cap);
        for (int i = 0; i < cap; ++i)
            QCOMPARE(sent.at(i)["msg"].toString(), QStringLiteral("offline %1").arg(i));
        QCOMPARE(state().input.text(), "one too many");
    }

    // The site greets the client into another room this time: that one is added, the one kept
    // stays where it was, closed.
    void greetingIntoAnotherRoom() {
        QVERIFY(open());
        QVERIFY(emitToAnn("clientsMsgs", fromBob("main", "in the old lobby")));
        QTRY_COMPARE(texts("main").last(), "in the old lobby");
        _server.control({{"cmd", "set-lobby"}, {"chanid", "hall"}, {"name", "Hall"}});
        QVERIFY(drop(Drop::TransportClose));
        QVERIFY(comeBack(Drop::TransportClose));
        QCOMPARE(pool().tabs().size(), 2);
        QCOMPARE(pool().tabs().at(1).roomName(), "Hall");
        QCOMPARE(texts("hall"), QStringList{"Welcome ann, you are in room Hall.."});
        QVERIFY(pool().isRoomClosed("main"));
        QCOMPARE(texts("main").size(), 4);
        QCOMPARE(texts("main").at(1), "in the old lobby");
        QCOMPARE(state().user.roomInFocus(), "main");
        QCOMPARE(state().user.defaultRoomId(), "main");
        // The new room takes messages at once.
        pool().focusRoom("hall");
        send("hello hall");
        QTRY_COMPARE(texts("hall").last(), "hello hall");
    }

    // The connection goes while the site floods the client: what arrived stays in order, and
    // the gap comes after the last of it.
    void dropDuringAFlood() {
        QVERIFY(open());
        constexpr int count = 1000;
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(_server.url().toString() + "/__control"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const QJsonObject flood{{"cmd", "flood"},
                                {"to", "ann"},
                                {"count", count},
                                {"msg", "flood {i}"},
                                {"intervalMs", 2}};
        std::unique_ptr<QNetworkReply> reply(
            network.post(request, QJsonDocument(flood).toJson(QJsonDocument::Compact)));
        QTRY_VERIFY_WITH_TIMEOUT(pool().entries("main").size() > 100, 10000);
        QVERIFY(drop(Drop::TransportClose));
        QVERIFY(comeBack(Drop::TransportClose));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);

        const QStringList now = texts("main");
        const qsizetype lost = now.indexOf(QRegularExpression(lostPattern));
        QVERIFY(lost > 100);
        QVERIFY(lost < count);
        for (qsizetype i = 1; i < lost; ++i)
            QCOMPARE(now.at(i), QStringLiteral("flood %1").arg(i - 1));
        QVERIFY(QRegularExpression(backPattern).match(now.at(lost + 1)).hasMatch());
        QCOMPARE(now.size(), lost + 2);
    }

    void tenDropsInARow() {
        QVERIFY(open());
        QVERIFY(emitToAnn("onPrivateRoom", QJsonObject{{"channel", "bob"}, {"chanid", "pv1"}}));
        QTRY_COMPARE(pool().tabs().size(), 2);
        const qsizetype users = pool().users().size();
        for (int round = 0; round < 10; ++round) {
            QVERIFY(drop(Drop::TransportClose));
            QVERIFY(comeBack(Drop::TransportClose));
        }
        QCOMPARE(pool().tabs().size(), 2);
        for (const char *room : {"main", "pv1"}) {
            const QStringList now = texts(room);
            QCOMPARE(now.size(), 21);
            for (int i = 1; i < now.size(); ++i)
                QVERIFY(QRegularExpression(i % 2 ? lostPattern : backPattern)
                            .match(now.at(i))
                            .hasMatch());
        }
        QTRY_COMPARE(pool().users().size(), users);
        QVERIFY(noUserTwice());
        send("after ten");
        QTRY_COMPARE(texts("main").last(), "after ten");
        QCOMPARE(_server.waitReceived("ann", "message", 1).size(), 1);
    }

    // The client gives up an attempt, or the site refuses it: the chat is not shown as coming
    // back any more, and keeps what it had for a later return.
    void refusalOrTimeoutEndsTheComingBack_data() {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("returns");
        QTest::newRow("refused") << "refuse-next"
                                 << "Your session has expired, please press the back button!"
                                 << false;
        QTest::newRow("timed out") << "hang-next"
                                   << "Giving up!, won't try to reconnect." << true;
    }
    void refusalOrTimeoutEndsTheComingBack() {
        QFETCH(QString, cmd);
        QFETCH(QString, notice);
        QFETCH(bool, returns);
        InitOptions options;
        options.connectTimeoutMs = 500;
        QVERIFY(open(options));
        QVERIFY(_server.control({{"cmd", cmd}, {"code", "Sessionexpired-error"}})["ok"].toBool());
        QVERIFY(drop(Drop::TransportClose));
        QTRY_COMPARE_WITH_TIMEOUT(state().status.notice(), notice, 10000);
        QVERIFY(!state().status.reconnecting());
        QCOMPARE(pool().roomCount(), 1);
        if (!returns)
            return;
        QTRY_VERIFY_WITH_TIMEOUT(pool().online(), 15000);
        QCOMPARE(pool().tabs().size(), 1);
        QCOMPARE(texts("main").size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestDrops)
#include "tst_drops.moc"
