#include "session/ChatSession.h"

#include "core/AppConfig.h"
#include "core/MarkupParser.h"
#include "core/Payload.h"
#include "net/FlatJsonObject.h"
#include "session/SessionContext.h"
#include "session/SharedState.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTime>

#include <algorithm>
#include <stdexcept>
#include <utility>

Q_LOGGING_CATEGORY(lcSession, "chatdesk.session", QtInfoMsg)

namespace chatdesk {

ChatSession::~ChatSession() {
    delete _socket.data();
}

SocketIoClient &ChatSession::init(const InitOptions &options) {
    if (_socket) {
        // A socket left over from an earlier chat screen must not feed this session.
        _socket->offAll();
        _socket->disconnect();
        _socket->deleteLater();
    }
    SocketIoOptions io;
    io.serverUrl = QUrl(options.url.value_or(_config.defaultServerUrl()));
    io.extraHeaders = {
        {QByteArrayLiteral("channel"), _config.defaultChannel().toUtf8()},
        {QByteArrayLiteral("Authorization"), options.authToken.toUtf8()},
        {QByteArrayLiteral("winappv"), QByteArrayLiteral("000")},
    };
    io.connectTimeoutMs = options.connectTimeoutMs;
    io.random = options.random;
    _socket = new SocketIoClient(std::move(io));
    return *_socket;
}

SocketIoClient &ChatSession::getSocket() const {
    if (!_socket)
        throw std::logic_error("the chat connection has not been opened");
    return *_socket;
}

SessionContext &ChatSession::context() const {
    if (!_context)
        throw std::logic_error("the chat connection has no screen to report to");
    return *_context;
}

void ChatSession::disconnect() {
    if (!_socket)
        return;
    SocketIoClient *socket = _socket;
    _socket = nullptr;
    socket->disconnect();
    socket->close();
    socket->offAll();
    socket->deleteLater();
}

// A payload the server got wrong ends its handler where it went wrong; what the handler did
// before stays, and the connection carries on with the next event.
void ChatSession::handle(const QString &event, std::function<void(const QJsonValue &)> handler) {
    getSocket().on(event, [event, handler = std::move(handler)](const QJsonValue &payload) {
        try {
            handler(payload);
        } catch (const std::exception &e) {
            qCDebug(lcSession) << "handler of" << event << "stopped:" << e.what();
        }
    });
}

void ChatSession::events(SessionContext &context) {
    _context = &context;
    using Handler = void (ChatSession::*)(const QJsonValue &);
    static const std::pair<QLatin1StringView, Handler> handlers[] = {
        {QLatin1StringView("incomingprivatedata"), &ChatSession::onIncomingPrivateData},
        {QLatin1StringView("onPrivateRoom"), &ChatSession::onPrivateRoom},
        {QLatin1StringView("clientsMsgs"), &ChatSession::onClientsMsgs},
        {QLatin1StringView("user_joined"), &ChatSession::onUserJoined},
        {QLatin1StringView("istyping"), &ChatSession::onIsTyping},
        {QLatin1StringView("isnottyping"), &ChatSession::onIsNotTyping},
        {QLatin1StringView("user_left"), &ChatSession::onUserLeft},
        {QLatin1StringView("private"), &ChatSession::onGreeting},
        {QLatin1StringView("connected_users"), &ChatSession::onConnectedUsers},
        {QLatin1StringView("error"), &ChatSession::onError},
        {QLatin1StringView("disconnect"), &ChatSession::onDisconnect},
        {QLatin1StringView("connect_timeout"), &ChatSession::onConnectTimeout},
        {QLatin1StringView("connect_error"), &ChatSession::onConnectError},
    };
    for (const auto &entry : handlers) {
        const Handler handler = entry.second;
        handle(entry.first,
               [this, handler](const QJsonValue &payload) { (this->*handler)(payload); });
    }
    // Chat messages are nearly all the traffic: in their usual shape they are read without a
    // JSON document, to the same effect as their handler.
    getSocket().setQuickReader(QStringLiteral("clientsMsgs"), [this](QStringView data) {
        try {
            return readChatMessage(data);
        } catch (const std::exception &e) {
            qCDebug(lcSession) << "quick reader of clientsMsgs stopped:" << e.what();
            return true;
        }
    });
}

// A private room kept closed since a drop opens again as it was, and sends what the user wrote
// in it meanwhile.
void ChatSession::onPrivateRoom(const QJsonValue &payload) {
    const Payload p(payload);
    const QString name = p.text("channel");
    const QString roomId = p.text("chanid");
    MessagePool &pool = context().shared().pool;
    if (pool.reopenRoom(roomId))
        sendPendingMessages(roomId);
    else
        pool.createRoom(name, roomId);
}

void ChatSession::onUserJoined(const QJsonValue &payload) {
    context().shared().pool.addUser(PresentUser(payload));
    addJoinOrLeaveNotice(Payload(payload));
}

void ChatSession::onUserLeft(const QJsonValue &payload) {
    const Payload p(payload);
    context().shared().pool.removeUser(p.text("uid"));
    addJoinOrLeaveNotice(p);
}

void ChatSession::addJoinOrLeaveNotice(const Payload &p) {
    SharedState &shared = context().shared();
    const QString defaultRoom = shared.user.defaultRoomId();
    if (!shared.notifications.text || !shared.pool.hasRoom(defaultRoom))
        return;
    shared.pool.addEntry(defaultRoom,
                         ServerNotice(p.text("nickname"), p.text("flag"), p.text("avatar")));
}

// Only someone typing in the room on view is shown. The name is read before the flag is raised:
// a typing line raised without a name would have nobody to show.
void ChatSession::onIsTyping(const QJsonValue &payload) {
    const Payload p(payload);
    if (p.text("chanid") != context().shared().user.currentRoomId())
        return;
    const QString name = p.text("username");
    TypingState &typing = context().shared().typingState;
    typing.setTyping(true);
    typing.setUsername(name);
}

void ChatSession::onIsNotTyping(const QJsonValue &payload) {
    if (Payload(payload).text("chanid") != context().shared().user.currentRoomId())
        return;
    TypingState &typing = context().shared().typingState;
    typing.setTyping(false);
    typing.setUsername(QString());
}

namespace {

// The connection's notices say when, on the user's own clock.
QString clockNow() {
    return QTime::currentTime().toString(QStringLiteral("HH:mm"));
}

} // namespace

// After a drop the greeting finds the chat kept: its room opens again rather than twice, the
// room in focus stays in focus, every room marks the return, and what the user wrote meanwhile
// goes out after it.
void ChatSession::onGreeting(const QJsonValue &payload) {
    SharedState &shared = context().shared();
    const QString focusBefore = shared.user.roomInFocus();
    shared.user.setData(payload);
    const QString channel = Payload(payload).object("public").text("channel");
    const QString roomId = shared.user.currentRoomId();
    MessagePool &pool = shared.pool;
    const bool gapClosed = std::exchange(_gapOpen, false);
    // Only the rooms kept across the gap mark it: one the greeting makes anew has none.
    if (gapClosed)
        pool.addEntryToEveryRoom(
            ServerNotice::connectionNotice(ServerNotice::reconnected, clockNow()));
    if (!pool.reopenRoom(roomId))
        pool.createRoom(channel, roomId);
    if (gapClosed && focusBefore != roomId && pool.hasRoom(focusBefore))
        shared.user.setCurrentRoomId(focusBefore);
    pool.setOnline(true);
    shared.status.setReconnecting(false);
    sendPendingMessages(roomId);
}

// The whole list is the server's count of who is here now: it replaces the one before, which a
// reconnection would otherwise double. A record that is wrong leaves the list as it was.
void ChatSession::onConnectedUsers(const QJsonValue &payload) {
    QList<PresentUser> users;
    for (const QJsonValue &record : Payload(payload).array())
        users.append(PresentUser(record));
    context().shared().pool.replaceUsers(std::move(users));
}

// A refusal by the server is its answer to the credentials: the chat waits on it rather than
// showing itself as coming back.
void ChatSession::onError(const QJsonValue &payload) {
    ChatStatus &status = context().shared().status;
    const QString code = Payload(payload).text();
    if (code == QLatin1String("Sessionexpired-error") && context().renewExpiredSession())
        return;
    if (status.setNoticeFromCode(code))
        status.setReconnecting(false);
}

// The user's own disconnect, or the server's, ends the chat. A drop the client comes back from
// by itself keeps it, as far as there is a chat to keep.
void ChatSession::onDisconnect(const QJsonValue &) {
    SharedState &shared = context().shared();
    shared.pool.setOnline(false);
    const bool ended = !_socket || _socket->hasEnded();
    if (ended || shared.pool.roomCount() == 0) {
        _gapOpen = false;
        shared.pool.clear();
        shared.status.setReconnecting(false);
    } else {
        keepChatAcrossDrop();
    }
    shared.status.setNoticeFromCode(QStringLiteral("disconnected"));
}

// A drop before the greeting of the connection after it marks nothing more: the gap is one.
// Whoever was typing is not heard of again on this connection: the typing line goes.
void ChatSession::keepChatAcrossDrop() {
    SharedState &shared = context().shared();
    shared.typingState.setTyping(false);
    shared.typingState.setUsername(QString());
    if (!std::exchange(_gapOpen, true)) {
        shared.pool.addEntryToEveryRoom(
            ServerNotice::connectionNotice(ServerNotice::connectionLost, clockNow()));
        shared.pool.closeRooms();
    }
    shared.status.setReconnecting(true);
}

void ChatSession::sendPendingMessages(const QString &roomId) {
    SharedState &shared = context().shared();
    if (!shared.user.connected())
        return;
    const QStringList texts = shared.pool.takePendingMessages(roomId);
    for (const QString &text : texts)
        getSocket().emitEvent(
            QStringLiteral("message"),
            JsonFields{{QStringLiteral("msg"), text}, {QStringLiteral("chanid"), roomId}});
}

// The client tries again all the same, but the chat is not shown as coming back any more.
void ChatSession::onConnectTimeout(const QJsonValue &) {
    ChatStatus &status = context().shared().status;
    status.setNoticeFromCode(QStringLiteral("connecttimeout"));
    status.setReconnecting(false);
}

void ChatSession::onConnectError(const QJsonValue &) {
    context().shared().status.setNoticeFromCode(QStringLiteral("connerror"));
}

// A field missing or of the wrong kind ends the handler where it is read: the unread count a
// message raised before stays.
void ChatSession::onClientsMsgs(const QJsonValue &payload) {
    const Payload p(payload);
    const QString roomId = p.text("chanid");
    if (!takeChatMessageRoom(roomId))
        return;
    const Payload user = p.object("user");
    if (context().shared().pool.isUserIgnored(user.text("uid")))
        return;
    const QString text = p.text("msg");
    const QString time = p.text("time");
    const QString avatar = user.text("avatar");
    const QString nickname = user.text("nickname");
    // The colour is read only for the entries that show it.
    addChatMessage(roomId, text, time, Sender(avatar, nickname),
                   [&] { return Sender(avatar, nickname, user.text("font_color")); });
}

// Takes the usual shape only, every field present as a text; anything else is left to the
// handler, which reads it field by field.
bool ChatSession::readChatMessage(QStringView data) {
    FlatJsonObject message;
    if (!message.read(data))
        return false;
    const auto roomId = message.text(u"chanid");
    const auto text = message.text(u"msg");
    const auto time = message.text(u"time");
    const auto uid = message.text(u"user", u"uid");
    const auto avatar = message.text(u"user", u"avatar");
    const auto nickname = message.text(u"user", u"nickname");
    const auto fontColor = message.text(u"user", u"font_color");
    if (!roomId || !text || !time || !uid || !avatar || !nickname || !fontColor)
        return false;
    const QString room = roomId->toString();
    if (!takeChatMessageRoom(room))
        return true;
    MessagePool &pool = context().shared().pool;
    if (!pool.ignoreList().isEmpty() && pool.isUserIgnored(uid->toString()))
        return true;
    const Sender sender = recentSender(*avatar, *nickname, *fontColor);
    addChatMessage(room, text->toString(), recentTime(*time), sender, [&] { return sender; });
    return true;
}

// Whether a message for `roomId` goes on into the pool: not for no room or a room we are not
// in. One for a room out of focus counts as unread on its tab.
bool ChatSession::takeChatMessageRoom(const QString &roomId) {
    SharedState &shared = context().shared();
    MessagePool &pool = shared.pool;
    if (roomId.isEmpty() || !pool.hasRoom(roomId))
        return false;
    if (roomId != shared.user.currentRoomId())
        pool.raiseUnread(roomId);
    return true;
}

// `textSender` is asked only for plain text and links, the entries that show the sender's colour.
void ChatSession::addChatMessage(const QString &roomId, const QString &text, const EntryTime &time,
                                 const Sender &sender, const std::function<Sender()> &textSender) {
    MessagePool &pool = context().shared().pool;
    // Every tag opens with "[": most messages need no parser at all.
    if (!text.contains(u'[')) {
        pool.addEntry(roomId, TextMessage(textSender(), text, time));
        return;
    }
    const MarkupParser parser;
    // The order of the questions decides what a message with several kinds of tags becomes.
    if (const auto video = parser.findVideoClip(text); video.flag) {
        pool.addEntry(roomId, VideoClipEntry(sender, *video.value, time));
    } else if (const auto youtube = parser.findYouTube(text); youtube.flag) {
        pool.addEntry(roomId, YouTubeEntry(sender, *youtube.value, time));
    } else if (const auto picture = parser.findPicture(text); picture.flag) {
        pool.addEntry(roomId, PictureEntry(sender, *picture.value, time));
    } else if (const auto link = parser.findHyperlink(text); link.flag) {
        pool.addEntry(roomId, TextMessage(textSender(), *link.value, time, true));
    } else if (const auto audio = parser.findAudioClip(text); audio.flag) {
        pool.addEntry(roomId, AudioClipEntry(sender, *audio.value, time));
    } else {
        pool.addEntry(roomId, TextMessage(textSender(), text, time));
    }
}

EntryTime ChatSession::recentTime(const JsonText &time) {
    if (!(time == _recentTime.text()))
        _recentTime = time.toString();
    return _recentTime;
}

// The same people write most messages: their entries share one sender record. A busy room has a
// few dozen speakers; past this many, the one heard from least recently is forgotten.
Sender ChatSession::recentSender(const JsonText &avatar, const JsonText &nickname,
                                 const JsonText &fontColor) {
    constexpr size_t remembered = 64;
    ++_sendersHeard;
    for (RecentSender &known : _recentSenders) {
        const Sender &sender = known.sender;
        if (nickname == sender.nickname() && avatar == sender.avatar() &&
            fontColor == sender.fontColor()) {
            known.heard = _sendersHeard;
            return sender;
        }
    }
    RecentSender heard{Sender(avatar.toString(), nickname.toString(), fontColor.toString()),
                       _sendersHeard};
    if (_recentSenders.size() < remembered) {
        _recentSenders.push_back(heard);
    } else {
        *std::min_element(
            _recentSenders.begin(), _recentSenders.end(),
            [](const RecentSender &a, const RecentSender &b) { return a.heard < b.heard; }) = heard;
    }
    return heard.sender;
}

void ChatSession::sendMessage() {
    TextEditingController &input = context().shared().input;
    const QString text = input.text().trimmed();
    const SignedInUser &user = context().shared().user;
    if (!text.isEmpty() && !user.connected()) {
        // The server would not take it: the text stays in the field for a later try.
        context().showNotice(QStringLiteral("Sending messages is not allowed right now."));
        return;
    }
    MessagePool &pool = context().shared().pool;
    const QString roomId = user.roomInFocus();
    if (!text.isEmpty() && pool.hasRoom(roomId) && (!pool.online() || pool.isRoomClosed(roomId))) {
        if (pool.pendingCount() >= maxPendingMessages) {
            context().showNotice(QStringLiteral(
                "Too many messages are waiting for the connection: this one stays here."));
            return;
        }
        pool.addEntry(
            roomId, TextMessage::pending(Sender(user.avatar(), user.nickname()), text, clockNow()));
        input.clear();
        return;
    }
    if (!text.isEmpty() &&
        !getSocket().emitEvent(QStringLiteral("message"),
                               JsonFields{{QStringLiteral("msg"), text},
                                          {QStringLiteral("chanid"), user.currentRoomId()}})) {
        // Offline with the queue full, or after the end: the text waits in the field.
        context().showNotice(QStringLiteral("Not connected: the message could not be sent."));
        return;
    }
    input.clear();
}

// Typing is news only while it lasts: it goes out on a connection the server has greeted us on,
// and is dropped otherwise. Held for a connection to come, it would reach the server ahead of
// the greeting, about a spell of typing long over.
void ChatSession::announceTyping(bool typing) {
    if (!_socket || !_context || !_context->shared().user.hasGreeting() ||
        !_context->shared().pool.online())
        return;
    const SignedInUser &user = _context->shared().user;
    _socket->emitEvent(typing ? QStringLiteral("typing") : QStringLiteral("stoptyping"),
                       JsonFields{{QStringLiteral("chanid"), user.currentRoomId()},
                                  {QStringLiteral("username"), user.nickname()},
                                  {QStringLiteral("event"), typing ? QStringLiteral("typing")
                                                                   : QStringLiteral("notyping")}});
}

// The lock answers the padlock as the user saw it: a press made while the connection is away,
// or before its greeting, would reach the server about a padlock it may no longer show.
bool ChatSession::lockPrivateRooms(bool locked) {
    if (!_socket || !_context || !_context->shared().pool.online())
        return false;
    return _socket->emitEvent(QStringLiteral("lockprivateroom"),
                              JsonFields{{QStringLiteral("locked"), locked}});
}

void ChatSession::requestProfile(const QString &uid) {
    if (_socket)
        _socket->emitEvent(
            QStringLiteral("userprofile"),
            JsonFields{{QStringLiteral("uid"), uid},
                       {QStringLiteral("chanid"), context().shared().user.currentRoomId()}});
}

void ChatSession::chooseTextColor(const QString &color) {
    if (_socket)
        _socket->emitEvent(QStringLiteral("font_color"),
                           JsonFields{{QStringLiteral("color"), color}});
}

// The default room, whichever room is in focus: the server acts there.
void ChatSession::requestUserAction(UserAction action, const QString &uid) {
    if (!_socket)
        return;
    QString event;
    switch (action) {
    case UserAction::Kick:
        event = QStringLiteral("kick");
        break;
    case UserAction::Ban:
        event = QStringLiteral("ban");
        break;
    case UserAction::PrivateRoom:
        event = QStringLiteral("pvroomrequest");
        break;
    }
    _socket->emitEvent(
        event, JsonFields{{QStringLiteral("uid"), uid},
                          {QStringLiteral("chanid"), context().shared().user.defaultRoomId()}});
}

void ChatSession::onIncomingPrivateData(const QJsonValue &payload) {
    // The dialog is built from these keys; a record without them opens nothing rather than a
    // dialog with holes in it.
    const Payload chosen = Payload(payload).object("public");
    chosen.text("uid");
    chosen.text("nickname");
    chosen.text("fullavatar");
    chosen.boolean("isreg");
    context().openUserActions(chosen.value().toObject());
}

} // namespace chatdesk
