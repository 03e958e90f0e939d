/*
 * Listens on a loopback port and plays one exchange per connection: the request stays in the
 * socket's buffer until head and body are complete, then it is recorded, answered with the stored
 * bytes and the connection closed. The record is filled in before requestReceived goes out, so a
 * slot can read it, and the next request overwrites it.
 */
#include "support/CannedHttpServer.h"

#include <QTcpSocket>

CannedHttpServer::CannedHttpServer(QByteArray response) : _response(std::move(response)) {
    listen(QHostAddress::LocalHost);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection())
            serve(socket);
    });
}

QByteArray CannedHttpServer::reply(int status, const QByteArray &contentType,
                                   const QByteArray &body) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\n";
    // An empty type that is not null still writes the header, with no value after the colon.
    if (!contentType.isNull())
        head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    return head + body;
}

QString CannedHttpServer::url(const QString &path) const {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(serverPort()).arg(path);
}

void CannedHttpServer::serve(QTcpSocket *socket) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        // Peeking consumes nothing, so a request split over several reads is parsed again from its
        // first byte when more arrives.
        const QByteArray received = socket->peek(socket->bytesAvailable());
        const qsizetype headEnd = received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        QList<QByteArray> lines = received.left(headEnd).split('\n');
        qsizetype length = 0;
        QList<QPair<QByteArray, QByteArray>> headers;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            if (headers.last().first.toLower() == "content-length")
                length = headers.last().second.toLongLong();
        }
        // The 4 is the blank line's length: with headEnd at 60 and a Content-Length of 5, 69 bytes
        // must be there.
        if (received.size() < headEnd + 4 + length)
            return;
        socket->readAll();
        requestLine = lines.first().trimmed();
        requestHeaders = headers;
        requestBody = received.mid(headEnd + 4, length);
        socket->write(_response);
        socket->disconnectFromHost();
        emit requestReceived();
    });
}
