#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <optional>

// A small HTTP/1.1 server on a free loopback port that answers GET requests with canned
// responses and counts how often each path was asked for.
class ImageServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray contentType = "image/png";
        QByteArray body;
        // Sent as Content-Length in place of the body's size when set; -1 leaves it out.
        std::optional<qint64> declaredLength;
        // Leaves the connection open after the body, as a server still sending would.
        bool keepOpen = false;
    };

    ImageServer();

    void serve(const QString &path, const Response &response);
    QUrl url(const QString &path) const;
    int hits(const QString &path) const { return _hits.value(path); }

private:
    void answer(QTcpSocket *socket);

    QHash<QString, Response> _responses;
    QHash<QString, int> _hits;
    QHash<QTcpSocket *, QByteArray> _received;
    // Last, so that its connections close while the tables above still exist.
    QTcpServer _server;
};
