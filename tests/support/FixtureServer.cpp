/*
 * Takes clients in by one of two ways that meet in onNewConnection. In plain mode a TCP server
 * accepts the socket, the request head is recorded, and the socket is passed to the WebSocket
 * server for the upgrade; in TLS mode the WebSocket server listens itself and no handshake is
 * recorded. From there each client gets the scripted greeting and its text frames are logged,
 * while send, sendBinary and closeClient act on the newest client and do nothing when there is
 * none.
 */
#include "support/FixtureServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QWebSocket>

FixtureServer::FixtureServer(QObject *parent)
    : QObject(parent), _server(QStringLiteral("fixture"), QWebSocketServer::NonSecureMode) {
    connect(&_server, &QWebSocketServer::newConnection, this, &FixtureServer::onNewConnection);
    connect(&_tcp, &QTcpServer::newConnection, this, &FixtureServer::onTcpConnection);
}

FixtureServer::FixtureServer(const QSslConfiguration &tls, QObject *parent)
    : QObject(parent), _server(QStringLiteral("fixture"), QWebSocketServer::SecureMode),
      _secure(true) {
    _server.setSslConfiguration(tls);
    connect(&_server, &QWebSocketServer::newConnection, this, &FixtureServer::onNewConnection);
}

bool FixtureServer::listen(quint16 port) {
    return _secure ? _server.listen(QHostAddress::LocalHost, port)
                   : _tcp.listen(QHostAddress::LocalHost, port);
}

void FixtureServer::stop() {
    _server.close();
    _tcp.close();
    // Found here because onNewConnection makes this object the parent of each upgraded socket.
    for (QWebSocket *socket : findChildren<QWebSocket *>())
        socket->abort();
}

quint16 FixtureServer::port() const {
    return _secure ? _server.serverPort() : _tcp.serverPort();
}

QUrl FixtureServer::serverUrl() const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2")
                    .arg(_secure ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(port()));
}

QStringList FixtureServer::receivedEvents() const {
    QStringList events;
    // 4 is an Engine.IO message and 2 a Socket.IO event, so pings ("2") and the like are left out.
    for (const QString &frame : _received)
        if (frame.startsWith(QLatin1String("42")))
            events.append(frame);
    return events;
}

void FixtureServer::send(const QString &frame) {
    if (_client)
        _client->sendTextMessage(frame);
}

void FixtureServer::sendBinary(const QByteArray &frame) {
    if (_client)
        _client->sendBinaryMessage(frame);
}

void FixtureServer::closeClient() {
    if (_client)
        _client->close();
}

void FixtureServer::onTcpConnection() {
    while (QTcpSocket *socket = _tcp.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // The bytes must stay in the socket, since the WebSocket server reads the same request
            // again to do the upgrade.
            const QByteArray head = socket->peek(socket->bytesAvailable());
            const qsizetype end = head.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            QList<QByteArray> lines = head.left(end).split('\n');
            Handshake handshake;
            // "GET /chatapp/ HTTP/1.1" gives "/chatapp/"; a line without a second word gives an
            // empty target.
            handshake.target = lines.takeFirst().split(' ').value(1);
            for (const QByteArray &line : std::as_const(lines)) {
                const qsizetype colon = line.indexOf(':');
                handshake.headers.insert(line.left(colon).trimmed().toLower(),
                                         line.mid(colon + 1).trimmed());
            }
            _handshakes.append(handshake);
            // From here the socket belongs to the WebSocket server; left connected, this slot
            // would go on looking for a request head in the frames that follow.
            QObject::disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
            _server.handleConnection(socket);
        });
    }
}

void FixtureServer::onNewConnection() {
    while (QWebSocket *socket = _server.nextPendingConnection()) {
        socket->setParent(this);
        _client = socket;
        ++_connections;
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &frame) {
                    _received.append(frame);
                    // The pong repeats what followed the ping's digit, so "2probe" is answered
                    // with "3probe", on the socket that asked even if a newer client has
                    // connected.
                    if (frame.startsWith(u'2') && _script.answerPings)
                        socket->sendTextMessage(u'3' + frame.mid(1));
                    Q_EMIT frameReceived(frame);
                });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            socket->deleteLater();
            Q_EMIT clientDisconnected();
        });
        // The open packet has to come before "40". The timings are read now, so a script changed
        // later affects only later connections, whereas answerPings is looked up at each frame.
        // The first client's sid is "s1".
        socket->sendTextMessage(
            !_script.openFrame.isEmpty()
                ? _script.openFrame
                : QStringLiteral(
                      R"(0{"sid":"s%1","upgrades":[],"pingInterval":%2,"pingTimeout":%3})")
                      .arg(_connections)
                      .arg(_script.pingInterval)
                      .arg(_script.pingTimeout));
        if (_script.accept)
            socket->sendTextMessage(QStringLiteral("40"));
        Q_EMIT clientConnected();
    }
}
