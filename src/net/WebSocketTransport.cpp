#include "net/WebSocketTransport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QtEndian>

#include <algorithm>
#include <memory>

namespace chatdesk {

namespace {

enum Opcode : quint8 {
    Continuation = 0x0,
    Text = 0x1,
    Binary = 0x2,
    Close = 0x8,
    Ping = 0x9,
    Pong = 0xA,
};

// The handshake's answer, headers included, never needs more.
constexpr qsizetype maxHandshakeBytes = 64 * 1024;
constexpr int maxControlPayload = 125;

// What a server's close frame may carry: the others are reserved, or name only what one side saw
// (1005, 1006, 1015), and never go on the wire.
bool isValidCloseCode(quint16 code) {
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) ||
           (code >= 3000 && code <= 4999);
}

// A byte order mark at the start is part of the text as sent; a sequence cut off at the end is as
// wrong as any other.
std::optional<QString> decodeUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

struct FrameSize {
    quint64 payload;
    qsizetype head;
};

// The sizes of the frame that starts at `head`, or nothing while its head is incomplete.
std::optional<FrameSize> frameSize(const uchar *head, quint64 available) {
    if (available < 2)
        return std::nullopt;
    const quint64 length = head[1] & 0x7F;
    if (length == 126)
        return available < 4 ? std::nullopt
                             : std::optional(FrameSize{qFromBigEndian<quint16>(head + 2), 4});
    if (length == 127)
        return available < 10 ? std::nullopt
                              : std::optional(FrameSize{qFromBigEndian<quint64>(head + 2), 10});
    return FrameSize{length, 2};
}

// Each key is drawn from the system's source: a generator whose state shows through what it gave
// would let anyone who reads a few hundred frames tell the keys of the next.
QByteArray maskedFrame(quint8 opcode, QByteArrayView payload) {
    const qsizetype length = payload.size();
    QByteArray frame;
    frame.reserve(length + 14);
    frame.append(char(0x80 | opcode));
    if (length < 126) {
        frame.append(char(0x80 | length));
    } else if (length <= 0xFFFF) {
        frame.append(char(0x80 | 126));
        char size[2];
        qToBigEndian(quint16(length), size);
        frame.append(size, 2);
    } else {
        frame.append(char(0x80 | 127));
        char size[8];
        qToBigEndian(quint64(length), size);
        frame.append(size, 8);
    }
    const quint32 maskWord = QRandomGenerator::system()->generate();
    char mask[4];
    qToBigEndian(maskWord, mask);
    frame.append(mask, 4);
    const qsizetype start = frame.size();
    frame.append(payload);
    char *data = frame.data() + start;
    for (qsizetype i = 0; i < length; ++i)
        data[i] = char(data[i] ^ mask[i & 3]);
    return frame;
}

// What the server still sends after our close frame, on a socket that no transport reads any
// more: its pings are answered while nothing else waits to go out, the rest is skipped unread,
// and its own close frame ends the TCP connection.
void readUntilServerClose(QTcpSocket *socket, const QByteArray &unread) {
    struct Reader {
        QByteArray bytes;
        quint64 skip = 0; // of a payload that is not kept
    };
    const auto reader = std::make_shared<Reader>(Reader{unread});
    const auto read = [socket, reader] {
        reader->bytes += socket->readAll();
        for (;;) {
            const auto skipped =
                qsizetype(std::min<quint64>(reader->skip, quint64(reader->bytes.size())));
            reader->bytes.remove(0, skipped);
            reader->skip -= quint64(skipped);
            const auto *head = reinterpret_cast<const uchar *>(reader->bytes.constData());
            const std::optional<FrameSize> size =
                reader->skip > 0 ? std::nullopt : frameSize(head, quint64(reader->bytes.size()));
            if (!size)
                return;
            const quint8 opcode = head[0] & 0x0F;
            if (opcode == Close) {
                QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
                socket->disconnectFromHost();
                return;
            }
            if (opcode == Ping && size->payload <= maxControlPayload) {
                if (quint64(reader->bytes.size()) < size->head + size->payload)
                    return;
                if (socket->bytesToWrite() == 0)
                    socket->write(
                        maskedFrame(Pong, QByteArrayView(reader->bytes)
                                              .sliced(size->head, qsizetype(size->payload))));
            }
            reader->bytes.remove(0, size->head);
            reader->skip = size->payload;
        }
    };
    QObject::connect(socket, &QTcpSocket::readyRead, socket, read);
    read();
}

bool isHeaderSafe(const QByteArray &text) {
    return std::none_of(text.cbegin(), text.cend(),
                        [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

QByteArray acceptFor(const QByteArray &key) {
    return QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                    QCryptographicHash::Sha1)
        .toBase64();
}

// Whether a comma-separated header value holds `token`, in any case.
bool hasToken(const QByteArray &value, const QByteArray &token) {
    const QList<QByteArray> tokens = value.split(',');
    return std::any_of(tokens.cbegin(), tokens.cend(), [&](const QByteArray &each) {
        return each.trimmed().compare(token, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

WebSocketTransport::WebSocketTransport(QObject *parent) : QObject(parent) {
    _resumeTimer.setSingleShot(true);
    _resumeTimer.setTimerType(Qt::PreciseTimer);
    connect(&_resumeTimer, &QTimer::timeout, this, &WebSocketTransport::resumeReading);
}

WebSocketTransport::~WebSocketTransport() {
    close(GoingAway);
}

void WebSocketTransport::open(const QUrl &url, const Headers &headers) {
    if (_state != State::Unopened)
        return;
    _state = State::Connecting;
    const QString scheme = url.scheme().toLower();
    const bool secure = scheme == QLatin1String("wss");
    if ((!secure && scheme != QLatin1String("ws")) || url.host().isEmpty()) {
        failLater(QStringLiteral("not a websocket address"));
        return;
    }

    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();

    QByteArray nonce(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(nonce.begin(), nonce.end());
    _key = nonce.toBase64();

    QByteArray request =
        "GET " + target + " HTTP/1.1\r\nHost: " + host +
        "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + _key +
        "\r\nSec-WebSocket-Version: 13\r\n";
    for (const auto &[name, value] : headers) {
        if (name.isEmpty() || name.contains(':') || !isHeaderSafe(name) || !isHeaderSafe(value)) {
            failLater(QStringLiteral("a header cannot be sent as it is"));
            return;
        }
        request += name + ": " + value + "\r\n";
    }
    request += "\r\n";

    auto *tls = secure ? new QSslSocket(this) : nullptr;
    _socket = tls ? tls : new QTcpSocket(this);
    _socket->setReadBufferSize(maxReadBytes);
    connect(_socket, &QTcpSocket::readyRead, this, &WebSocketTransport::onReadyRead);
    connect(_socket, &QTcpSocket::bytesWritten, this, &WebSocketTransport::onBytesWritten);
    // What came before the end is still read; a handler may then have ended it all.
    const auto ended = [this](const QString &why) {
        if (_state == State::Closed)
            return;
        const QPointer<WebSocketTransport> self(this);
        readAvailable();
        if (self && _state != State::Closed)
            finish(Abnormal, why);
    };
    connect(_socket, &QTcpSocket::disconnected, this,
            [ended] { ended(QStringLiteral("the connection was closed")); });
    connect(_socket, &QTcpSocket::errorOccurred, this,
            [this, ended] { ended(_socket->errorString()); });
    const auto sendRequest = [this, request] { _socket->write(request); };
    const quint16 port = quint16(url.port(secure ? 443 : 80));
    if (tls) {
        // Certificate errors are not ignored: they fail the opening.
        connect(tls, &QSslSocket::encrypted, this, sendRequest);
        tls->connectToHostEncrypted(url.host(), port);
    } else {
        connect(_socket, &QTcpSocket::connected, this, sendRequest);
        _socket->connectToHost(url.host(), port);
    }
}

void WebSocketTransport::sendText(const QString &text) {
    if (_state != State::Open)
        return;
    writeFrame(Text, text.toUtf8());
    if (_socket->bytesToWrite() <= maxUnsentBytes)
        return;
    _closeCode = PolicyViolation;
    _errorString = QStringLiteral("the server does not read what is sent");
    writeClose(PolicyViolation);
    letGo(false);
    // The owner may be in the middle of sending: it hears of the end from the event loop.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT disconnected(); }, Qt::QueuedConnection);
}

void WebSocketTransport::failLater(const QString &why) {
    // Not from within open(): its caller hears of the failure from the event loop.
    QMetaObject::invokeMethod(
        this, [this, why] { finish(Abnormal, why); }, Qt::QueuedConnection);
}

void WebSocketTransport::close(quint16 code) {
    if (_state == State::Closed)
        return;
    const bool open = _state == State::Open;
    _closeCode = code;
    if (open)
        writeClose(code);
    letGo(open);
}

void WebSocketTransport::letGo(bool awaitServerClose) {
    _state = State::Closed;
    _resumeTimer.stop();
    _heldPong.reset();
    if (!_socket)
        return;
    QTcpSocket *socket = std::exchange(_socket, nullptr);
    QObject::disconnect(socket, nullptr, this, nullptr);
    // It outlives this transport while it closes; should the program end first, it goes with the
    // application object.
    socket->setParent(QCoreApplication::instance());
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        // This may run inside one of the socket's own signals.
        socket->deleteLater();
        return;
    }
    // Reads may have been put off: whatever reads the socket from now on reads on.
    socket->setReadBufferSize(maxReadBytes);
    // At once, as far as the network takes it: the program may be on its way out, with no event
    // loop to write it later.
    socket->flush();
    const auto end = [socket] {
        socket->abort();
        socket->deleteLater();
    };
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, end);
    QTimer::singleShot(closeTimeoutMs, socket, end);
    if (awaitServerClose) {
        readUntilServerClose(socket, _incoming.sliced(_consumed));
        return;
    }
    // Nothing more of the server's is read; the connection closes once all is written.
    const auto discard = [socket] { socket->skip(socket->bytesAvailable()); };
    QObject::connect(socket, &QTcpSocket::readyRead, socket, discard);
    discard();
    socket->disconnectFromHost();
}

void WebSocketTransport::onReadyRead() {
    if (_state == State::Open && _readPacingMs > 0) {
        if (_resumeTimer.isActive())
            return;
        if (!_resumed && _lastReadBytes >= floodReadBytes && _lastRead.isValid() &&
            _lastRead.elapsed() < _readPacingMs) {
            // Frames keep coming: the socket stops reading until the pause ends, and what comes
            // meanwhile waits in the system's buffer to be read in one go.
            _socket->setReadBufferSize(std::max<qint64>(1, _socket->bytesAvailable()));
            _resumeTimer.start(_readPacingMs);
            return;
        }
    }
    _resumed = false;
    readAvailable();
}

void WebSocketTransport::onBytesWritten() {
    if (_heldPong && _socket->bytesToWrite() == 0)
        writeFrame(Pong, *std::exchange(_heldPong, std::nullopt));
}

void WebSocketTransport::resumeReading() {
    if (!_socket)
        return;
    // The socket reads what gathered as soon as it is allowed to: that is taken at once too.
    _resumed = true;
    _socket->setReadBufferSize(maxReadBytes);
    if (_socket->bytesAvailable() > 0)
        readAvailable();
}

void WebSocketTransport::readAvailable() {
    if (!_socket || _state == State::Closed)
        return;
    _lastRead.start();
    const QByteArray bytes = _socket->readAll();
    _lastReadBytes = bytes.size();
    take(bytes);
}

void WebSocketTransport::take(const QByteArray &bytes) {
    // With nothing left over, the frames are read where the socket put them.
    if (_incoming.isEmpty())
        _incoming = bytes;
    else
        _incoming += bytes;
    if (_state == State::Connecting && !readHandshake())
        return;
    if (_state == State::Open)
        readFrames();
}

bool WebSocketTransport::readHandshake() {
    const qsizetype end = _incoming.indexOf("\r\n\r\n");
    if (end > maxHandshakeBytes || (end < 0 && _incoming.size() > maxHandshakeBytes)) {
        finish(Abnormal, QStringLiteral("the server's answer is too long"));
        return false;
    }
    if (end < 0)
        return false;
    const QList<QByteArray> lines = _incoming.left(end).split('\n');
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    if (status.size() < 2 || !status.at(0).startsWith("HTTP/1.1") || status.at(1) != "101") {
        finish(Abnormal, QStringLiteral("the server refused the websocket: %1")
                             .arg(QString::fromLatin1(lines.first().trimmed().left(200))));
        return false;
    }
    // A header given on several lines reads as HTTP reads it: the values of a list join, and the
    // accept key, a single value, may be given once only.
    QByteArray upgrade, connection, extensions, protocol;
    QList<QByteArray> accepts;
    const auto join = [](QByteArray &list, const QByteArray &value) {
        if (!value.isEmpty())
            list += (list.isEmpty() ? "" : ", ") + value;
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "upgrade")
            join(upgrade, value);
        else if (name == "connection")
            join(connection, value);
        else if (name == "sec-websocket-accept")
            accepts.append(value);
        else if (name == "sec-websocket-extensions")
            join(extensions, value);
        else if (name == "sec-websocket-protocol")
            join(protocol, value);
    }
    if (upgrade.compare("websocket", Qt::CaseInsensitive) != 0 ||
        !hasToken(connection, "upgrade") || accepts != QList<QByteArray>{acceptFor(_key)} ||
        !extensions.isEmpty() || !protocol.isEmpty()) {
        finish(Abnormal, QStringLiteral("invalid websocket handshake"));
        return false;
    }
    _incoming.remove(0, end + 4);
    _state = State::Open;
    const QPointer<WebSocketTransport> self(this);
    Q_EMIT opened();
    return self && _state == State::Open;
}

void WebSocketTransport::readFrames() {
    const auto available = [this] { return quint64(_incoming.size() - _consumed); };
    while (available() >= 2) {
        const auto *head = reinterpret_cast<const uchar *>(_incoming.constData() + _consumed);
        const bool final = head[0] & 0x80;
        const quint8 opcode = head[0] & 0x0F;
        if ((head[0] & 0x70) != 0) {
            fail(ProtocolError, QStringLiteral("a frame uses an extension never agreed on"));
            return;
        }
        if (head[1] & 0x80) {
            fail(ProtocolError, QStringLiteral("the server masked a frame"));
            return;
        }
        const std::optional<FrameSize> size = frameSize(head, available());
        if (!size)
            break;
        const quint64 length = size->payload;
        const auto headLength = quint64(size->head);
        if (length >> 63) {
            fail(ProtocolError, QStringLiteral("a frame's length has its top bit set"));
            return;
        }
        const bool control = opcode & 0x8;
        if (control && (!final || length > maxControlPayload)) {
            fail(ProtocolError, QStringLiteral("a control frame is fragmented or too long"));
            return;
        }
        if (length > quint64(_maxMessageBytes) ||
            (!control && quint64(_message.size()) + length > quint64(_maxMessageBytes))) {
            fail(TooLarge, QStringLiteral("a message is too large"));
            return;
        }
        if (available() - headLength < length)
            break;
        const QByteArrayView payload(_incoming.constData() + _consumed + qsizetype(headLength),
                                     qsizetype(length));
        _consumed += qsizetype(headLength + length);
        // False once the connection has ended, or this object is gone.
        if (!(control ? onControlFrame(opcode, payload) : onFrame(opcode, final, payload)))
            return;
    }
    // What is left, a frame's start, goes into a buffer of its own size: removed in place, it
    // would leave the whole read's capacity behind.
    if (_consumed == _incoming.size())
        _incoming.clear();
    else if (_consumed > 0)
        _incoming = _incoming.sliced(_consumed);
    _consumed = 0;
}

bool WebSocketTransport::onFrame(quint8 opcode, bool final, QByteArrayView payload) {
    QByteArray assembled;
    if (opcode == Continuation) {
        if (_messageOpcode == 0) {
            fail(ProtocolError, QStringLiteral("a continuation starts no message"));
            return false;
        }
        _message += payload;
        if (!final)
            return true;
        opcode = std::exchange(_messageOpcode, 0);
        assembled = std::exchange(_message, {});
        payload = assembled;
    } else if (opcode == Text || opcode == Binary) {
        if (_messageOpcode != 0) {
            fail(ProtocolError, QStringLiteral("a message starts inside another"));
            return false;
        }
        if (!final) {
            _messageOpcode = opcode;
            _message = payload.toByteArray();
            return true;
        }
    } else {
        fail(ProtocolError, QStringLiteral("a frame of an unknown kind"));
        return false;
    }

    const QPointer<WebSocketTransport> self(this);
    if (opcode == Binary) {
        Q_EMIT binaryReceived();
    } else {
        const std::optional<QString> text = decodeUtf8(payload);
        if (!text) {
            fail(InvalidText, QStringLiteral("a text message is not UTF-8"));
            return false;
        }
        Q_EMIT textReceived(*text);
    }
    return self && _state == State::Open;
}

bool WebSocketTransport::onControlFrame(quint8 opcode, QByteArrayView payload) {
    switch (opcode) {
    case Ping:
        // While anything waits to go out, the answer waits too, and a newer ping's takes its
        // place: a server that pings faster than it reads cannot make pongs pile up.
        if (_socket->bytesToWrite() > 0)
            _heldPong = payload.toByteArray();
        else
            writeFrame(Pong, payload);
        return true;
    case Pong:
        return true;
    case Close:
        return onServerClose(payload);
    default:
        fail(ProtocolError, QStringLiteral("a frame of an unknown kind"));
        return false;
    }
}

bool WebSocketTransport::onServerClose(QByteArrayView payload) {
    const QString why = QStringLiteral("the server closed the connection");
    if (payload.isEmpty()) {
        writeFrame(Close, {});
        finish(NoStatus, why);
        return false;
    }
    if (payload.size() == 1) {
        fail(ProtocolError, QStringLiteral("a close frame without a whole code"));
        return false;
    }
    const quint16 code = qFromBigEndian<quint16>(payload.constData());
    if (!isValidCloseCode(code)) {
        fail(ProtocolError, QStringLiteral("a close frame with a code a server may not send"));
        return false;
    }
    if (!decodeUtf8(payload.sliced(2))) {
        fail(InvalidText, QStringLiteral("a close frame's reason is not UTF-8"));
        return false;
    }
    // The answer repeats the code, as the protocol asks.
    writeClose(code);
    finish(code, why);
    return false;
}

void WebSocketTransport::writeFrame(quint8 opcode, QByteArrayView payload) {
    _socket->write(maskedFrame(opcode, payload));
}

void WebSocketTransport::writeClose(quint16 code) {
    QByteArray payload(2, Qt::Uninitialized);
    qToBigEndian(code, payload.data());
    writeFrame(Close, payload);
}

void WebSocketTransport::fail(quint16 code, const QString &why) {
    writeClose(code);
    finish(code, why);
}

void WebSocketTransport::finish(quint16 code, const QString &why) {
    if (_state == State::Closed)
        return;
    _state = State::Closed;
    _closeCode = code;
    _errorString = why;
    letGo(false);
    Q_EMIT disconnected();
}

} // namespace chatdesk
