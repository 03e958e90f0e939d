#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocketServer>

class QWebSocket;

// A scripted Engine.IO 3 / Socket.IO 2 peer on 127.0.0.1: greets each connection as the script
// says and records what the client sends, the opening request as it came on the wire included.
class FixtureServer : public QObject {
    Q_OBJECT
public:
    struct Script {
        int pingInterval = 25000;
        int pingTimeout = 20000;
        QString openFrame;  // replaces the open packet built from the timings when set
        bool accept = true; // send "40" right after the open packet
        bool answerPings = true;
    };
    // The opening request as sent: QWebSocketServer's own view of it drops empty headers.
    struct Handshake {
        QByteArray target;                     // "/chatapp/?EIO=3&transport=websocket"
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    explicit FixtureServer(QObject *parent = nullptr);
    // Plain ws, or wss with the given certificate and key.
    FixtureServer(const QSslConfiguration &tls, QObject *parent = nullptr);

    bool listen(quint16 port = 0);
    void stop(); // stops listening and drops every client
    quint16 port() const;
    QUrl serverUrl() const; // http(s)://127.0.0.1:port, as the client is given it

    Script &script() { return _script; }
    int connections() const { return _connections; }
    const QList<Handshake> &handshakes() const { return _handshakes; } // plain mode only
    QStringList received() const { return _received; }
    QStringList receivedEvents() const; // the client's "42..." frames only

    void send(const QString &frame); // to the newest client
    void sendBinary(const QByteArray &frame);
    void closeClient(); // a clean websocket close of the newest client

Q_SIGNALS:
    void clientConnected();
    void frameReceived(const QString &frame);
    void clientDisconnected();

private:
    void onTcpConnection();
    void onNewConnection();

    QWebSocketServer _server;
    QTcpServer _tcp; // plain mode: reads the request before handing the socket over
    Script _script;
    QPointer<QWebSocket> _client;
    int _connections = 0;
    QList<Handshake> _handshakes;
    QStringList _received;
    bool _secure = false;
};
