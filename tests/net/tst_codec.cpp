/*
 * Checks the text frames of Engine.IO and Socket.IO in both directions, the handshake data and the
 * address of the socket. Incoming frames run through EnginePacket::parse and, for messages, on
 * through SocketIoPacket::parse; decode() flattens the outcome to one line, so that a table row
 * needs just a frame and a string. Outgoing events take the opposite path,
 * SocketIoPacket::encodeEvent inside EnginePacket::encode, and are parsed again to show that both
 * directions agree. Each test is a pair: the _data slot fills the rows and the slot it is named
 * after runs once per row.
 */
#include "net/EnginePacket.h"
#include "net/SocketIoClient.h"
#include "net/SocketIoPacket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace chatdesk;

namespace {

// QJsonDocument holds an array or an object at the top, so a bare value is wrapped in an array and
// the two brackets are cut off again: false is written as [false] and comes back as false.
QString json(const QJsonValue &value) {
    // An array would turn undefined into null, and the rows for a missing payload and for a null
    // one could not be told apart.
    if (value.isUndefined())
        return QStringLiteral("undefined");
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// One line for whatever a frame decodes to through both layers, or "rejected".
QString decode(const QString &frame) {
    // The names stand in the order of the type digits 0 to 6 and are indexed by the parsed type,
    // so a new type needs its name at the same place.
    static const char *const engineNames[] = {"open",    "close",   "ping", "pong",
                                              "message", "upgrade", "noop"};
    // Indexed the same way, by the digits 0 to 4 that follow the engine's 4. Type 5, a binary
    // event, has no name here and must be rejected by the parser before the lookup.
    static const char *const socketIoNames[] = {"connect", "disconnect", "event", "ack", "error"};
    const auto engine = EnginePacket::parse(frame);
    if (!engine)
        return QStringLiteral("rejected");
    // Only a message carries a second packet. Other types show their data as it came, so 2probe
    // gives "ping probe" and a bare 2 gives "ping".
    if (engine->type != EnginePacket::Type::Message) {
        const QString name = QLatin1String(engineNames[int(engine->type)]);
        return engine->data.isEmpty() ? name : name + u' ' + engine->data;
    }
    const auto packet = SocketIoPacket::parse(engine->data);
    // Both layers refuse with the same word, so a row tells that a frame is refused, not by which
    // layer.
    if (!packet)
        return QStringLiteral("rejected");
    QString line = QLatin1String(socketIoNames[int(packet->type)]) + u' ' + packet->nsp;
    if (packet->type == SocketIoPacket::Type::Event)
        line += u' ' + packet->event;
    // The payload is shown for events and errors alone: 431[] gives "ack /", without its id or its
    // empty array.
    if (packet->type == SocketIoPacket::Type::Event || packet->type == SocketIoPacket::Type::Error)
        line += u' ' + json(packet->payload);
    return line;
}

} // namespace

class TestCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodeFrame_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("decoded");
        const QString open =
            QStringLiteral(R"({"sid":"a","upgrades":[],"pingInterval":25000,"pingTimeout":20000})");
        QTest::newRow("open") << u'0' + open << "open " + open;
        QTest::newRow("close") << "1"
                               << "close";
        QTest::newRow("ping") << "2"
                              << "ping";
        QTest::newRow("ping with data") << "2probe"
                                        << "ping probe";
        QTest::newRow("pong") << "3"
                              << "pong";
        QTest::newRow("upgrade") << "5"
                                 << "upgrade";
        QTest::newRow("noop") << "6"
                              << "noop";

        QTest::newRow("connect") << "40"
                                 << "connect /";
        QTest::newRow("disconnect") << "41"
                                    << "disconnect /";
        QTest::newRow("event object") << R"(42["msg",{"a":1}])"
                                      << R"(event / msg {"a":1})";
        QTest::newRow("event array") << R"(42["connected_users",[{"uid":"1"}]])"
                                     << R"(event / connected_users [{"uid":"1"}])";
        QTest::newRow("event string") << R"(42["error","nickname in use"])"
                                      << R"(event / error "nickname in use")";
        QTest::newRow("event boolean") << R"(42["lock",false])"
                                       << "event / lock false";
        QTest::newRow("event null") << R"(42["msg",null])"
                                    << "event / msg null";
        // A missing payload stays undefined, which differs from the null of the row above.
        QTest::newRow("event without payload") << R"(42["msg"])"
                                               << "event / msg undefined";
        QTest::newRow("event, extra arguments ignored") << R"(42["msg",1,2])"
                                                        << "event / msg 1";
        // After the type digits 4 and 2 comes the ack id 12, which the parser must step over to
        // reach the array.
        QTest::newRow("event asking for an ack") << R"(4212["msg",true])"
                                                 << "event / msg true";
        QTest::newRow("event, unicode")
            << u"42[\"msg\",\"h\u00e9 \u263a\"]"_qs << u"event / msg \"h\u00e9 \u263a\""_qs;
        QTest::newRow("error string") << R"(44"Authentication-error")"
                                      << R"(error / "Authentication-error")";
        QTest::newRow("error object") << R"(44{"message":"x"})"
                                      << R"(error / {"message":"x"})";
        QTest::newRow("error without data") << "44"
                                            << "error / undefined";
        QTest::newRow("ack") << "431[]"
                             << "ack /";
        QTest::newRow("namespace connect") << "40/other"
                                           << "connect /other";
        // The comma ends the namespace and is no part of it; in the row above the namespace runs
        // to the end of the frame instead.
        QTest::newRow("namespace event") << R"(42/other,["msg",1])"
                                         << "event /other msg 1";
        QTest::newRow("namespace event with ack") << R"(42/other,7["msg"])"
                                                  << "event /other msg undefined";

        QTest::newRow("empty frame") << ""
                                     << "rejected";
        QTest::newRow("engine type 7") << "7"
                                       << "rejected";
        QTest::newRow("engine type not a digit") << "x"
                                                 << "rejected";
        QTest::newRow("empty message") << "4"
                                       << "rejected";
        QTest::newRow("socket.io type 9") << "49x"
                                          << "rejected";
        QTest::newRow("binary event") << R"(451-["msg",{"_placeholder":true,"num":0}])"
                                      << "rejected";
        QTest::newRow("truncated JSON") << "42[oops"
                                        << "rejected";
        QTest::newRow("event data an object") << "42{}"
                                              << "rejected";
        QTest::newRow("event data a string") << R"(42"msg")"
                                             << "rejected";
        QTest::newRow("event name a number") << "42[1,2]"
                                             << "rejected";
        // An event needs an array that starts with its name, so it cannot go without data, while
        // an error may: 44 alone is accepted above.
        QTest::newRow("event without data") << "42"
                                            << "rejected";
        QTest::newRow("event data empty array") << "42[]"
                                                << "rejected";
        // The array is complete before the x: the parser must look at the rest of the frame too,
        // and not stop at the first value.
        QTest::newRow("trailing garbage") << R"(42["msg",1]x)"
                                          << "rejected";
        QTest::newRow("two values") << R"(42["msg"],["x"])"
                                    << "rejected";
        QTest::newRow("error data not JSON") << "44Authentication-error"
                                             << "rejected";
    }
    void decodeFrame() {
        QFETCH(QString, frame);
        QFETCH(QString, decoded);
        QCOMPARE(decode(frame), decoded);
    }

    void handshake_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("sid");
        QTest::addColumn<int>("pingInterval");
        QTest::addColumn<int>("pingTimeout");
        QTest::newRow("server default")
            << R"({"sid":"Xy-1","upgrades":[],"pingInterval":25000,"pingTimeout":20000})" << true
            << "Xy-1" << 25000 << 20000;
        QTest::newRow("other keys ignored")
            << R"({"pingTimeout":2,"maxPayload":9,"sid":"s","upgrades":["polling"],"pingInterval":1})"
            << true << "s" << 1 << 2;
        // In the rows that are not valid the last three columns are fillers: handshake() returns
        // before it reads them.
        QTest::newRow("no pingTimeout")
            << R"({"sid":"s","pingInterval":1})" << false << "" << 0 << 0;
        QTest::newRow("no sid") << R"({"pingInterval":1,"pingTimeout":1})" << false << "" << 0 << 0;
        QTest::newRow("interval as text")
            << R"({"sid":"s","pingInterval":"1","pingTimeout":1})" << false << "" << 0 << 0;
        QTest::newRow("zero interval")
            << R"({"sid":"s","pingInterval":0,"pingTimeout":1})" << false << "" << 0 << 0;
        QTest::newRow("negative timeout")
            << R"({"sid":"s","pingInterval":1,"pingTimeout":-5})" << false << "" << 0 << 0;
        // 1e12 is a whole number but above 2147483647, the largest int, so it must be refused, not
        // cut down to some other interval.
        QTest::newRow("beyond int")
            << R"({"sid":"s","pingInterval":1e12,"pingTimeout":1})" << false << "" << 0 << 0;
        QTest::newRow("array") << R"([1,2])" << false << "" << 0 << 0;
        QTest::newRow("not JSON") << "{sid" << false << "" << 0 << 0;
        QTest::newRow("empty") << "" << false << "" << 0 << 0;
    }
    void handshake() {
        QFETCH(QString, data);
        QFETCH(bool, valid);
        const auto handshake = EnginePacket::parseHandshake(data);
        QCOMPARE(handshake.has_value(), valid);
        // Nothing was parsed, so there is no handshake to look into: reading through the empty
        // optional below would be undefined behaviour.
        if (!valid)
            return;
        QFETCH(QString, sid);
        QFETCH(int, pingInterval);
        QFETCH(int, pingTimeout);
        QCOMPARE(handshake->sid, sid);
        QCOMPARE(handshake->pingInterval, pingInterval);
        QCOMPARE(handshake->pingTimeout, pingTimeout);
    }

    void encodeEvent_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QJsonValue>("payload");
        QTest::addColumn<QString>("frame");
        // QJsonObject keeps its keys sorted, so chanid comes out before msg although it was
        // written after it. JsonFields, tested further down, keeps the written order.
        QTest::newRow("object") << "message"
                                << QJsonValue(QJsonObject{{"msg", "hi"}, {"chanid", "c1"}})
                                << R"(42["message",{"chanid":"c1","msg":"hi"}])";
        QTest::newRow("boolean") << "lockprivateroom" << QJsonValue(QJsonObject{{"locked", true}})
                                 << R"(42["lockprivateroom",{"locked":true}])";
        QTest::newRow("text needing escapes") << "message" << QJsonValue(u"\"quoted\"\n\u00e9"_qs)
                                              << u"42[\"message\",\"\\\"quoted\\\"\\n\u00e9\"]"_qs;
        // A default QJsonValue is null and is written out; an undefined one, in the next row,
        // leaves the array with the name alone.
        QTest::newRow("null") << "x" << QJsonValue() << R"(42["x",null])";
        QTest::newRow("no payload") << "x" << QJsonValue(QJsonValue::Undefined) << R"(42["x"])";
    }
    void encodeEvent() {
        QFETCH(QString, event);
        QFETCH(QJsonValue, payload);
        QFETCH(QString, frame);
        const QString encoded = EnginePacket::encode(EnginePacket::Type::Message,
                                                     SocketIoPacket::encodeEvent(event, payload));
        QCOMPARE(encoded, frame);
        QCOMPARE(decode(encoded), "event / " + event + u' ' + json(payload));
    }

    // Outgoing objects keep the order their keys were written in, with Qt's escaping.
    void encodeEventInOrder_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<JsonFields>("payload");
        QTest::addColumn<QString>("frame");
        QTest::newRow("message") << "message" << JsonFields{{"msg", "hi"}, {"chanid", "c1"}}
                                 << R"(42["message",{"msg":"hi","chanid":"c1"}])";
        QTest::newRow("typing")
            << "typing" << JsonFields{{"chanid", "c1"}, {"username", "ann"}, {"event", "typing"}}
            << R"(42["typing",{"chanid":"c1","username":"ann","event":"typing"}])";
        QTest::newRow("boolean") << "lockprivateroom" << JsonFields{{"locked", false}}
                                 << R"(42["lockprivateroom",{"locked":false}])";
        // The event's name and the keys go through the same escaping as the values: a"b is written
        // as a\"b.
        QTest::newRow("escapes in keys and values")
            << "a\"b" << JsonFields{{"k\"", u"\n\u00e9"_qs}, {"n", QJsonValue()}}
            << u"42[\"a\\\"b\",{\"k\\\"\":\"\\n\u00e9\",\"n\":null}]"_qs;
        // No fields still make an object, {}, unlike the undefined payload above, which is left
        // out.
        QTest::newRow("empty") << "x" << JsonFields{} << R"(42["x",{}])";
    }
    void encodeEventInOrder() {
        QFETCH(QString, event);
        QFETCH(JsonFields, payload);
        QFETCH(QString, frame);
        const QString encoded = EnginePacket::encode(EnginePacket::Type::Message,
                                                     SocketIoPacket::encodeEvent(event, payload));
        QCOMPARE(encoded, frame);
        // It reads back as the same event.
        QVERIFY(SocketIoPacket::parse(encoded.mid(1)).has_value());
        // mid(1) drops the engine's leading 4, since SocketIoPacket reads only what follows it.
        // The check before this line keeps an empty optional from being read.
        QCOMPARE(SocketIoPacket::parse(encoded.mid(1))->event, event);
    }

    void socketUrl_data() {
        QTest::addColumn<QUrl>("server");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url");
        const QString query = QStringLiteral("?EIO=3&transport=websocket");
        QTest::newRow("http") << QUrl("http://chat.example") << "/chatapp"
                              << "ws://chat.example/chatapp/" + query;
        QTest::newRow("https") << QUrl("https://chat.example") << "/chatapp"
                               << "wss://chat.example/chatapp/" + query;
        // A port that is the scheme's default is dropped: 80 for http and ws, 443 for https and
        // wss.
        QTest::newRow("http default port") << QUrl("http://chat.example:80") << "/chatapp"
                                           << "ws://chat.example/chatapp/" + query;
        QTest::newRow("https default port") << QUrl("https://chat.example:443") << "/chatapp"
                                            << "wss://chat.example/chatapp/" + query;
        QTest::newRow("http explicit port") << QUrl("http://127.0.0.1:8790") << "/chatapp"
                                            << "ws://127.0.0.1:8790/chatapp/" + query;
        // Port 80 is the default of ws, not of wss, so it must stay; without it the address would
        // mean port 443.
        QTest::newRow("https on port 80") << QUrl("https://chat.example:80") << "/chatapp"
                                          << "wss://chat.example:80/chatapp/" + query;
        QTest::newRow("http on port 443") << QUrl("http://chat.example:443") << "/chatapp"
                                          << "ws://chat.example:443/chatapp/" + query;
        QTest::newRow("ipv6") << QUrl("http://[::1]:8790") << "/chatapp"
                              << "ws://[::1]:8790/chatapp/" + query;
        QTest::newRow("upper-case scheme") << QUrl("HTTPS://chat.example") << "/chatapp"
                                           << "wss://chat.example/chatapp/" + query;
        // Only scheme, host and port are taken from the server's address; the path comes from the
        // second argument, so /site/ is gone and /chatapp/ stands in its place.
        QTest::newRow("server path, query and user dropped")
            << QUrl("https://u:p@chat.example/site/?x=1#f") << "/chatapp"
            << "wss://chat.example/chatapp/" + query;
        // The result has one slash on each side of the path, whether or not the path brought its
        // own; the next row lacks the leading one.
        QTest::newRow("path already ends in a slash") << QUrl("http://h") << "/chatapp/"
                                                      << "ws://h/chatapp/" + query;
        QTest::newRow("path without leading slash") << QUrl("http://h") << "chatapp"
                                                    << "ws://h/chatapp/" + query;
        // A scheme other than http and https gives an empty address here, and so does a server
        // without a host in the next row.
        QTest::newRow("ftp") << QUrl("ftp://h") << "/chatapp"
                             << "";
        QTest::newRow("no host") << QUrl("http:///chatapp") << "/chatapp"
                                 << "";
    }
    void socketUrl() {
        QFETCH(QUrl, server);
        QFETCH(QString, path);
        QFETCH(QString, url);
        QCOMPARE(SocketIoClient::socketUrl(server, path).toString(QUrl::FullyEncoded), url);
    }
};

QTEST_APPLESS_MAIN(TestCodec)
#include "tst_codec.moc"
