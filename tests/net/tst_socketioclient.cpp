/*
 * Tests a Socket.IO client against a scripted WebSocket server on the loopback address, from the
 * handshake and queued events to pings, timeouts, reconnection and TLS. A test scripts the server,
 * makes it listen, then builds the client, which starts connecting without a further call;
 * handlers are added before the test first waits. An event log turns what the client reports into
 * lines of text, and comparing whole lists checks the order and catches extra events. Frames are
 * written out raw: "40" accepts the client, "41" ends the session, "42" carries an event and "44"
 * an error.
 */
#include "net/SocketIoClient.h"
#include "support/EventLog.h"
#include "support/FixtureServer.h"

#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWebSocket>

#include <memory>

using namespace chatdesk;

namespace {

// With this draw every wait is the shortest the backoff allows: 563 ms, then 1125 ms.
constexpr double shortWaits = 0.875;
// Longer than the first reconnection wait: a client that was going to come back has come back.
constexpr int noReconnectWindowMs = 1200;
constexpr int timeoutMs = 10000;

// A server certificate for 127.0.0.1 and its key.
QSslConfiguration loopbackServerTls() {
    QFile certificate(QFINDTESTDATA("../support/loopback-cert.pem"));
    QFile key(QFINDTESTDATA("../support/loopback-key.pem"));
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        qFatal("the loopback certificate or key is missing");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(&certificate));
    tls.setPrivateKey(QSslKey(&key, QSsl::Rsa));
    // Concerns this end only: the server doesn't ask the client for a certificate. How the client
    // checks the server depends on the client's own configuration.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

// Gives the client a fixed draw instead of a random one, so that its waits are the same in each
// run. randomCalls, if given, counts the draws, and a count of 0 shows that no reconnection wait
// was worked out. It is written through a pointer, so the int has to be declared before the client
// and outlive it.
SocketIoOptions optionsFor(const QUrl &serverUrl, int *randomCalls = nullptr) {
    SocketIoOptions options;
    options.serverUrl = serverUrl;
    options.random = [randomCalls] {
        if (randomCalls)
            ++*randomCalls;
        return shortWaits;
    };
    return options;
}

} // namespace

class TestSocketIoClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handshakeCarriesUrlAndHeadersOnEveryAttempt_data() {
        QTest::addColumn<QByteArray>("token");
        QTest::newRow("token") << QByteArray("t0ken");
        // A guest has no token, and the server still expects the header.
        QTest::newRow("no token") << QByteArray();
    }
    void handshakeCarriesUrlAndHeadersOnEveryAttempt() {
        QFETCH(QByteArray, token);
        FixtureServer server;
        QVERIFY(server.listen());
        SocketIoOptions options = optionsFor(server.serverUrl());
        options.extraHeaders = {{"channel", "main"}, {"Authorization", token}, {"winappv", "000"}};
        SocketIoClient client(options);
        EventLog log(client);

        QTRY_COMPARE_WITH_TIMEOUT(log.entries(), QStringList{"connect"}, timeoutMs);
        QVERIFY(client.isConnected());
        server.closeClient();
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(),
                                  (QStringList{"connect", R"(disconnect "transport close")",
                                               "reconnect_attempt 1", "connect"}),
                                  timeoutMs);

        QCOMPARE(server.connections(), 2);
        QCOMPARE(server.handshakes().size(), 2);
        for (const FixtureServer::Handshake &handshake : server.handshakes()) {
            QCOMPARE(handshake.target, "/chatapp/?EIO=3&transport=websocket");
            QCOMPARE(handshake.headers.value("channel"), "main");
            // value() gives an empty result for a missing header too, so without this check the
            // row with no token would pass even if the header had been left out.
            QVERIFY(handshake.headers.contains("authorization"));
            QCOMPARE(handshake.headers.value("authorization"), token);
            QCOMPARE(handshake.headers.value("winappv"), "000");
        }
        // The server opens the default namespace by itself; asking again would be an error.
        for (const QString &frame : server.received())
            QVERIFY2(!frame.startsWith(QLatin1String("40")), qPrintable(frame));
    }

    // With accept off the server opens the connection but holds back "40". Until that comes the
    // client counts as not connected and must keep its events queued, although it already delivers
    // incoming ones to their handlers.
    void emitsWaitForTheServerToAcceptUs() {
        FixtureServer server;
        server.script().accept = false;
        QVERIFY(server.listen());
        SocketIoClient client(optionsFor(server.serverUrl()));
        EventLog log(client, {"probe"});
        // Emitting from the connect handler tests the order at the moment of acceptance:
        // fromConnect must come after the three events that were queued earlier.
        client.on("connect", [&client](const QJsonValue &) { client.emitEvent("fromConnect", 4); });

        // The object goes out with chanid before msg, because QJsonObject keeps its keys sorted.
        // The undefined value two lines down leaves the data out altogether, giving 42["third"].
        client.emitEvent("first", QJsonObject{{"msg", "hi"}, {"chanid", "c1"}});
        client.emitEvent("second", "text");
        client.emitEvent("third", QJsonValue::Undefined);
        QSignalSpy connected(&server, &FixtureServer::clientConnected);
        QVERIFY(connected.wait(timeoutMs));
        // A round trip after the open packet: the client has had every chance to send early.
        server.send(R"(42["probe"])");
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(), QStringList{"probe undefined"}, timeoutMs);
        QVERIFY(!client.isConnected());
        QCOMPARE(server.received(), QStringList());

        server.send("40");
        const QStringList expected{R"(42["first",{"chanid":"c1","msg":"hi"}])",
                                   R"(42["second","text"])", R"(42["third"])",
                                   R"(42["fromConnect",4])"};
        QTRY_COMPARE_WITH_TIMEOUT(server.receivedEvents(), expected, timeoutMs);
        client.emitEvent("later", true);
        QTRY_COMPARE_WITH_TIMEOUT(server.receivedEvents().size(), 5, timeoutMs);
        QCOMPARE(server.receivedEvents().last(), R"(42["later",true])");
    }

    // While offline the queue holds a fixed number of events; past it an emit is refused, and
    // nothing already queued is lost.
    void queueWhileOfflineIsBounded() {
        FixtureServer server;
        server.script().accept = false;
        QVERIFY(server.listen());
        SocketIoOptions options = optionsFor(server.serverUrl());
        // Pins the default before it is lowered to 3, which makes the fourth emit the first one to
        // be refused.
        QCOMPARE(options.maxQueuedEvents, 1000);
        options.maxQueuedEvents = 3;
        SocketIoClient client(options);
        // The test hasn't waited yet, so the client can't have been accepted and each emit takes a
        // place in the queue. A refusal shows in the return value, and the refused event is gone:
        // 4 never reaches the server.
        QVERIFY(client.emitEvent("e", 1));
        QVERIFY(client.emitEvent("e", 2));
        QVERIFY(client.emitEvent("e", 3));
        QVERIFY(!client.emitEvent("e", 4));
        QSignalSpy connected(&server, &FixtureServer::clientConnected);
        QVERIFY(connected.wait(timeoutMs));
        server.send("40");
        QTRY_COMPARE_WITH_TIMEOUT(server.receivedEvents(),
                                  (QStringList{R"(42["e",1])", R"(42["e",2])", R"(42["e",3])"}),
                                  timeoutMs);
        // After acceptance there is room again. After disconnect() an emit is refused at once,
        // since no later connection would deliver it.
        QVERIFY(client.emitEvent("e", 5));
        client.disconnect();
        QVERIFY(!client.emitEvent("e", 6));
    }

    // Handlers of one event run in the order they were added, and they all finish before those of
    // the next frame start. An event without a handler is passed over. A handler gets the first
    // argument only, so "extra" appears nowhere in the expected list.
    void eventsReachTheirHandlersInOrder() {
        FixtureServer server;
        QVERIFY(server.listen());
        SocketIoClient client(optionsFor(server.serverUrl()));
        QStringList calls;
        client.on("msg", [&calls](const QJsonValue &v) { calls << EventLog::line("msg-1", v); });
        client.on("other", [&calls](const QJsonValue &v) { calls << EventLog::line("other", v); });
        client.on("msg", [&calls](const QJsonValue &v) { calls << EventLog::line("msg-2", v); });
        client.on("connect", [&server](const QJsonValue &) {
            server.send(R"(42["msg",{"a":1}])");
            server.send(R"(42["unhandled",1])");
            server.send(R"(42["other"])");
            server.send(R"(42["msg",[1,2],"extra"])");
        });

        const QStringList expected{R"(msg-1 {"a":1})", R"(msg-2 {"a":1})", "other undefined",
                                   "msg-1 [1,2]", "msg-2 [1,2]"};
        QTRY_COMPARE_WITH_TIMEOUT(calls, expected, timeoutMs);
    }

    // A quick reader sees the data as written and takes or leaves each event; what it leaves,
    // and every frame it is not shown, reaches the handlers parsed as before.
    void quickReaderTakesOrLeavesEvents() {
        FixtureServer server;
        QVERIFY(server.listen());
        SocketIoClient client(optionsFor(server.serverUrl()));
        QStringList calls;
        client.on("msg", [&calls](const QJsonValue &v) { calls << EventLog::line("handler", v); });
        // Returning true takes the event and keeps it from the handlers; false leaves it to them.
        client.setQuickReader("msg", [&calls](QStringView data) {
            calls << QStringLiteral("read ") + data.toString();
            return data.startsWith(u"{\"take\"");
        });
        // The client's own events are never the server's to send.
        client.setQuickReader("connect", [&calls](QStringView) {
            calls << QStringLiteral("read connect");
            return true;
        });
        // The reader is shown only the plain form of an event. An acknowledgement id (421), a
        // written-out namespace (42/,) or missing data sends the event straight to the handler.
        // With two arguments the reader gets the raw text of both, {"take":5},"extra". The last
        // frame shows that the reader still works after all the others.
        client.on("connect", [&server](const QJsonValue &) {
            server.send(R"(42["msg",{"take":1}])");
            server.send(R"(42["msg",{"leave":2}])");
            server.send(R"(421["msg",{"take":3}])");
            server.send(R"(42/,["msg",{"take":4}])");
            server.send(R"(42["msg",{"take":5},"extra"])");
            server.send(R"(42["msg"])");
            // If this reached the connect handler, the whole batch would be sent again and show up
            // in calls.
            server.send(R"(42["connect",{"take":6}])");
            server.send(R"(42["msg",{"take":7}])");
        });

        const QStringList expected{
            R"(read {"take":1})",    R"(read {"leave":2})",   R"(handler {"leave":2})",
            R"(handler {"take":3})", R"(handler {"take":4})", R"(read {"take":5},"extra")",
            "handler undefined",     R"(read {"take":7})",
        };
        QTRY_COMPARE_WITH_TIMEOUT(calls, expected, timeoutMs);
        QVERIFY(client.isConnected());
    }

    // A reader goes with the handlers: a client torn down by its owner reads nothing more.
    void offAllDropsQuickReaders() {
        FixtureServer server;
        QVERIFY(server.listen());
        SocketIoClient client(optionsFor(server.serverUrl()));
        int read = 0;
        client.setQuickReader("msg", [&read](QStringView) { return ++read > 0; });
        QStringList calls;
        // offAll() runs inside one of the handlers it removes, and the handler added right after
        // it must stay. The old reader would take the event if it were still there, and calls
        // would remain empty.
        client.on("connect", [&](const QJsonValue &) {
            client.offAll();
            client.on("msg", [&calls](const QJsonValue &v) { calls << EventLog::line("msg", v); });
            server.send(R"(42["msg",{"a":1}])");
        });
        QTRY_COMPARE_WITH_TIMEOUT(calls, QStringList{R"(msg {"a":1})"}, timeoutMs);
        QCOMPARE(read, 0);
    }

    void pongsKeepTheConnectionAlive() {
        FixtureServer server;
        // The client pings every 50 ms and allows 200 ms for the answer. If it didn't notice the
        // pongs it would give up about 250 ms in, well before the eighth ping at about 400 ms.
        server.script().pingInterval = 50;
        server.script().pingTimeout = 200;
        QVERIFY(server.listen());
        SocketIoClient client(optionsFor(server.serverUrl()));
        EventLog log(client);

        // Each ping follows the previous pong; the whole run spans many dead-server windows.
        QTRY_VERIFY_WITH_TIMEOUT(server.received().count("2") >= 8, timeoutMs);
        QCOMPARE(log.entries(), QStringList{"connect"});
        QCOMPARE(server.received().count("2"), server.received().size()); // pings only
    }

    // Traffic right up to the ping, and after it, does not stand in for the pong: the server
    // stopped answering and is given up pingTimeout after the ping.
    void trafficDoesNotHideAnUnansweredPing() {
        FixtureServer server;
        server.script().pingInterval = 100;
        server.script().pingTimeout = 100;
        server.script().answerPings = false;
        QVERIFY(server.listen());
        SocketIoClient client(optionsFor(server.serverUrl()));
        // The msg lines mix with the standard events, so the disconnect is looked for anywhere in
        // the log and not at a fixed place.
        EventLog log(client, EventLog::standardEvents + QStringList{"msg"});
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(), QStringList{"connect"}, timeoutMs);

        int sent = 0;
        QTimer chatter;
        connect(&chatter, &QTimer::timeout, &server, [&] {
            server.send(R"(42["msg",1])");
            ++sent;
        });
        chatter.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(log.entries().contains(R"(disconnect "ping timeout")"), timeoutMs);
        chatter.stop();
        QVERIFY(server.received().contains("2"));
        QVERIFY(sent > 0);
    }

    // The client gives up about 80 ms after the open packet, 40 until the ping and 40 waiting for
    // the pong, and then reconnects. The server stays silent on the second connection too, so the
    // expected list holds only until that one times out as well.
    void silentServerIsDroppedAndRejoined() {
        FixtureServer server;
        server.script().pingInterval = 40;
        server.script().pingTimeout = 40;
        server.script().answerPings = false;
        QVERIFY(server.listen());
        SocketIoClient client(optionsFor(server.serverUrl()));
        EventLog log(client);

        QTRY_COMPARE_WITH_TIMEOUT(log.entries(),
                                  (QStringList{"connect", R"(disconnect "ping timeout")",
                                               "reconnect_attempt 1", "connect"}),
                                  timeoutMs);
        QVERIFY(server.received().contains("2"));
        QCOMPARE(server.connections(), 2);
    }

    // A "41" from the server ends the session for good, unlike a closed connection or a ping
    // timeout, which lead to a new attempt. The client also closes its transport and sends nothing
    // that is emitted later.
    void serverDisconnectIsFinal() {
        FixtureServer server;
        QVERIFY(server.listen());
        int randomCalls = 0;
        SocketIoClient client(optionsFor(server.serverUrl(), &randomCalls));
        EventLog log(client);
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(), QStringList{"connect"}, timeoutMs);
        QSignalSpy connections(&server, &FixtureServer::clientConnected);
        QSignalSpy closed(&server, &FixtureServer::clientDisconnected);

        server.send("41");
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(),
                                  (QStringList{"connect", R"(disconnect "io server disconnect")"}),
                                  timeoutMs);
        QVERIFY(!client.isConnected());
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, timeoutMs);
        client.emitEvent("late", 1);
        // The window is longer than the first reconnection wait of 563 ms, so a client that meant
        // to return would have done so. The count of draws shows that no wait was even planned.
        QVERIFY(!connections.wait(noReconnectWindowMs));
        QCOMPARE(randomCalls, 0);
        QCOMPARE(server.receivedEvents(), QStringList());
        QCOMPARE(log.entries().size(), 2);
    }

    void ownDisconnectTellsTheServerAndIsFinal() {
        FixtureServer server;
        QVERIFY(server.listen());
        int randomCalls = 0;
        SocketIoClient client(optionsFor(server.serverUrl(), &randomCalls));
        EventLog log(client);
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(), QStringList{"connect"}, timeoutMs);
        QSignalSpy connections(&server, &FixtureServer::clientConnected);
        QSignalSpy closed(&server, &FixtureServer::clientDisconnected);

        client.disconnect();
        // Compared without waiting: the disconnect handlers have run by the time disconnect()
        // returns.
        QCOMPARE(log.entries(), (QStringList{"connect", R"(disconnect "io client disconnect")"}));
        QVERIFY(!client.isConnected());
        // Ending a session that has ended does nothing: no second log line, and the server gets
        // "41" just once.
        client.close();
        client.disconnect();
        client.emitEvent("late", 1);
        QCOMPARE(log.entries().size(), 2);

        // Waiting for the close first means that everything the client sent has arrived before
        // received() is compared.
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, timeoutMs);
        QCOMPARE(server.received(), QStringList{"41"});
        QVERIFY(!connections.wait(noReconnectWindowMs));
        QCOMPARE(randomCalls, 0);
    }

    void disconnectWhileConnectingStopsTrying() {
        QTcpServer silent; // accepts the connection, never answers the upgrade
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        int randomCalls = 0;
        SocketIoClient client(optionsFor(
            QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())), &randomCalls));
        EventLog log(client);
        QSignalSpy connections(&silent, &QTcpServer::newConnection);
        QVERIFY(connections.wait(timeoutMs));
        QTcpSocket *peer = silent.nextPendingConnection();
        QVERIFY(peer);
        QSignalSpy closed(peer, &QTcpSocket::disconnected);

        // No session exists yet that could be ended with "41", so the socket itself has to be
        // dropped, which the peer sees as a close.
        client.disconnect();
        QVERIFY(closed.wait(timeoutMs));
        QVERIFY(!connections.wait(noReconnectWindowMs));
        QCOMPARE(log.entries(), QStringList()); // nothing was connected, so nothing ended
        QCOMPARE(randomCalls, 0);
    }

    // A handler ends the session, removes all handlers and schedules the client's deletion while
    // its own event is still being delivered. The delivery has to respect the removal: "second"
    // was registered for the same event and must not run.
    void handlerMayEndAndDeleteTheClient() {
        FixtureServer server;
        QVERIFY(server.listen());
        QPointer<SocketIoClient> client = new SocketIoClient(optionsFor(server.serverUrl()));
        QStringList calls;
        // The order matters. disconnect() calls its handlers before it returns, so the disconnect
        // line is still logged; after offAll() it wouldn't be. deleteLater() waits for the event
        // loop, because the client's own code is still on the stack here.
        client->on("bye", [&calls, client](const QJsonValue &) {
            calls << "first";
            client->disconnect();
            client->offAll();
            client->deleteLater();
        });
        client->on("bye", [&calls](const QJsonValue &) { calls << "second"; });
        client->on("disconnect", [&calls](const QJsonValue &reason) {
            calls << EventLog::line("disconnect", reason);
        });
        client->on("connect", [&server](const QJsonValue &) { server.send(R"(42["bye"])"); });
        QSignalSpy closed(&server, &FixtureServer::clientDisconnected);

        QTRY_VERIFY_WITH_TIMEOUT(client.isNull(), timeoutMs);
        // The session drops its handlers while tearing down: none of them may run afterwards.
        QCOMPARE(calls, (QStringList{"first", R"(disconnect "io client disconnect")"}));
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, timeoutMs);
        QCOMPARE(server.received(), QStringList{"41"});
    }

    // A "44" packet carries its error as text or as an object, while the last row is an ordinary
    // event that is named error. All three must reach the same handlers with their data unchanged,
    // and the session goes on.
    void bothErrorFormsReachErrorHandlers_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("logged");
        QTest::newRow("error packet, text") << R"(44"Authentication-error")"
                                            << R"(error "Authentication-error")";
        QTest::newRow("error packet, object") << R"(44{"message":"not allowed"})"
                                              << R"(error {"message":"not allowed"})";
        QTest::newRow("error event") << R"(42["error","nickname in use"])"
                                     << R"(error "nickname in use")";
    }
    void bothErrorFormsReachErrorHandlers() {
        QFETCH(QString, frame);
        QFETCH(QString, logged);
        FixtureServer server;
        QVERIFY(server.listen());
        SocketIoClient client(optionsFor(server.serverUrl()));
        EventLog log(client);
        client.on("connect", [&](const QJsonValue &) { server.send(frame); });
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(), (QStringList{"connect", logged}), timeoutMs);
        QVERIFY(client.isConnected());
    }

    // How the server refuses a token: an error packet instead of "40". Timing the attempt out
    // would bury the server's reason under a timeout.
    void refusalIsNotTimedOut() {
        FixtureServer server;
        server.script().accept = false;
        QVERIFY(server.listen());
        SocketIoOptions options = optionsFor(server.serverUrl());
        // Short enough to run out within the test. The second wait below lasts 300 + 1200 = 1500
        // ms, which covers this timeout and the 563 ms after which a new attempt would start.
        options.connectTimeoutMs = 300;
        SocketIoClient client(options);
        EventLog log(client);
        connect(&server, &FixtureServer::clientConnected, &server,
                [&server] { server.send(R"(44"Sessionexpired-error")"); });

        QSignalSpy recorded(&log, &EventLog::recorded);
        QVERIFY(recorded.wait(timeoutMs));
        QVERIFY(!recorded.wait(options.connectTimeoutMs + noReconnectWindowMs));
        QCOMPARE(log.entries(), QStringList{R"(error "Sessionexpired-error")"});
        QCOMPARE(server.connections(), 1);
    }

    void unansweredAttemptTimesOut_data() {
        QTest::addColumn<bool>("upgradeAnswered");
        QTest::newRow("upgrade never answered") << false;
        QTest::newRow("namespace never opened") << true;
    }
    // One time limit covers both stages: a TCP server that never answers the upgrade, and a
    // WebSocket that opens but never gets "40". Either way the attempt is given up, reported as an
    // error and as a timeout, and followed by another, which the server must really see.
    void unansweredAttemptTimesOut() {
        QFETCH(bool, upgradeAnswered);
        QTcpServer silent;
        FixtureServer server;
        server.script().accept = false;
        QSignalSpy *connections = nullptr;
        QUrl url;
        if (upgradeAnswered) {
            QVERIFY(server.listen());
            url = server.serverUrl();
            connections = new QSignalSpy(&server, &FixtureServer::clientConnected);
        } else {
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            url = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
            connections = new QSignalSpy(&silent, &QTcpServer::newConnection);
        }
        const std::unique_ptr<QSignalSpy> ownConnections(connections);
        SocketIoOptions options = optionsFor(url);
        options.connectTimeoutMs = 200;
        SocketIoClient client(options);
        EventLog log(client);

        const QStringList expected{R"(connect_error "timeout")", "connect_timeout",
                                   "reconnect_attempt 1"};
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(), expected, timeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(connections->size(), 2, timeoutMs);
        QVERIFY(!client.isConnected());
    }

    // In a text frame the first digit is the Engine.IO packet type, 4 for a message, and the
    // second the Socket.IO type, 2 for an event. The rows break different layers: a missing or
    // unknown digit, bad JSON, data of the wrong shape, a namespace that isn't ours. Each frame
    // has to be dropped without ending the session.
    void malformedFramesAreDropped_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("binary");
        QTest::newRow("truncated JSON") << "42[oops" << false;
        QTest::newRow("event data an object") << "42{}" << false;
        QTest::newRow("event name a number") << "42[1,2]" << false;
        QTest::newRow("empty frame") << "" << false;
        QTest::newRow("unknown engine packet") << "7" << false;
        QTest::newRow("empty message") << "4" << false;
        QTest::newRow("unknown socket.io packet") << "49x" << false;
        QTest::newRow("binary event") << R"(451-["msg",{"_placeholder":true,"num":0}])" << false;
        QTest::newRow("other namespace event") << R"(42/other,["msg","hidden"])" << false;
        QTest::newRow("other namespace disconnect") << "41/other" << false;
        // The client raises disconnect itself. If the server could send it, handlers would believe
        // that a running session had ended.
        QTest::newRow("server posing as the client") << R"(42["disconnect","x"])" << false;
        QTest::newRow("binary frame") << R"(42["msg","hidden"])" << true;
    }
    void malformedFramesAreDropped() {
        QFETCH(QString, frame);
        QFETCH(bool, binary);
        FixtureServer server;
        QVERIFY(server.listen());
        SocketIoClient client(optionsFor(server.serverUrl()));
        EventLog log(client, EventLog::standardEvents + QStringList{"msg"});
        QSignalSpy dropped(&client, &SocketIoClient::frameDropped);
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(), QStringList{"connect"}, timeoutMs);

        if (binary)
            server.sendBinary(frame.toUtf8());
        else
            server.send(frame);
        // Frames are handled in order, so once "after" is in the log the bad frame has been dealt
        // with and the count of drops can be checked.
        server.send(R"(42["msg","after"])");
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(), (QStringList{"connect", R"(msg "after")"}),
                                  timeoutMs);
        QCOMPARE(dropped.size(), 1);
        QVERIFY(client.isConnected());
    }

    // Accepted before the open packet, the client would count as connected with nothing watching
    // the connection: no ping, no dead-server timer.
    void acceptanceBeforeTheOpenPacketIsIgnored() {
        FixtureServer server;
        server.script().openFrame = "40";
        server.script().accept = false;
        QVERIFY(server.listen());
        SocketIoClient client(optionsFor(server.serverUrl()));
        EventLog log(client);
        QSignalSpy dropped(&client, &SocketIoClient::frameDropped);
        QTRY_COMPARE_WITH_TIMEOUT(dropped.size(), 1, timeoutMs);
        QVERIFY(!client.isConnected());

        // The same connection now gets its open packet, followed by a new "40". The ping seen at
        // the end shows that the client took its interval from this packet and is watching the
        // connection.
        server.send(R"(0{"sid":"s","upgrades":[],"pingInterval":50,"pingTimeout":200})");
        server.send("40");
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(), QStringList{"connect"}, timeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(server.received().contains("2"), timeoutMs);
    }

    void malformedOpenPacketAbandonsTheAttempt() {
        FixtureServer server;
        // The packet lacks pingInterval and pingTimeout, without which the client can't tell when
        // to ping or when to give the server up.
        server.script().openFrame = R"(0{"sid":"s","upgrades":[]})";
        QVERIFY(server.listen());
        SocketIoClient client(optionsFor(server.serverUrl()));
        EventLog log(client);
        QSignalSpy dropped(&client, &SocketIoClient::frameDropped);

        QTRY_COMPARE_WITH_TIMEOUT(log.entries().value(0), R"(connect_error "invalid handshake")",
                                  timeoutMs);
        QCOMPARE(dropped.size(), 1);
        QVERIFY(!client.isConnected());
    }

    void oversizedMessageClosesAndReconnects() {
        FixtureServer server;
        QVERIFY(server.listen());
        SocketIoOptions options = optionsFor(server.serverUrl());
        options.maxMessageBytes = 1024;
        SocketIoClient client(options);
        EventLog log(client, EventLog::standardEvents + QStringList{"msg"});
        QSignalSpy dropped(&client, &SocketIoClient::frameDropped);
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(), QStringList{"connect"}, timeoutMs);

        // The frame adds 12 bytes to the text: 1000 letters make 1012 and fit into 1024, while
        // 1100 make 1112 and don't. The first message must still be delivered although the second
        // closes the connection.
        const QString fits(1000, u'a');
        server.send(QStringLiteral(R"(42["msg","%1"])").arg(fits));
        server.send(QStringLiteral(R"(42["msg","%1"])").arg(QString(1100, u'b')));
        const QStringList expected{"connect", QStringLiteral(R"(msg "%1")").arg(fits),
                                   R"(disconnect "transport close")", "reconnect_attempt 1",
                                   "connect"};
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(), expected, timeoutMs);
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(server.connections(), 2);
    }

    // The session may end from a listener of dropped frames, while the transport is reporting
    // why it closed.
    void sessionMayEndWhileAnOversizedMessageIsDropped() {
        FixtureServer server;
        QVERIFY(server.listen());
        SocketIoOptions options = optionsFor(server.serverUrl());
        options.maxMessageBytes = 1024;
        SocketIoClient client(options);
        EventLog log(client);
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(), QStringList{"connect"}, timeoutMs);
        // Calls back into the client while it is still dealing with the closing transport. The
        // client has to notice afterwards that the session is over and not plan a reconnection.
        QObject::connect(&client, &SocketIoClient::frameDropped, &client,
                         [&client] { client.disconnect(); });

        server.send(QStringLiteral("42[\"msg\",\"%1\"]").arg(QString(1100, u'b')));
        QTRY_COMPARE_WITH_TIMEOUT(log.entries().size(), 2, timeoutMs);
        // Only the event's name is checked, so the test accepts any reason for the disconnect.
        QVERIFY(log.entries().at(1).startsWith(QLatin1String("disconnect ")));
        QVERIFY(!client.isConnected());
        // Ended for good: no attempt follows.
        QSignalSpy connections(&server, &FixtureServer::clientConnected);
        QVERIFY(!connections.wait(noReconnectWindowMs));
        QCOMPARE(log.entries().size(), 2);
    }

    void reconnectsWhenTheServerComesBack() {
        FixtureServer server;
        QVERIFY(server.listen());
        // The client keeps trying the address it was given, so the server has to come back on the
        // same port.
        const quint16 port = server.port();
        SocketIoClient client(optionsFor(server.serverUrl()));
        EventLog log(client);
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(), QStringList{"connect"}, timeoutMs);

        server.stop();
        // The first attempt finds nobody listening.
        QTRY_COMPARE_WITH_TIMEOUT(log.entries().size(), 4, timeoutMs);
        QCOMPARE(log.entries().mid(0, 3), (QStringList{"connect", R"(disconnect "transport close")",
                                                       "reconnect_attempt 1"}));
        QVERIFY(log.entries().at(3).startsWith(QLatin1String("connect_error ")));
        // The second wait is 1125 ms, which leaves time to listen again before attempt 2. If the
        // server came back later, another connect_error would stand in the list.
        QVERIFY(server.listen(port));
        QTRY_COMPARE_WITH_TIMEOUT(log.entries().mid(4),
                                  (QStringList{"reconnect_attempt 2", "connect"}), timeoutMs);

        // Being accepted starts the count again.
        server.closeClient();
        // Without the new count this would read reconnect_attempt 2 or higher.
        QTRY_COMPARE_WITH_TIMEOUT(
            log.entries().mid(6),
            (QStringList{R"(disconnect "transport close")", "reconnect_attempt 1", "connect"}),
            timeoutMs);
    }

    void certificatesAreVerified() {
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        FixtureServer server(loopbackServerTls());
        QVERIFY(server.listen());
        QSignalSpy connections(&server, &FixtureServer::clientConnected);

        SocketIoClient client(optionsFor(server.serverUrl()));
        EventLog log(client);
        // A self-signed certificate: the client must refuse it, not talk through it.
        QTRY_VERIFY_WITH_TIMEOUT(!log.entries().isEmpty(), timeoutMs);
        QVERIFY2(log.entries().first().startsWith(QLatin1String("connect_error ")),
                 qPrintable(log.entries().first()));
        // The client gives up during the TLS handshake, so the server never gets as far as a
        // WebSocket connection.
        QCOMPARE(connections.size(), 0);
        QVERIFY(!client.isConnected());
    }

    // Over TLS with a certificate the client trusts, a burst arrives whole and in order.
    void trustedServerIsTalkedToOverTls() {
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        FixtureServer server(loopbackServerTls());
        QVERIFY(server.listen());
        const QSslConfiguration usual = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = usual;
        // A self-signed certificate is its own issuer, so adding it as an authority is enough for
        // it to verify.
        trusting.addCaCertificate(loopbackServerTls().localCertificate());
        // This changes the default for the whole process, so it is set before the client is made
        // and has to be undone for the other tests. The guard does that on every way out,
        // including a failed check. As it is declared before the client, it runs after the client
        // is gone.
        QSslConfiguration::setDefaultConfiguration(trusting);
        const auto restore =
            qScopeGuard([&usual] { QSslConfiguration::setDefaultConfiguration(usual); });

        SocketIoClient client(optionsFor(server.serverUrl()));
        EventLog log(client, EventLog::standardEvents + QStringList{"msg"});
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(), QStringList{"connect"}, timeoutMs);
        QStringList expected{"connect"};
        // Sends everything without waiting in between. The running number makes a lost, doubled or
        // swapped message visible in the comparison.
        for (int i = 0; i < 500; ++i) {
            server.send(QStringLiteral("42[\"msg\",%1]").arg(i));
            expected.append(QStringLiteral("msg %1").arg(i));
        }
        QTRY_COMPARE_WITH_TIMEOUT(log.entries().size(), expected.size(), timeoutMs);
        QCOMPARE(log.entries(), expected);
        QVERIFY(client.emitEvent("hello", QJsonValue(1)));
        QTRY_COMPARE_WITH_TIMEOUT(server.receivedEvents(), QStringList{"42[\"hello\",1]"},
                                  timeoutMs);
    }
};

QTEST_GUILESS_MAIN(TestSocketIoClient)
#include "tst_socketioclient.moc"
