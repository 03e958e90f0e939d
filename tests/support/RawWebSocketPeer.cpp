/*
 * Plays the server's side of a websocket connection by hand over a plain TCP socket. Incoming
 * bytes gather in one buffer; onReadyRead() first cuts the opening HTTP request out of it and
 * writes the answer the test chose, then cuts whole frames into a list the test can read. Outgoing
 * bytes pass through write() untouched, and the static helpers build answers and frames to hand to
 * it. listen() comes first, since url() reads the port from the listening server.
 */
#include "support/RawWebSocketPeer.h"

#include <QCryptographicHash>
#include <QtEndian>

RawWebSocketPeer::RawWebSocketPeer(QObject *parent) : QObject(parent) {
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = _server.nextPendingConnection()) {
            ++_connections;
            // The latest connection is the one that write(), closeConnection() and the reading act
            // on.
            _client = socket;
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, &RawWebSocketPeer::onReadyRead);
            connect(socket, &QTcpSocket::disconnected, this, [this] { _clientGone = true; });
        }
    });
}

QByteArray RawWebSocketPeer::acceptFor(const QByteArray &key) {
    // The raw digest is encoded, not its hex form: 20 bytes give 28 characters.
    return QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                    QCryptographicHash::Sha1)
        .toBase64();
}

QByteArray RawWebSocketPeer::rightAnswer(const QByteArray &key) {
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Accept: " +
           acceptFor(key) + "\r\n\r\n";
}

QByteArray RawWebSocketPeer::frame(quint8 opcode, const QByteArray &payload, bool final,
                                   quint8 reservedBits, bool masked) {
    QByteArray bytes;
    // A final text frame (opcode 1) starts with 0x81; with reservedBits 4 it becomes 0xC1.
    bytes.append(char((final ? 0x80 : 0) | (reservedBits << 4) | opcode));
    const char maskBit = masked ? char(0x80) : char(0);
    // The size picks the length form: 125 fits in the second byte itself, while 300 is written as
    // 126 followed by the bytes 0x01 0x2C.
    if (payload.size() < 126) {
        bytes.append(char(maskBit | char(payload.size())));
    } else if (payload.size() <= 0xFFFF) {
        bytes.append(char(maskBit | 126));
        char size[2];
        qToBigEndian(quint16(payload.size()), size);
        bytes.append(size, 2);
    } else {
        bytes.append(char(maskBit | 127));
        char size[8];
        qToBigEndian(quint64(payload.size()), size);
        bytes.append(size, 8);
    }
    if (masked)
        bytes.append(QByteArray(4, '\0')); // a zero mask leaves the payload as it is
    return bytes + payload;
}

bool RawWebSocketPeer::listen() {
    // No port is named, so the system picks a free one.
    return _server.listen(QHostAddress::LocalHost);
}

QUrl RawWebSocketPeer::url(const QString &pathAndQuery) const {
    return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(_server.serverPort()).arg(pathAndQuery));
}

void RawWebSocketPeer::write(const QByteArray &bytes) {
    if (_client)
        _client->write(bytes);
}

void RawWebSocketPeer::closeConnection() {
    if (_client)
        _client->disconnectFromHost();
}

void RawWebSocketPeer::setReading(bool reading) {
    _reading = reading;
    if (!_client)
        return;
    // The socket takes one byte at most into its own buffer, and then leaves the rest unread.
    _client->setReadBufferSize(reading ? 0 : 1);
    // Bytes already buffered bring no new readyRead, so they are fetched here.
    if (reading)
        onReadyRead();
}

bool RawWebSocketPeer::waitForFrames(qsizetype count, int ms) {
    // waitForReadyRead() emits readyRead, which runs onReadyRead() and so lets `_frames` grow
    // inside this loop. Each wait gets the full `ms`.
    while (_frames.size() < count) {
        if (!_client || !_client->waitForReadyRead(ms))
            return false;
    }
    return true;
}

QByteArray RawWebSocketPeer::requestHeader(const QByteArray &name) const {
    for (const QByteArray &line : _request.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Names match in any case, and trimming also drops the '\r' that the split leaves at the
        // end of a line.
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

void RawWebSocketPeer::onReadyRead() {
    if (!_reading)
        return;
    _incoming += _client->readAll();
    if (_request.isEmpty()) {
        const qsizetype end = _incoming.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // The last header line keeps its line end; the blank line goes.
        _request = _incoming.left(end + 2);
        _incoming.remove(0, end + 4);
        _client->write(_answer(requestHeader("Sec-WebSocket-Key")));
        Q_EMIT answered();
    }
    // The client's frames: always masked, never longer than a test makes them.
    while (_incoming.size() >= 2) {
        // `head` points into `_incoming`, so it is read before the remove() below and taken afresh
        // for each frame.
        const auto *head = reinterpret_cast<const uchar *>(_incoming.constData());
        quint64 length = head[1] & 0x7F;
        qsizetype at = 2;
        if (length == 126) {
            if (_incoming.size() < 4)
                return;
            length = qFromBigEndian<quint16>(head + 2);
            at = 4;
        } else if (length == 127) {
            if (_incoming.size() < 10)
                return;
            length = qFromBigEndian<quint64>(head + 2);
            at = 10;
        }
        const bool masked = head[1] & 0x80;
        // A masked frame with 5 bytes of payload takes 2 + 4 + 5 = 11 bytes. An incomplete frame
        // stays in the buffer until more arrives.
        const qsizetype total = at + (masked ? 4 : 0) + qsizetype(length);
        if (_incoming.size() < total)
            return;
        QByteArray payload = _incoming.mid(at + (masked ? 4 : 0), qsizetype(length));
        for (qsizetype i = 0; masked && i < payload.size(); ++i)
            payload[i] = char(payload[i] ^ _incoming[at + (i & 3)]);
        // A frame the client failed to mask is recorded with the opcode 0xFF.
        _frames.append({masked ? quint8(head[0] & 0x0F) : quint8(0xFF), payload,
                        masked ? _incoming.mid(at, 4) : QByteArray()});
        _incoming.remove(0, total);
    }
}
