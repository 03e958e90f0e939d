#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

// A websocket server on 127.0.0.1 that writes exactly the bytes a test gives it: the answer to
// the opening request (a correct one unless the test says otherwise), then any frames, well
// formed or not. It records the request as it came and unmasks the frames the client sends.
class RawWebSocketPeer : public QObject {
    Q_OBJECT
public:
    struct Frame {
        quint8 opcode = 0;
        QByteArray payload;
        QByteArray mask; // the 4 bytes of the masking key; empty when unmasked
    };
    // The answer to an opening request with this Sec-WebSocket-Key.
    using Answer = std::function<QByteArray(const QByteArray &key)>;

    explicit RawWebSocketPeer(QObject *parent = nullptr);

    static QByteArray acceptFor(const QByteArray &key);
    static QByteArray rightAnswer(const QByteArray &key);
    // A server's frame; the test may set the bits a server must not set.
    static QByteArray frame(quint8 opcode, const QByteArray &payload, bool final = true,
                            quint8 reservedBits = 0, bool masked = false);

    bool listen();
    QUrl url(const QString &pathAndQuery = QStringLiteral("/")) const;
    void setAnswer(Answer answer) { _answer = std::move(answer); }

    void write(const QByteArray &bytes); // to the client, once it is connected
    void closeConnection();
    // A server that stops reading: what the client sends stays in the network's buffers, which
    // fill, until reading resumes.
    void setReading(bool reading);
    // Reads the client's frames without the event loop, as a server sees a program that writes
    // on its way out: false unless `count` frames have come within `ms`.
    bool waitForFrames(qsizetype count, int ms);

    QByteArray request() const { return _request; } // up to the blank line
    QByteArray requestHeader(const QByteArray &name) const;
    QList<Frame> frames() const { return _frames; }
    bool clientConnected() const { return _client != nullptr; }
    bool clientGone() const { return _clientGone; }
    int connections() const { return _connections; }

Q_SIGNALS:
    void answered();

private:
    void onReadyRead();

    QTcpServer _server;
    QPointer<QTcpSocket> _client;
    Answer _answer = rightAnswer;
    QByteArray _incoming;
    QByteArray _request;
    QList<Frame> _frames;
    bool _clientGone = false;
    int _connections = 0;
    bool _reading = true;
};
