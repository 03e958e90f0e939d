#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <optional>

class QTcpSocket;

namespace chatdesk {

// The client side of a websocket (RFC 6455) over one TCP or TLS connection, carrying text
// messages. Binary messages are noticed, not read. No extension or subprotocol is offered.
//
// Under a flood of frames it reads in batches: when the previous read took floodReadBytes or more,
// an arrival within readPacingMs of it waits until that much time has passed, with the socket's
// notifier off, so that the frames which came meanwhile are read with one wake-up instead of one
// each. Frames that come one by one, however close together (a chat's messages as people type
// them), and the first arrival after a quiet spell are read at once: waiting would only make them
// late.
//
// An open connection that this side ends, or the server's close frame ends, ends with a close
// frame of ours, which goes out even from behind a full write buffer: the TCP connection then
// lingers on its own, for closeTimeoutMs at most, while that frame is written and, when this
// side spoke first, the server's own close frame awaited. The object may be deleted meanwhile.
class WebSocketTransport : public QObject {
    Q_OBJECT
public:
    enum class State { Unopened, Connecting, Open, Closed };
    // Close codes of the protocol that this class sends or reports.
    enum CloseCode : quint16 {
        Normal = 1000,
        GoingAway = 1001,
        ProtocolError = 1002,
        NoStatus = 1005,
        Abnormal = 1006,
        InvalidText = 1007,
        PolicyViolation = 1008,
        TooLarge = 1009,
    };
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // The longest a goodbye takes: our close frame written, the server's awaited.
    static constexpr int closeTimeoutMs = 1000;
    // Past this much written and not yet taken by the network, the server has stopped reading:
    // the connection ends with PolicyViolation.
    static constexpr qint64 maxUnsentBytes = 16 * 1024 * 1024;
    // A read this large found frames piling up faster than they were read: a flood.
    static constexpr qint64 floodReadBytes = 4096;
    // The most taken from the network in one read. What a flood gathers in the system's buffers
    // while the program is busy elsewhere (tens of megabytes) stays there and is read in pieces:
    // read at once, it made a buffer of its size, which the allocator kept after the flood.
    static constexpr qint64 maxReadBytes = 256 * 1024;

    explicit WebSocketTransport(QObject *parent = nullptr);
    // Says goodbye with GoingAway while open.
    ~WebSocketTransport() override;

    // A message (or one frame of it) over this size ends the connection with TooLarge.
    void setMaxMessageBytes(qint64 bytes) { _maxMessageBytes = bytes; }
    // 0 reads every arrival at once.
    void setReadPacing(int ms) { _readPacingMs = ms; }

    // Once per object. ws:// or wss://; the headers go out as given, after the protocol's own.
    // A header name or value with CR, LF or NUL in it fails the opening.
    void open(const QUrl &url, const Headers &headers);
    // Sent only while open. When more than maxUnsentBytes then wait, the connection ends, and
    // disconnected() follows from the event loop.
    void sendText(const QString &text);
    // Says goodbye with a close frame of this code (Normal, GoingAway) when open, and ends the
    // connection; no signal follows.
    void close(quint16 code = Normal);

    State state() const { return _state; }
    // After disconnected(): the code of the server's close frame, the one this side closed with
    // (a fault of the server's), or Abnormal when the connection just went.
    quint16 closeCode() const { return _closeCode; }
    QString errorString() const { return _errorString; }

Q_SIGNALS:
    void opened();
    void textReceived(const QString &text);
    void binaryReceived();
    // Once, when an opening fails or an open connection ends by itself.
    void disconnected();

private:
    // Hands a transport the server's bytes in place of a socket, for the fuzz targets.
    friend struct WebSocketByteFeed;

    void onReadyRead();
    void onBytesWritten();
    void resumeReading();
    void readAvailable();
    // What the server sent next, in the order sent.
    void take(const QByteArray &bytes);
    bool readHandshake();
    void readFrames();
    // Each returns false once the connection has ended (or this object is gone).
    bool onFrame(quint8 opcode, bool final, QByteArrayView payload);
    bool onControlFrame(quint8 opcode, QByteArrayView payload);
    bool onServerClose(QByteArrayView payload);
    void writeFrame(quint8 opcode, QByteArrayView payload);
    void writeClose(quint16 code);
    // Tells the server why with a close frame, then ends.
    void fail(quint16 code, const QString &why);
    void failLater(const QString &why);
    void finish(quint16 code, const QString &why);
    // Hands the TCP connection over to end by itself (see the class comment).
    void letGo(bool awaitServerClose);

    QTcpSocket *_socket = nullptr;
    State _state = State::Unopened;
    QByteArray _key;
    // Read, not yet taken as frames: between reads, the start of a frame at most.
    QByteArray _incoming;
    qsizetype _consumed = 0;   // of _incoming, already taken
    QByteArray _message;       // the fragments of a message so far
    quint8 _messageOpcode = 0; // 0 when no fragmented message is under way
    // The answer to the latest ping, held while what was written before it waits to go out.
    std::optional<QByteArray> _heldPong;
    qint64 _maxMessageBytes = 8 * 1024 * 1024;
    quint16 _closeCode = Abnormal;
    QString _errorString;

    int _readPacingMs = 2;
    QElapsedTimer _lastRead;
    qint64 _lastReadBytes = 0;
    QTimer _resumeTimer; // running while reads are put off
    bool _resumed = false;
};

} // namespace chatdesk
