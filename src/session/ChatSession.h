#pragma once

#include "core/EntryTime.h"
#include "core/Sender.h"
#include "net/FlatJsonObject.h"
#include "net/SocketIoClient.h"

#include <QJsonValue>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace chatdesk {

class AppConfig;
class Payload;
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
    // The configuration names the chat server and the channel of every connection.
    explicit ChatSession(const AppConfig &config) : _config(config) {}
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
    // What the user does that the server hears of. Each goes out on the socket the session has
    // at the time, and is dropped when it has none (before the start, after the end).

    // Sends the typed message to the room in focus and clears the input; while the user may not
    // send, keeps the text and says so. While the connection is coming back, or the room is
    // closed, the message waits in the room as a pending entry, sent when the room is open again.
    void sendMessage();
    // Messages waiting for the connection, past which a new one stays in the input: as many as
    // the socket keeps while offline.
    static constexpr size_t maxPendingMessages = SocketIoOptions::defaultMaxQueuedEvents;
    // That the user is typing in the room in focus, or stopped; dropped unless the server has
    // greeted us on the connection open now.
    void announceTyping(bool typing);
    // Whether it went out: only on a connection the server has greeted us on, and at once.
    bool lockPrivateRooms(bool locked);
    // Asks for a user's profile, which comes back as "incomingprivatedata".
    void requestProfile(const QString &uid);
    // One of the colour names the site offers.
    void chooseTextColor(const QString &color);
    enum class UserAction { Kick, Ban, PrivateRoom };
    void requestUserAction(UserAction action, const QString &uid);

private:
    SessionContext &context() const;
    void handle(const QString &event, std::function<void(const QJsonValue &)> handler);
    // One handler per event; see events().
    void onPrivateRoom(const QJsonValue &payload);
    void onClientsMsgs(const QJsonValue &payload);
    void onUserJoined(const QJsonValue &payload);
    void onUserLeft(const QJsonValue &payload);
    void onIsTyping(const QJsonValue &payload);
    void onIsNotTyping(const QJsonValue &payload);
    void onGreeting(const QJsonValue &payload);
    void onConnectedUsers(const QJsonValue &payload);
    void onError(const QJsonValue &payload);
    void onDisconnect(const QJsonValue &payload);
    void onConnectTimeout(const QJsonValue &payload);
    void onConnectError(const QJsonValue &payload);
    // Opens the actions on a chosen user: the answer to requestProfile.
    void onIncomingPrivateData(const QJsonValue &payload);
    void addJoinOrLeaveNotice(const Payload &p);
    void keepChatAcrossDrop();
    void sendPendingMessages(const QString &roomId);
    bool readChatMessage(QStringView data);
    bool takeChatMessageRoom(const QString &roomId);
    void addChatMessage(const QString &roomId, const QString &text, const EntryTime &time,
                        const Sender &sender, const std::function<Sender()> &textSender);
    EntryTime recentTime(const JsonText &time);
    Sender recentSender(const JsonText &avatar, const JsonText &nickname,
                        const JsonText &fontColor);

    const AppConfig &_config;
    QPointer<SocketIoClient> _socket;
    SessionContext *_context = nullptr;
    // The last few senders of chat messages: their entries share one record each. Each is
    // stamped when last heard, so that a busy room's speakers taking turns move nothing.
    struct RecentSender {
        Sender sender;
        quint64 heard;
    };
    std::vector<RecentSender> _recentSenders;
    quint64 _sendersHeard = 0;
    // Messages that follow each other mostly carry the same time text, which their entries share.
    EntryTime _recentTime;
    // The connection dropped with the chat kept, and its return is still to be marked.
    bool _gapOpen = false;
};

} // namespace chatdesk
