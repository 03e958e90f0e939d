#include "net/SocketIoClient.h"

#include "net/EnginePacket.h"
#include "net/SocketIoPacket.h"
#include "net/WebSocketTransport.h"

#include <QLoggingCategory>
#include <QPointer>

#include <utility>

namespace chatdesk {

namespace {

Q_LOGGING_CATEGORY(lcSocketIo, "chatdesk.net", QtInfoMsg)

// Names the client reports by itself. A server event of the same name would make the session
// believe the connection changed state, so such events are not passed on. "error" is the
// exception: the server does send it, and it means the same thing either way.
bool isLocalEvent(const QString &event) {
    static const QStringList names{
        QStringLiteral("connect"),           QStringLiteral("disconnect"),
        QStringLiteral("connect_error"),     QStringLiteral("connect_timeout"),
        QStringLiteral("reconnect_attempt"),
    };
    return names.contains(event);
}

QString messageFrame(const QString &socketIoText) {
    return EnginePacket::encode(EnginePacket::Type::Message, socketIoText);
}

} // namespace

SocketIoClient::SocketIoClient(SocketIoOptions options, QObject *parent)
    : QObject(parent), _options(std::move(options)), _backoff(_options.random) {
    for (QTimer *timer : {&_attemptTimer, &_connectTimer, &_pingTimer, &_deadTimer})
        timer->setSingleShot(true);

    connect(&_attemptTimer, &QTimer::timeout, this, [this] {
        if (_state != State::Waiting)
            return;
        if (_backoff.attempts() > 0 &&
            !dispatch(QStringLiteral("reconnect_attempt"), _backoff.attempts()))
            return;
        if (_state == State::Waiting)
            openTransport();
    });
    connect(&_connectTimer, &QTimer::timeout, this, &SocketIoClient::onConnectTimeout);
    // The pong is due within pingTimeout of the ping, whatever else arrives meanwhile: a deadline
    // that ran from the last packet would let traffic just before a ping hide a dead server.
    connect(&_pingTimer, &QTimer::timeout, this, [this] {
        send(EnginePacket::encode(EnginePacket::Type::Ping));
        _deadTimer.start(_pingTimeout);
    });
    connect(&_deadTimer, &QTimer::timeout, this,
            [this] { transportLost(QStringLiteral("ping timeout")); });

    // From the event loop, so that the owner can register its handlers first.
    _attemptTimer.start(0);
}

SocketIoClient::~SocketIoClient() {
    if (_socket) {
        QObject::disconnect(_socket, nullptr, this, nullptr);
        // The program is on its way out, or the session is dropped with it.
        _socket->close(WebSocketTransport::GoingAway);
    }
}

QUrl SocketIoClient::socketUrl(const QUrl &serverUrl, const QString &path) {
    const QString scheme = serverUrl.scheme().toLower();
    const bool plain = scheme == QLatin1String("http") || scheme == QLatin1String("ws");
    const bool secure = scheme == QLatin1String("https") || scheme == QLatin1String("wss");
    if ((!plain && !secure) || serverUrl.host().isEmpty())
        return {};

    QUrl url;
    url.setScheme(secure ? QStringLiteral("wss") : QStringLiteral("ws"));
    url.setHost(serverUrl.host());
    const int port = serverUrl.port();
    if (port != -1 && port != (secure ? 443 : 80))
        url.setPort(port);
    QString socketPath = path;
    if (!socketPath.startsWith(u'/'))
        socketPath.prepend(u'/');
    if (!socketPath.endsWith(u'/'))
        socketPath.append(u'/');
    url.setPath(socketPath);
    url.setQuery(QStringLiteral("EIO=3&transport=websocket"));
    return url;
}

void SocketIoClient::on(const QString &event, Handler handler) {
    if (handler)
        _handlers[event].append(std::move(handler));
}

void SocketIoClient::setQuickReader(const QString &event, QuickReader reader) {
    // The client's own names never come from the server.
    if (isLocalEvent(event) || !reader)
        return;
    for (auto &[name, existing] : _quickReaders) {
        if (name == event) {
            existing = std::move(reader);
            return;
        }
    }
    _quickReaders.append({event, std::move(reader)});
}

bool SocketIoClient::emitEvent(const QString &event, const QJsonValue &payload) {
    return emitFrame(event, messageFrame(SocketIoPacket::encodeEvent(event, payload)));
}

bool SocketIoClient::emitEvent(const QString &event, const JsonFields &payload) {
    return emitFrame(event, messageFrame(SocketIoPacket::encodeEvent(event, payload)));
}

bool SocketIoClient::emitFrame(const QString &event, const QString &frame) {
    switch (_state) {
    case State::Connected:
        send(frame);
        return true;
    case State::Ended:
        qCDebug(lcSocketIo) << "not sending" << event << "after the session ended";
        return false;
    case State::Waiting:
    case State::Connecting:
        if (_queued.size() >= _options.maxQueuedEvents) {
            qCDebug(lcSocketIo) << "not queueing" << event << ": the queue is full";
            return false;
        }
        _queued.append(frame);
        return true;
    }
    return false;
}

void SocketIoClient::disconnect() {
    if (_state != State::Ended)
        endSession(QStringLiteral("io client disconnect"), true);
}

void SocketIoClient::close() {
    disconnect();
}

void SocketIoClient::offAll() {
    _handlers.clear();
    _quickReaders.clear();
    ++_handlerGeneration;
}

bool SocketIoClient::isConnected() const {
    return _state == State::Connected;
}

void SocketIoClient::openTransport() {
    _state = State::Connecting;
    const QUrl url = socketUrl(_options.serverUrl, _options.path);
    if (url.isEmpty()) {
        transportLost(QStringLiteral("invalid server URL"));
        return;
    }

    // A null value would be no header, yet an empty one still says something (a guest has an
    // empty token): it is sent as an empty value.
    WebSocketTransport::Headers headers;
    for (const auto &[name, value] : std::as_const(_options.extraHeaders))
        headers.append({name, value.isNull() ? QByteArray("") : value});

    _socket = new WebSocketTransport(this);
    if (_options.maxMessageBytes > 0)
        _socket->setMaxMessageBytes(_options.maxMessageBytes);
    _socket->setReadPacing(_options.readPacingMs);
    connect(_socket, &WebSocketTransport::textReceived, this, &SocketIoClient::onTextFrame);
    connect(_socket, &WebSocketTransport::binaryReceived, this,
            [this] { drop(QStringLiteral("binary frame")); });
    connect(_socket, &WebSocketTransport::disconnected, this, [this] {
        // Read first: what a listener of frameDropped does may release the transport.
        const QString why = _socket->errorString();
        const QString reason =
            _state == State::Connected || why.isEmpty() ? QStringLiteral("transport close") : why;
        const QPointer<SocketIoClient> self(this);
        if (_socket->closeCode() == WebSocketTransport::TooLarge)
            drop(QStringLiteral("message too large"));
        if (self)
            transportLost(reason);
    });

    if (_options.connectTimeoutMs > 0)
        _connectTimer.start(_options.connectTimeoutMs);
    _socket->open(url, headers);
}

void SocketIoClient::onTextFrame(const QString &frame) {
    if (readQuickly(frame))
        return;
    QString why;
    const auto packet = EnginePacket::parse(frame, &why);
    if (!packet) {
        drop(why);
        return;
    }
    onEnginePacket(*packet);
}

// An event on "/" without an acknowledgement id, framed as 42["name",data]: the form of nearly all
// the traffic. The name is compared as written; a name with escapes never equals a reader's.
bool SocketIoClient::readQuickly(QStringView frame) {
    static constexpr QStringView eventStart = u"42[\"";
    if (_quickReaders.isEmpty() || !_engineOpen || !frame.startsWith(eventStart) ||
        !frame.endsWith(u']'))
        return false;
    const qsizetype nameEnd = frame.indexOf(u'"', eventStart.size());
    if (nameEnd < 0 || nameEnd + 2 >= frame.size() || frame[nameEnd + 1] != u',')
        return false;
    const QStringView name = frame.sliced(eventStart.size(), nameEnd - eventStart.size());
    for (const auto &[event, reader] : std::as_const(_quickReaders)) {
        if (event == name) {
            // A copy: the reader may drop the readers while it runs.
            const QuickReader read = reader;
            return read(frame.sliced(nameEnd + 2, frame.size() - nameEnd - 3));
        }
    }
    return false;
}

void SocketIoClient::onEnginePacket(const EnginePacket &packet) {
    switch (packet.type) {
    case EnginePacket::Type::Open:
        onHandshake(packet.data);
        break;
    case EnginePacket::Type::Close:
        transportLost(QStringLiteral("transport close"));
        break;
    case EnginePacket::Type::Ping:
        send(EnginePacket::encode(EnginePacket::Type::Pong, packet.data));
        break;
    case EnginePacket::Type::Pong:
        if (_engineOpen) {
            _deadTimer.start(_pingInterval + _pingTimeout);
            _pingTimer.start(_pingInterval);
        }
        break;
    case EnginePacket::Type::Message:
        // Before the open packet there are no timings to watch the connection by: a server
        // that speaks first is not taken at its word.
        if (!_engineOpen) {
            drop(QStringLiteral("message before the open packet"));
            break;
        }
        onSocketIoPacket(packet.data);
        break;
    case EnginePacket::Type::Upgrade:
    case EnginePacket::Type::Noop:
        break;
    }
}

void SocketIoClient::onHandshake(const QString &data) {
    if (_engineOpen)
        return;
    QString why;
    const auto handshake = EnginePacket::parseHandshake(data, &why);
    if (!handshake) {
        // Without the server's timings the connection cannot be watched: give up this attempt.
        const QPointer<SocketIoClient> self(this);
        drop(why);
        if (self)
            transportLost(QStringLiteral("invalid handshake"));
        return;
    }
    _engineOpen = true;
    _pingInterval = handshake->pingInterval;
    _pingTimeout = handshake->pingTimeout;
    _deadTimer.start(_pingInterval + _pingTimeout);
    _pingTimer.start(_pingInterval);
}

void SocketIoClient::onSocketIoPacket(const QString &text) {
    QString why;
    const auto packet = SocketIoPacket::parse(text, &why);
    if (!packet) {
        drop(why);
        return;
    }
    if (packet->nsp != QLatin1String("/")) {
        drop(QStringLiteral("packet for another namespace"));
        return;
    }
    switch (packet->type) {
    case SocketIoPacket::Type::Connect:
        if (_state == State::Connecting)
            onAccepted();
        break;
    case SocketIoPacket::Type::Disconnect:
        endSession(QStringLiteral("io server disconnect"), false);
        break;
    case SocketIoPacket::Type::Event:
        if (isLocalEvent(packet->event)) {
            drop(QStringLiteral("server event with a reserved name"));
            return;
        }
        dispatch(packet->event, packet->payload);
        break;
    case SocketIoPacket::Type::Ack:
        break;
    case SocketIoPacket::Type::Error:
        // A refusal (bad token, expired session) is the server's answer to this attempt. Timing
        // it out would replace that reason with a timeout and knock again with the same
        // credentials; the heartbeat still watches the connection.
        if (_state == State::Connecting)
            _connectTimer.stop();
        dispatch(QStringLiteral("error"), packet->payload);
        break;
    }
}

void SocketIoClient::onAccepted() {
    _state = State::Connected;
    _connectTimer.stop();
    const QStringList queued = std::exchange(_queued, {});
    for (const QString &frame : queued)
        send(frame);
    _backoff.reset();
    dispatch(QStringLiteral("connect"));
}

void SocketIoClient::transportLost(const QString &reason) {
    if (_state != State::Connecting && _state != State::Connected)
        return;
    const bool wasConnected = _state == State::Connected;
    releaseTransport();
    _state = State::Waiting;
    if (!dispatch(wasConnected ? QStringLiteral("disconnect") : QStringLiteral("connect_error"),
                  reason))
        return;
    if (_state == State::Waiting)
        scheduleAttempt();
}

void SocketIoClient::onConnectTimeout() {
    if (_state != State::Connecting)
        return;
    releaseTransport();
    _state = State::Waiting;
    if (!dispatch(QStringLiteral("connect_error"), QStringLiteral("timeout")) ||
        _state != State::Waiting)
        return;
    if (!dispatch(QStringLiteral("connect_timeout")) || _state != State::Waiting)
        return;
    scheduleAttempt();
}

void SocketIoClient::endSession(const QString &reason, bool tellServer) {
    const bool wasConnected = _state == State::Connected;
    if (tellServer && wasConnected)
        send(messageFrame(SocketIoPacket::encodeDisconnect()));
    _state = State::Ended;
    _attemptTimer.stop();
    _queued.clear();
    releaseTransport();
    // Our own disconnect only reports an end when there was a connection to end; the server's
    // always does, as it may refuse us before accepting.
    if (wasConnected || !tellServer)
        dispatch(QStringLiteral("disconnect"), reason);
}

void SocketIoClient::scheduleAttempt() {
    _attemptTimer.start(_backoff.next());
}

void SocketIoClient::releaseTransport() {
    _connectTimer.stop();
    _pingTimer.stop();
    _deadTimer.stop();
    _engineOpen = false;
    if (!_socket)
        return;
    WebSocketTransport *socket = std::exchange(_socket, nullptr);
    QObject::disconnect(socket, nullptr, this, nullptr);
    // A transport still open says goodbye, whatever ends it here (our disconnect, a dead server, an
    // Engine.IO close): its TCP connection lingers for that by itself, and the next attempt does
    // not wait for it. This may run inside one of the socket's own signals: it is only deleted
    // from the event loop.
    socket->close();
    socket->deleteLater();
}

void SocketIoClient::send(const QString &frame) {
    if (_socket)
        _socket->sendText(frame);
}

void SocketIoClient::drop(const QString &reason) {
    qCDebug(lcSocketIo) << "dropped:" << reason;
    Q_EMIT frameDropped(reason);
}

bool SocketIoClient::dispatch(const QString &event, const QJsonValue &payload) {
    const auto found = _handlers.constFind(event);
    if (found == _handlers.cend())
        return true;
    // A copy: a handler may add or drop handlers, or end the session, while we iterate.
    const QList<Handler> handlers = *found;
    const QPointer<SocketIoClient> self(this);
    const quint64 generation = _handlerGeneration;
    for (const Handler &handler : handlers) {
        handler(payload);
        if (!self)
            return false;
        // offAll() means the owner is tearing down: the rest must not run on its state.
        if (_handlerGeneration != generation)
            break;
    }
    return true;
}

} // namespace chatdesk
