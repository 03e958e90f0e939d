#pragma once

#include "FlatJsonObject.h"
#include "Sender.h"
#include "SocketIoClient.h"

#include <QJsonValue>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace chatdesk {

class SessionContext;

// The named arguments of ChatSession::init.
struct InitOptions {
    std::optional<QString> url;
    QString authToken;
    // The Socket.IO client's own settings beyond the address and headers; tests shorten
    // timeouts and pin the back-off through these.
    int connectTimeoutMs = 20000;
    Backoff::Random random;
};

// The client's one connection to the chat server and the handlers that turn its events into
// chat state.
class ChatSession {
public:
    ChatSession() = default;
    ChatSession(const ChatSession &) = delete;
    ChatSession &operator=(const ChatSession &) = delete;
    ~ChatSession();

    // Makes a new socket (the connection starts at once) and returns it. The default address is
    // the compiled-in chat server; the token travels unchanged in "Authorization".
    SocketIoClient &init(const InitOptions &options = {});
    // Keeps the context and registers the handlers of every inbound event.
    void events(SessionContext &context);
    SocketIoClient &getSocket() const;
    bool hasSocket() const { return !_socket.isNull(); }
    void disconnect();
    // Sends the typed message to the room in focus and clears the input; while the user may not
    // send, keeps the text and says so.
    void sendMessage();
    // Opens the actions on a chosen user, from an "incomingprivatedata" payload.
    void options(const QJsonValue &payload);

private:
    SessionContext &context() const;
    void handle(const QString &event, std::function<void(const QJsonValue &)> handler);
    void onClientsMsgs(const QJsonValue &payload);
    bool readChatMessage(QStringView data);
    bool takeChatMessageRoom(const QString &roomId);
    void addChatMessage(const QString &roomId, const QString &text, const QString &time,
                        const Sender &sender, const std::function<Sender()> &textSender);
    Sender recentSender(const JsonText &avatar, const JsonText &nickname,
                        const JsonText &fontColor);

    QPointer<SocketIoClient> _socket;
    SessionContext *_context = nullptr;
    // The last few senders of chat messages, newest first: their entries share one record each.
    QList<Sender> _recentSenders;
};

} // namespace chatdesk
