#include "net/SocketIoClient.h"
#include "net/WebSocketTransport.h"
#include "support/RawWebSocketPeer.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <array>
#include <memory>
#include <random>

using namespace chatdesk;

namespace {

constexpr int timeoutMs = 10000;
using Frame = RawWebSocketPeer::Frame;

QByteArray closePayload(quint16 code) {
    QByteArray payload(2, Qt::Uninitialized);
    qToBigEndian(code, payload.data());
    return payload;
}

// The output of a Mersenne Twister (MT19937) that follows the 624 given in a row: they hold its
// whole state.
quint32 nextMersenneTwisterOutput(const QList<quint32> &outputs) {
    // Each step of the output's tempering is undone by applying it until it settles.
    const auto untemper = [](quint32 y) {
        const auto undoRight = [](quint32 value, int shift) {
            quint32 x = value;
            for (int i = 0; i < 32 / shift + 1; ++i)
                x = value ^ (x >> shift);
            return x;
        };
        const auto undoLeft = [](quint32 value, int shift, quint32 mask) {
            quint32 x = value;
            for (int i = 0; i < 32 / shift + 1; ++i)
                x = value ^ ((x << shift) & mask);
            return x;
        };
        y = undoRight(y, 18);
        y = undoLeft(y, 15, 0xEFC60000u);
        y = undoLeft(y, 7, 0x9D2C5680u);
        return undoRight(y, 11);
    };
    std::array<quint32, 624> state;
    for (int i = 0; i < 624; ++i)
        state[i] = untemper(outputs.at(i));
    const quint32 y = (state[0] & 0x80000000u) | (state[1] & 0x7FFFFFFFu);
    quint32 next = state[397] ^ (y >> 1) ^ ((y & 1) ? 0x9908B0DFu : 0u);
    next ^= next >> 11;
    next ^= (next << 7) & 0x9D2C5680u;
    next ^= (next << 15) & 0xEFC60000u;
    return next ^ (next >> 18);
}

// A transport and the texts it delivered, opened on a peer.
struct Client {
    WebSocketTransport transport;
    QStringList texts;
    int binaries = 0;
    QSignalSpy opened{&transport, &WebSocketTransport::opened};
    QSignalSpy disconnected{&transport, &WebSocketTransport::disconnected};

    Client() {
        QObject::connect(&transport, &WebSocketTransport::textReceived,
                         [this](const QString &text) { texts.append(text); });
        QObject::connect(&transport, &WebSocketTransport::binaryReceived, [this] { ++binaries; });
    }
    bool openOn(RawWebSocketPeer &peer, const WebSocketTransport::Headers &headers = {}) {
        transport.open(peer.url(QStringLiteral("/chatapp/?EIO=3&transport=websocket")), headers);
        return QTest::qWaitFor([&] { return !opened.isEmpty() || !disconnected.isEmpty(); },
                               timeoutMs) &&
               !opened.isEmpty();
    }
};

} // namespace

class TestWebSocketTransport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openingRequestHasTheProtocolsHeadersAndOurs() {
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        Client client;
        QVERIFY(client.openOn(peer, {{"channel", "main"}, {"Authorization", ""}}));

        const QList<QByteArray> lines = peer.request().split('\n');
        QCOMPARE(lines.first().trimmed(), "GET /chatapp/?EIO=3&transport=websocket HTTP/1.1");
        QCOMPARE(peer.requestHeader("Host"), "127.0.0.1:" + QByteArray::number(peer.url().port()));
        QCOMPARE(peer.requestHeader("Upgrade"), "websocket");
        QCOMPARE(peer.requestHeader("Connection"), "Upgrade");
        QCOMPARE(peer.requestHeader("Sec-WebSocket-Version"), "13");
        QCOMPARE(QByteArray::fromBase64(peer.requestHeader("Sec-WebSocket-Key")).size(), 16);
        QCOMPARE(peer.requestHeader("channel"), "main");
        // An empty value is still sent: a guest's empty token means something to the server.
        QVERIFY(peer.request().contains("\r\nAuthorization: \r\n"));
        QCOMPARE(client.transport.state(), WebSocketTransport::State::Open);
    }

    void headerThatWouldSplitTheRequestIsNeverSent_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("CR LF in a value") << QByteArray("Authorization") << QByteArray("t\r\nX: y");
        QTest::newRow("LF in a value") << QByteArray("Authorization") << QByteArray("t\nX: y");
        QTest::newRow("NUL in a value") << QByteArray("Authorization") << QByteArray("t\0y", 3);
        QTest::newRow("colon in a name") << QByteArray("X: y") << QByteArray("z");
        QTest::newRow("empty name") << QByteArray() << QByteArray("z");
    }
    void headerThatWouldSplitTheRequestIsNeverSent() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        Client client;
        client.transport.open(peer.url(), {{name, value}});
        // Heard of from the event loop, not from within open().
        QCOMPARE(client.disconnected.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(client.disconnected.size(), 1, timeoutMs);
        QVERIFY(client.opened.isEmpty());
        QCOMPARE(peer.connections(), 0);
    }

    void answerOtherThanAnAcceptedUpgradeFailsTheOpening_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("why");
        QTest::newRow("refused") << "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n"
                                 << "the server refused the websocket: HTTP/1.1 401 Unauthorized";
        QTest::newRow("wrong accept key")
            << "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Accept: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n"
            << "invalid websocket handshake";
        // The right key after a wrong one does not make the answer right.
        QTest::newRow("two accept keys")
            << "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Accept: dGhlIHNhbXBsZSBub25jZQ==\r\n"
               "Sec-WebSocket-Accept: {accept}\r\n\r\n"
            << "invalid websocket handshake";
        QTest::newRow("no upgrade") << "HTTP/1.1 101 Switching Protocols\r\nConnection: Upgrade\r\n"
                                       "Sec-WebSocket-Accept: {accept}\r\n\r\n"
                                    << "invalid websocket handshake";
        QTest::newRow("extension never offered")
            << "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Accept: {accept}\r\nSec-WebSocket-Extensions: permessage-deflate\r\n"
               "\r\n"
            << "invalid websocket handshake";
        QTest::newRow("endless headers")
            << "HTTP/1.1 101 Switching Protocols\r\n" + QString("X: y\r\n").repeated(20000)
            << "the server's answer is too long";
    }
    void answerOtherThanAnAcceptedUpgradeFailsTheOpening() {
        QFETCH(QString, answer);
        QFETCH(QString, why);
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        peer.setAnswer([answer](const QByteArray &key) {
            return answer.toLatin1().replace("{accept}", RawWebSocketPeer::acceptFor(key));
        });
        Client client;
        QVERIFY(!client.openOn(peer));
        QCOMPARE(client.transport.errorString(), why);
        QCOMPARE(client.disconnected.size(), 1);
    }

    void textsComeWholeHoweverTheBytesAreCut_data() {
        QTest::addColumn<int>("chunk"); // bytes per write; 0: all in one
        QTest::newRow("one write") << 0;
        QTest::newRow("byte by byte") << 1;
        QTest::newRow("7 bytes at a time") << 7;
    }
    void textsComeWholeHoweverTheBytesAreCut() {
        QFETCH(int, chunk);
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        Client client;
        QVERIFY(client.openOn(peer));

        const QString small = QStringLiteral("42[\"msg\",\"h\u00e9llo \U0001F600\"]");
        const QString medium(300, u'm');  // a 16-bit length
        const QString large(70000, u'l'); // a 64-bit length
        QByteArray stream = RawWebSocketPeer::frame(0x1, small.toUtf8()) +
                            RawWebSocketPeer::frame(0x1, medium.toUtf8()) +
                            // One text in three frames, a ping between them.
                            RawWebSocketPeer::frame(0x1, "frag", false) +
                            RawWebSocketPeer::frame(0x9, "are you there", true) +
                            RawWebSocketPeer::frame(0x0, "men", false) +
                            RawWebSocketPeer::frame(0x0, "ted", true) +
                            RawWebSocketPeer::frame(0x2, "\x01\x02") +
                            RawWebSocketPeer::frame(0x1, large.toUtf8()) +
                            RawWebSocketPeer::frame(0x1, QByteArray()) +
                            // A byte order mark at the start is part of the text.
                            RawWebSocketPeer::frame(0x1, "\xEF\xBB\xBF"
                                                         "42");
        if (chunk == 0)
            chunk = int(stream.size());
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            peer.write(stream.mid(at, chunk));
            if (chunk < 100)
                QCoreApplication::processEvents();
        }
        const QStringList expected{small, medium,    QStringLiteral("fragmented"),
                                   large, QString(), QStringLiteral("\uFEFF42")};
        QTRY_COMPARE_WITH_TIMEOUT(client.texts.size(), expected.size(), timeoutMs);
        QCOMPARE(client.texts, expected);
        QCOMPARE(client.binaries, 1);
        // The ping was answered with its own words, in a masked frame.
        QTRY_COMPARE_WITH_TIMEOUT(peer.frames().size(), 1, timeoutMs);
        QCOMPARE(peer.frames().first().opcode, 0xA);
        QCOMPARE(peer.frames().first().payload, "are you there");
        QCOMPARE(client.transport.state(), WebSocketTransport::State::Open);
    }

    void sentTextsAreMaskedFrames() {
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        Client client;
        QVERIFY(client.openOn(peer));
        const QStringList texts{QStringLiteral("2"), QString(300, u'\u00e9'), QString(70000, u'x')};
        for (const QString &text : texts)
            client.transport.sendText(text);
        QTRY_COMPARE_WITH_TIMEOUT(peer.frames().size(), texts.size(), timeoutMs);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QCOMPARE(peer.frames().at(i).opcode, 0x1); // 0xFF would be an unmasked frame
            QCOMPARE(QString::fromUtf8(peer.frames().at(i).payload), texts.at(i));
        }
        // A key drawn once and used again would let a reader of one frame unmask the next.
        for (qsizetype i = 0; i < texts.size(); ++i) {
            for (qsizetype j = i + 1; j < texts.size(); ++j)
                QVERIFY(peer.frames().at(i).mask != peer.frames().at(j).mask);
        }
    }

    // Keys from a generator whose state can be read from what it gave would let anyone who sees
    // a few hundred frames tell every key that follows. A Mersenne Twister is such a generator.
    void maskingKeysCannotBeForetold() {
        std::mt19937 twister(20240521);
        QList<quint32> twisterOutputs;
        for (int i = 0; i < 625; ++i)
            twisterOutputs.append(quint32(twister()));
        QCOMPARE(nextMersenneTwisterOutput(twisterOutputs), twisterOutputs.last());

        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        Client client;
        QVERIFY(client.openOn(peer));
        for (int i = 0; i < 625; ++i)
            client.transport.sendText(QStringLiteral("2"));
        QTRY_COMPARE_WITH_TIMEOUT(peer.frames().size(), 625, timeoutMs);
        QList<quint32> keys;
        for (const Frame &frame : peer.frames())
            keys.append(qFromBigEndian<quint32>(frame.mask.constData()));
        QVERIFY(nextMersenneTwisterOutput(keys) != keys.last());
    }

    void serverFaultClosesWithItsCode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        using P = RawWebSocketPeer;
        QTest::newRow("masked frame") << P::frame(0x1, "hi", true, 0, true) << 1002;
        QTest::newRow("reserved bit") << P::frame(0x1, "hi", true, 0x4) << 1002;
        QTest::newRow("unknown data opcode") << P::frame(0x3, "hi") << 1002;
        QTest::newRow("unknown control opcode") << P::frame(0xB, "hi") << 1002;
        QTest::newRow("continuation of nothing") << P::frame(0x0, "hi") << 1002;
        QTest::newRow("message inside a message")
            << P::frame(0x1, "a", false) + P::frame(0x1, "b") << 1002;
        QTest::newRow("fragmented ping") << P::frame(0x9, "p", false) << 1002;
        QTest::newRow("long ping") << P::frame(0x9, QByteArray(126, 'p')) << 1002;
        QTest::newRow("close with half a code") << P::frame(0x8, "\x03") << 1002;
        QTest::newRow("not UTF-8") << P::frame(0x1, "caf\xC3") << 1007;
        QTest::newRow("lone surrogate as UTF-8") << P::frame(0x1, "\xED\xA0\x80") << 1007;
        QTest::newRow("invalid UTF-8 across fragments")
            << P::frame(0x1, "ok \xE2\x82", false) + P::frame(0x0, "x") << 1007;
        QTest::newRow("one frame over the limit") << P::frame(0x1, QByteArray(1025, 'a')) << 1009;
        QTest::newRow("fragments over the limit")
            << P::frame(0x1, QByteArray(600, 'a'), false) + P::frame(0x0, QByteArray(600, 'a'))
            << 1009;
        // Announced, not sent: the length alone is enough to refuse it.
        QTest::newRow("huge length announced")
            << QByteArray::fromHex("817f7fffffffffffffff") << 1009;
        QTest::newRow("length with its top bit set")
            << QByteArray::fromHex("817f8000000000000000") << 1002;
        // Codes no endpoint may send, or that only name what happened locally (1005, 1006, 1015):
        // repeated back, they would go on the wire.
        for (const int code : {0, 999, 1004, 1005, 1006, 1015, 1016, 2000, 2999, 5000, 65535})
            QTest::addRow("close code %d", code)
                << P::frame(0x8, closePayload(quint16(code)) + "why") << 1002;
        QTest::newRow("close reason not UTF-8")
            << P::frame(0x8, closePayload(1000) + "caf\xC3") << 1007;
    }
    void serverFaultClosesWithItsCode() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        Client client;
        client.transport.setMaxMessageBytes(1024);
        QVERIFY(client.openOn(peer));
        peer.write(RawWebSocketPeer::frame(0x1, "before") + bytes +
                   RawWebSocketPeer::frame(0x1, "after"));

        QTRY_COMPARE_WITH_TIMEOUT(client.disconnected.size(), 1, timeoutMs);
        QCOMPARE(client.transport.closeCode(), code);
        QCOMPARE(client.texts, QStringList{"before"});
        QCOMPARE(client.transport.state(), WebSocketTransport::State::Closed);
        // The server is told why, and the connection ends.
        QTRY_VERIFY_WITH_TIMEOUT(peer.clientGone(), timeoutMs);
        QCOMPARE(peer.frames().size(), 1);
        QCOMPARE(peer.frames().first().opcode, 0x8);
        QCOMPARE(peer.frames().first().payload, closePayload(quint16(code)));
    }

    void serverCloseIsAnsweredAndReported_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("going away") << closePayload(1001) + "bye" << 1001 << closePayload(1001);
        QTest::newRow("no code") << QByteArray() << 1005 << QByteArray();
        for (const int code : {1000, 1003, 1007, 1011, 1012, 1014, 3000, 4999})
            QTest::addRow("code %d", code)
                << closePayload(quint16(code)) << code << closePayload(quint16(code));
        QTest::newRow("reason in UTF-8")
            << closePayload(1000) + "\xC3\xA0 bient\xC3\xB4t" << 1000 << closePayload(1000);
    }
    void serverCloseIsAnsweredAndReported() {
        QFETCH(QByteArray, payload);
        QFETCH(int, code);
        QFETCH(QByteArray, answer);
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        Client client;
        QVERIFY(client.openOn(peer));
        peer.write(RawWebSocketPeer::frame(0x8, payload) + RawWebSocketPeer::frame(0x1, "late"));

        QTRY_COMPARE_WITH_TIMEOUT(client.disconnected.size(), 1, timeoutMs);
        QCOMPARE(client.transport.closeCode(), code);
        QVERIFY(client.texts.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(peer.clientGone(), timeoutMs);
        QCOMPARE(peer.frames().size(), 1);
        QCOMPARE(peer.frames().first().opcode, 0x8);
        QCOMPARE(peer.frames().first().payload, answer);
    }

    void lostConnectionIsAbnormal() {
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        Client client;
        QVERIFY(client.openOn(peer));
        // What came before the end is still delivered.
        peer.write(RawWebSocketPeer::frame(0x1, "last words"));
        peer.closeConnection();
        QTRY_COMPARE_WITH_TIMEOUT(client.disconnected.size(), 1, timeoutMs);
        QCOMPARE(client.texts, QStringList{"last words"});
        QCOMPARE(client.transport.closeCode(), 1006);
    }

    // Until the server's own close frame, the connection is still up: its pings are answered, and
    // only then, or after a short while without it, does the client close the TCP connection.
    void ownCloseAwaitsTheServersClose_data() {
        QTest::addColumn<bool>("serverAnswers");
        QTest::newRow("server answers") << true;
        QTest::newRow("server stays silent") << false;
    }
    void ownCloseAwaitsTheServersClose() {
        QFETCH(bool, serverAnswers);
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        Client client;
        QVERIFY(client.openOn(peer));
        client.transport.sendText(QStringLiteral("41"));
        client.transport.close();
        // Nothing goes out after the goodbye.
        client.transport.sendText(QStringLiteral("more"));
        QCOMPARE(client.transport.state(), WebSocketTransport::State::Closed);
        QTRY_COMPARE_WITH_TIMEOUT(peer.frames().size(), 2, timeoutMs);
        QCOMPARE(peer.frames().at(0).payload, "41");
        QCOMPARE(peer.frames().at(1).opcode, 0x8);
        QCOMPARE(peer.frames().at(1).payload, closePayload(1000));

        peer.write(RawWebSocketPeer::frame(0x9, "still there?"));
        QTRY_COMPARE_WITH_TIMEOUT(peer.frames().size(), 3, timeoutMs);
        QCOMPARE(peer.frames().at(2).opcode, 0xA);
        QCOMPARE(peer.frames().at(2).payload, "still there?");
        if (serverAnswers)
            peer.write(RawWebSocketPeer::frame(0x1, "late") +
                       RawWebSocketPeer::frame(0x8, closePayload(1000)));
        QTRY_VERIFY_WITH_TIMEOUT(peer.clientGone(), timeoutMs);
        QCOMPARE(peer.frames().size(), 3);
        QVERIFY(client.texts.isEmpty());
        QCOMPARE(client.disconnected.size(), 0);
    }

    // A close frame written behind more than the network takes at once still goes out, once the
    // server reads again, before the connection is closed.
    void closeFrameBehindAFullBufferGoesOut_data() {
        QTest::addColumn<QByteArray>("serverSends"); // nothing: the client closes
        QTest::addColumn<int>("code");
        QTest::newRow("fault of the server")
            << RawWebSocketPeer::frame(0x1, "x", true, 0, true) << 1002;
        QTest::newRow("server's close") << RawWebSocketPeer::frame(0x8, closePayload(1001)) << 1001;
        QTest::newRow("own close") << QByteArray() << 1000;
    }
    void closeFrameBehindAFullBufferGoesOut() {
        QFETCH(QByteArray, serverSends);
        QFETCH(int, code);
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        Client client;
        QVERIFY(client.openOn(peer));
        peer.setReading(false);
        // More than the network's buffers take, short of what may wait unsent.
        const QString large(WebSocketTransport::maxUnsentBytes / 4 * 3, u'x');
        client.transport.sendText(large);
        if (serverSends.isEmpty()) {
            client.transport.close();
        } else {
            peer.write(serverSends);
            QTRY_COMPARE_WITH_TIMEOUT(client.disconnected.size(), 1, timeoutMs);
            QCOMPARE(client.transport.closeCode(), code);
        }
        peer.setReading(true);
        QTRY_COMPARE_WITH_TIMEOUT(peer.frames().size(), 2, timeoutMs);
        QCOMPARE(peer.frames().at(0).payload.size(), large.size());
        QCOMPARE(peer.frames().at(1).opcode, 0x8);
        QCOMPARE(peer.frames().at(1).payload, closePayload(quint16(code)));
        if (serverSends.isEmpty())
            peer.write(RawWebSocketPeer::frame(0x8, closePayload(1000)));
        QTRY_VERIFY_WITH_TIMEOUT(peer.clientGone(), timeoutMs);
    }

    // A server that pings far faster than it reads cannot make pongs pile up: while one waits to be
    // sent, a newer ping takes the place of the one before.
    void pingFloodIsAnsweredWithTheLatestPing() {
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        Client client;
        QVERIFY(client.openOn(peer));
        constexpr int pings = 2000;
        QByteArray flood;
        for (int i = 0; i < pings; ++i)
            flood += RawWebSocketPeer::frame(0x9, QByteArray::number(i));
        peer.write(flood);
        QTRY_VERIFY_WITH_TIMEOUT(!peer.frames().isEmpty() &&
                                     peer.frames().last().payload == QByteArray::number(pings - 1),
                                 timeoutMs);
        QVERIFY(peer.frames().size() < pings);
        int previous = -1;
        for (const Frame &frame : peer.frames()) {
            QCOMPARE(frame.opcode, 0xA);
            QVERIFY(frame.payload.toInt() > previous);
            previous = frame.payload.toInt();
        }
        QCOMPARE(client.transport.state(), WebSocketTransport::State::Open);
    }

    // A flood is read in pieces of a bounded size, before reads are put off and after: what gathers
    // in the network's buffers while the program is busy waits there, instead of coming in as one
    // buffer of its size, which the allocator would keep after the flood.
    void floodIsReadInBoundedPieces() {
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        Client client;
        QVERIFY(client.openOn(peer));
        auto *socket = client.transport.findChild<QTcpSocket *>();
        QVERIFY(socket);
        int reads = 0;
        int unbounded = 0;
        QObject::connect(socket, &QTcpSocket::readyRead, [&] {
            ++reads;
            const qint64 limit = socket->readBufferSize();
            unbounded += limit <= 0 || limit > WebSocketTransport::maxReadBytes ? 1 : 0;
        });
        // The largest pings a server may send, many times a read's worth.
        constexpr int pings = 40000;
        QByteArray flood;
        for (int i = 0; i < pings; ++i)
            flood += RawWebSocketPeer::frame(0x9, QByteArray::number(i).rightJustified(125, '0'));
        peer.write(flood);
        QTRY_VERIFY_WITH_TIMEOUT(!peer.frames().isEmpty() &&
                                     peer.frames().last().payload.toInt() == pings - 1,
                                 timeoutMs);
        QCOMPARE(unbounded, 0);
        QVERIFY2(reads >= flood.size() / WebSocketTransport::maxReadBytes,
                 qPrintable(QString::number(reads)));
        QCOMPARE(client.transport.state(), WebSocketTransport::State::Open);
    }

    // What waits to be written is bounded: a server that never reads is given up once more than the
    // limit waits, rather than the program growing with every frame.
    void serverThatStopsReadingIsGivenUp() {
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        Client client;
        QVERIFY(client.openOn(peer));
        peer.setReading(false);
        const QString text(1024 * 1024, u'x');
        qint64 sent = 0;
        while (client.disconnected.isEmpty() && sent < 4 * WebSocketTransport::maxUnsentBytes) {
            client.transport.sendText(text);
            sent += text.size();
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE_WITH_TIMEOUT(client.disconnected.size(), 1, timeoutMs);
        QVERIFY(sent > WebSocketTransport::maxUnsentBytes);
        QCOMPARE(client.transport.closeCode(), 1008);
        QCOMPARE(client.transport.state(), WebSocketTransport::State::Closed);
        peer.setReading(true);
        QTRY_VERIFY_WITH_TIMEOUT(peer.clientGone(), timeoutMs);
    }

    // Wherever the Socket.IO client leaves a connection, it says goodbye first: when the server
    // stopped answering its pings, when Engine.IO closes, and when the program ends, which it does
    // without the event loop (so the goodbye must be written at once).
    void socketIoClientSaysGoodbye_data() {
        QTest::addColumn<int>("pingInterval");
        QTest::addColumn<QByteArray>("serverSends");
        QTest::addColumn<bool>("programEnds");
        QTest::addColumn<int>("code");
        QTest::newRow("ping timeout") << 50 << QByteArray() << false << 1000;
        QTest::newRow("engine.io close")
            << 25000 << RawWebSocketPeer::frame(0x1, "1") << false << 1000;
        QTest::newRow("program ends") << 25000 << QByteArray() << true << 1001;
    }
    void socketIoClientSaysGoodbye() {
        QFETCH(int, pingInterval);
        QFETCH(QByteArray, serverSends);
        QFETCH(bool, programEnds);
        QFETCH(int, code);
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        QSignalSpy answered(&peer, &RawWebSocketPeer::answered);
        SocketIoOptions options;
        options.serverUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(peer.url().port()));
        auto client = std::make_unique<SocketIoClient>(options);
        bool connected = false;
        client->on(QStringLiteral("connect"),
                   [&connected](const QJsonValue &) { connected = true; });
        QVERIFY(answered.wait(timeoutMs));
        peer.write(RawWebSocketPeer::frame(
                       0x1, QStringLiteral(R"(0{"sid":"s","upgrades":[],"pingInterval":%1,)"
                                           R"("pingTimeout":%1})")
                                .arg(pingInterval)
                                .toUtf8()) +
                   RawWebSocketPeer::frame(0x1, "40"));
        QTRY_VERIFY_WITH_TIMEOUT(connected, timeoutMs);

        peer.write(serverSends);
        if (programEnds) {
            client.reset();
            QVERIFY(peer.waitForFrames(1, timeoutMs));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!peer.frames().isEmpty() && peer.frames().last().opcode == 0x8,
                                 timeoutMs);
        QCOMPARE(peer.frames().last().payload, closePayload(quint16(code)));
    }

    // Reads put off under a stream must lose, reorder and delay nothing for good, whatever the
    // pacing: a stream written in many pieces, then a close while reads may be held back.
    void pacedReadsKeepEverythingInOrder_data() {
        QTest::addColumn<int>("pacingMs");
        QTest::newRow("no pacing") << 0;
        QTest::newRow("the client's") << SocketIoOptions().readPacingMs;
        QTest::newRow("long") << 150;
    }
    void pacedReadsKeepEverythingInOrder() {
        QFETCH(int, pacingMs);
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        Client client;
        client.transport.setReadPacing(pacingMs);
        QVERIFY(client.openOn(peer));

        // Each piece more than a flood's read, so that the next is put off.
        QStringList expected;
        for (int piece = 0; piece < 40; ++piece) {
            QByteArray bytes;
            for (int i = 0; i < 400; ++i) {
                expected.append(QStringLiteral("42[\"m\",%1]").arg(piece * 400 + i));
                bytes += RawWebSocketPeer::frame(0x1, expected.last().toUtf8());
            }
            peer.write(bytes);
            QCoreApplication::processEvents();
        }
        peer.write(RawWebSocketPeer::frame(0x8, closePayload(1000)));
        QTRY_COMPARE_WITH_TIMEOUT(client.disconnected.size(), 1, timeoutMs);
        QCOMPARE(client.texts.size(), expected.size());
        QCOMPARE(client.texts, expected);
        QCOMPARE(client.transport.closeCode(), 1000);
    }

    // Frames that come one by one are read as they come, however close together: only a read
    // that found frames piling up puts the next one off. The pacing here is longer than the
    // test may run, so a frame put off would not arrive at all.
    void framesOneByOneAreNotPutOff() {
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        Client client;
        client.transport.setReadPacing(600'000);
        QVERIFY(client.openOn(peer));
        for (int i = 0; i < 5; ++i) {
            peer.write(RawWebSocketPeer::frame(0x1, QByteArray::number(i)));
            QTRY_COMPARE_WITH_TIMEOUT(client.texts.size(), i + 1, timeoutMs);
        }
    }

    void handlerMayDeleteTheTransportMidStream() {
        RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        auto *transport = new WebSocketTransport;
        QPointer<WebSocketTransport> watch(transport);
        QStringList texts;
        QObject::connect(transport, &WebSocketTransport::textReceived, [&](const QString &text) {
            texts.append(text);
            delete transport;
        });
        QSignalSpy opened(transport, &WebSocketTransport::opened);
        transport->open(peer.url(), {});
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, timeoutMs);
        peer.write(RawWebSocketPeer::frame(0x1, "one") + RawWebSocketPeer::frame(0x1, "two"));
        QTRY_VERIFY_WITH_TIMEOUT(watch.isNull(), timeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(peer.clientGone(), timeoutMs);
        QCOMPARE(texts, QStringList{"one"});
    }
};

QTEST_GUILESS_MAIN(TestWebSocketTransport)
#include "tst_websockettransport.moc"
