// The server's side of a websocket, any bytes, into the client's transport: the answer to the
// opening request, then frames. The first byte chooses whether the input starts with that answer
// or comes after a correct one, and where the stream is cut in two. The same bytes taken whole
// and taken in two pieces must come out the same: the same texts, the same frames written back,
// the same end. A close frame is the last the client writes, and carries a code it may send.

#include "net/WebSocketTransport.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QtEndian>

#include <cstddef>
#include <cstdint>

namespace {

// A frame the client wrote, unmasked.
struct WrittenFrame {
    quint8 opcode = 0;
    QByteArray payload;
    bool operator==(const WrittenFrame &) const = default;
};

// A socket that was never connected and keeps what the transport writes to it, one frame a write.
class FrameSink : public QTcpSocket {
public:
    FrameSink(QList<WrittenFrame> &frames, QObject *parent) : QTcpSocket(parent), _frames(frames) {
        setOpenMode(QIODevice::ReadWrite);
    }

protected:
    qint64 writeData(const char *data, qint64 size) override {
        const auto *bytes = reinterpret_cast<const uchar *>(data);
        qint64 at = 2;
        quint64 length = bytes[1] & 0x7F;
        if (length == 126) {
            length = qFromBigEndian<quint16>(bytes + 2);
            at = 4;
        } else if (length == 127) {
            length = qFromBigEndian<quint64>(bytes + 2);
            at = 10;
        }
        // Every frame of the client's is masked, and written whole.
        if (!(bytes[1] & 0x80) || at + 4 + qint64(length) != size)
            __builtin_trap();
        QByteArray payload(data + at + 4, qsizetype(length));
        for (qsizetype i = 0; i < payload.size(); ++i)
            payload[i] = char(payload[i] ^ data[at + (i & 3)]);
        _frames.append({quint8(bytes[0] & 0x0F), payload});
        return size;
    }

private:
    QList<WrittenFrame> &_frames;
};

} // namespace

namespace chatdesk {

// Stands in for the network: the transport believes it has sent its opening request with a
// known key, and its own frames go to a socket that keeps them.
struct WebSocketByteFeed {
    static void opening(WebSocketTransport &transport, QList<WrittenFrame> &written) {
        transport._state = WebSocketTransport::State::Connecting;
        transport._key = "dGhlIHNhbXBsZSBub25jZQ==";
        transport._socket = new FrameSink(written, &transport);
    }
    static void receive(WebSocketTransport &transport, const QByteArray &bytes) {
        if (transport.state() != WebSocketTransport::State::Closed)
            transport.take(bytes);
    }
};

} // namespace chatdesk

using namespace chatdesk;

namespace {

// The answer to the key above.
const QByteArray rightAnswer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                               "Connection: Upgrade\r\n"
                               "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";

struct Outcome {
    QStringList texts;
    int binaries = 0;
    int opened = 0;
    int disconnected = 0;
    QList<WrittenFrame> written;
    bool textAfterTheEnd = false;
    quint16 closeCode = 0;
    WebSocketTransport::State state = WebSocketTransport::State::Unopened;

    bool operator==(const Outcome &) const = default;
};

Outcome run(const QList<QByteArray> &pieces) {
    Outcome outcome;
    {
        WebSocketTransport transport;
        transport.setMaxMessageBytes(4096);
        QObject::connect(&transport, &WebSocketTransport::textReceived,
                         [&outcome](const QString &text) {
                             outcome.texts.append(text);
                             outcome.textAfterTheEnd |= outcome.disconnected > 0;
                         });
        QObject::connect(&transport, &WebSocketTransport::binaryReceived,
                         [&outcome] { ++outcome.binaries; });
        QObject::connect(&transport, &WebSocketTransport::opened, [&outcome] { ++outcome.opened; });
        QObject::connect(&transport, &WebSocketTransport::disconnected,
                         [&outcome] { ++outcome.disconnected; });
        WebSocketByteFeed::opening(transport, outcome.written);
        for (const QByteArray &piece : pieces)
            WebSocketByteFeed::receive(transport, piece);
        outcome.closeCode = transport.closeCode();
        outcome.state = transport.state();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    new QCoreApplication(*argc, *argv);
    // The transport's own frames go to a socket that is not open: Qt would warn of each.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const bool withAnswer = data[0] & 0x80;
    QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (!withAnswer)
        stream.prepend(rightAnswer);
    const qsizetype cut = stream.isEmpty() ? 0 : (data[0] & 0x7F) * stream.size() / 0x7F;

    const Outcome whole = run({stream});
    const Outcome cutInTwo = run({stream.left(cut), stream.mid(cut)});
    if (!(whole == cutInTwo))
        __builtin_trap();
    // Nothing reaches the owner after the end, and the end is told once at most.
    if (whole.textAfterTheEnd || whole.disconnected > 1 || whole.opened > 1)
        __builtin_trap();
    if ((whole.disconnected == 1) != (whole.state == WebSocketTransport::State::Closed))
        __builtin_trap();
    for (qsizetype i = 0; i < whole.written.size(); ++i) {
        const WrittenFrame &frame = whole.written.at(i);
        if (frame.opcode != 0x8)
            continue;
        // The answer to a close frame without a code is one without a code; any other names why.
        const quint16 code = frame.payload.size() == 2
                                 ? qFromBigEndian<quint16>(frame.payload.constData())
                                 : quint16(frame.payload.isEmpty() ? 0 : 1);
        const bool sendable = frame.payload.isEmpty() || (code >= 1000 && code <= 1003) ||
                              (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
        if (!sendable || i != whole.written.size() - 1)
            __builtin_trap();
    }
    return 0;
}
