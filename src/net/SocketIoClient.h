#pragma once

#include "core/JsonFields.h"
#include "net/Backoff.h"
#include "net/SocketIoOptions.h"

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace chatdesk {

class WebSocketTransport;

struct EnginePacket;
struct SocketIoPacket;

// A Socket.IO 2 client on the default namespace over one Engine.IO 3 websocket, reconnecting on
// its own until disconnect() or a server-side disconnect. Runs on the thread it lives on (the GUI
// thread); handlers are called synchronously, one event at a time, in registration order.
//
// Besides the server's events, handlers receive the client's own: "connect", "disconnect"
// (payload: the reason), "connect_error" (payload: the error text), "connect_timeout" and
// "reconnect_attempt" (payload: the attempt number). The server's "error" event and its error
// packet both reach the "error" handlers.
class SocketIoClient : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QJsonValue &payload)>;

    // Starts connecting at once (the first attempt is made from the event loop).
    explicit SocketIoClient(SocketIoOptions options, QObject *parent = nullptr);
    ~SocketIoClient() override;

    // ws[s]://host[:port]/<path>/?EIO=3&transport=websocket
    static QUrl socketUrl(const QUrl &serverUrl, const QString &path);

    void on(const QString &event, Handler handler);
    // Reads the data of `event` straight from the frame's text, before any JSON is parsed, and
    // says whether it took the event: one it takes reaches no handler of `on`, one it leaves
    // goes the usual way. Meant for the busiest events, whose usual shape a reader of its own
    // takes far more cheaply than a JSON document is built. One reader per event.
    using QuickReader = std::function<bool(QStringView data)>;
    void setQuickReader(const QString &event, QuickReader reader);
    // Sent at once when connected; otherwise kept, in order, until the server accepts us. False
    // when it was refused: the session has ended, or maxQueuedEvents are already waiting.
    bool emitEvent(const QString &event, const QJsonValue &payload);
    // The same with an object whose keys go out in the order written.
    bool emitEvent(const QString &event, const JsonFields &payload);
    // Ends the session for good: tells the server when connected and reports "disconnect" then.
    void disconnect();
    // Same as disconnect(); does nothing once the session has ended.
    void close();
    void offAll();
    bool isConnected() const;
    // After disconnect() or the server's own disconnect: no attempt follows.
    bool hasEnded() const { return _state == State::Ended; }

Q_SIGNALS:
    void frameDropped(const QString &reason);

private:
    // Hands a client frames in place of a websocket, for the fuzz targets and their corpus.
    friend struct SocketIoFrameFeed;

    enum class State {
        Waiting,    // between attempts
        Connecting, // transport opening, or open but the server has not accepted us yet
        Connected,
        Ended,
    };

    void openTransport();
    void onTextFrame(const QString &frame);
    bool readQuickly(QStringView frame);
    void onEnginePacket(const EnginePacket &packet);
    void onHandshake(const QString &data);
    void onSocketIoPacket(const QString &text);
    void onAccepted();
    void transportLost(const QString &reason);
    void onConnectTimeout();
    void endSession(const QString &reason, bool tellServer);
    void scheduleAttempt();
    void releaseTransport();
    void send(const QString &frame);
    bool emitFrame(const QString &event, const QString &frame);
    void drop(const QString &reason);
    // false when a handler destroyed this client: the caller must return at once.
    bool dispatch(const QString &event, const QJsonValue &payload = QJsonValue());

    SocketIoOptions _options;
    Backoff _backoff;
    State _state = State::Waiting;
    WebSocketTransport *_socket = nullptr; // the current attempt's transport, owned as a child
    bool _engineOpen = false;
    int _pingInterval = 0;
    int _pingTimeout = 0;
    QTimer _attemptTimer;
    QTimer _connectTimer;
    QTimer _pingTimer;
    QTimer _deadTimer;
    QStringList _queued; // event frames waiting for the server to accept us
    QHash<QString, QList<Handler>> _handlers;
    QList<std::pair<QString, QuickReader>> _quickReaders;
    quint64 _handlerGeneration = 0;
};

} // namespace chatdesk
