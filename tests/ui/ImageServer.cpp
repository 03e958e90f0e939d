/*
 * Answers HTTP requests from a table that the test fills with serve(). The bytes of each
 * connection gather under its socket until the blank line ends the request header; then answer()
 * counts the path, looks up its response and writes it, or a 404 when the table has none. The
 * connection closes once everything is written, unless the response keeps it open.
 */
#include "ImageServer.h"

ImageServer::ImageServer() {
    _server.listen(QHostAddress::LocalHost);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = _server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // A later socket may get the same address and must not inherit these bytes.
                _received.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

void ImageServer::serve(const QString &path, const Response &response) {
    _responses.insert(path, response);
}

QUrl ImageServer::url(const QString &path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path));
}

void ImageServer::answer(QTcpSocket *socket) {
    QByteArray &received = _received[socket];
    received += socket->readAll();
    if (!received.contains("\r\n\r\n"))
        return;
    // "GET /a.png HTTP/1.1" gives three parts; value(1) is "/a.png", or empty for a malformed
    // line.
    const QList<QByteArray> requestLine = received.left(received.indexOf("\r\n")).split(' ');
    received.clear();
    const QString path = requestLine.value(1);
    ++_hits[path];

    const Response response = _responses.value(path, Response{404, "text/plain", "not found", {}});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    // A 10-byte body declares 10, unless declaredLength overrides it.
    const qint64 length = response.declaredLength.value_or(response.body.size());
    if (length >= 0)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + response.body);
    if (response.keepOpen)
        return;
    // Without a length the end of the body is the end of the connection.
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    });
}
