#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QTcpServer>

// A loopback HTTP server that answers every request with the same bytes, given whole (status
// line, headers and body, or a broken part of them), and keeps the last request as it came.
class CannedHttpServer : public QTcpServer {
    Q_OBJECT
public:
    explicit CannedHttpServer(QByteArray response = {});

    void setResponse(QByteArray response) { _response = std::move(response); }
    // A reply with this status, Content-Type (none when null) and body.
    static QByteArray reply(int status, const QByteArray &contentType, const QByteArray &body);
    QString url(const QString &path) const;

    QByteArray requestLine;
    QList<QPair<QByteArray, QByteArray>> requestHeaders;
    QByteArray requestBody;

signals:
    void requestReceived();

private:
    void serve(QTcpSocket *socket);

    QByteArray _response;
};
