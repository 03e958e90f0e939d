#include "AppSocket.h"

#include "Parser.h"
#include "Payload.h"
#include "SessionContext.h"
#include "Setup.h"
#include "SharedState.h"
#include "User.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcSession, "chatdesk.session", QtInfoMsg)

namespace chatdesk {

AppSocket::~AppSocket() {
    delete _socket.data();
}

SocketIoClient &AppSocket::init(const InitOptions &options) {
    if (_socket) {
        // A socket left over from an earlier chat screen must not feed this session.
        _socket->offAll();
        _socket->disconnect();
        _socket->deleteLater();
    }
    SocketIoOptions io;
    io.serverUrl = QUrl(options.url.value_or(Setup::defaultServerUrl()));
    io.extraHeaders = {
        {QByteArrayLiteral("channel"), Setup::getdefaultchannel().toUtf8()},
        {QByteArrayLiteral("Authorization"), options.authToken.toUtf8()},
        {QByteArrayLiteral("winappv"), QByteArrayLiteral("000")},
    };
    io.connectTimeoutMs = options.connectTimeoutMs;
    io.random = options.random;
    _socket = new SocketIoClient(std::move(io));
    return *_socket;
}

SocketIoClient &AppSocket::getSocket() const {
    if (!_socket)
        throw std::logic_error("the chat connection has not been opened");
    return *_socket;
}

SessionContext &AppSocket::context() const {
    if (!_context)
        throw std::logic_error("the chat connection has no screen to report to");
    return *_context;
}

void AppSocket::disconnect() {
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
void AppSocket::handle(const QString &event, std::function<void(const QJsonValue &)> handler) {
    getSocket().on(event, [event, handler = std::move(handler)](const QJsonValue &payload) {
        try {
            handler(payload);
        } catch (const std::exception &e) {
            qCDebug(lcSession) << "handler of" << event << "stopped:" << e.what();
        }
    });
}

void AppSocket::events(SessionContext &context) {
    _context = &context;
    SharedState &shared = context.shared();
    Messages &pool = shared.messages;
    StateFeatures &features = shared.features;
    TabsState &tabsState = shared.tabsState;
    Typingstate &typing = shared.typingstate;

    auto joinOrLeaveNotice = [&pool](const Payload &p) {
        if (!User::textnotifications || !pool.roomExist(User::defaultchanid()))
            return;
        pool.update(User::defaultchanid(),
                    ServerNotice(p.text("nickname"), p.text("flag"), p.text("avatar")));
    };

    handle(QStringLiteral("incomingprivatedata"), [this](const QJsonValue &p) { options(p); });
    handle(QStringLiteral("onPrivateRoom"), [&pool](const QJsonValue &payload) {
        const Payload p(payload);
        const QString name = p.text("channel");
        pool.roomCreate(name, p.text("chanid"));
    });
    handle(QStringLiteral("clientsMsgs"), [this](const QJsonValue &p) { onClientsMsgs(p); });
    handle(QStringLiteral("user_joined"), [&pool, joinOrLeaveNotice](const QJsonValue &payload) {
        pool.addUserinlist(Usernode(payload));
        joinOrLeaveNotice(Payload(payload));
    });
    // The name is read before the flag is raised: a typing line raised without a name would
    // have nobody to show.
    handle(QStringLiteral("istyping"), [&typing](const QJsonValue &payload) {
        const Payload p(payload);
        if (p.text("chanid") != User::getCurrentChanid())
            return;
        const QString name = p.text("username");
        typing.setistyping(true);
        typing.setusername(name);
    });
    handle(QStringLiteral("isnottyping"), [&typing](const QJsonValue &payload) {
        if (Payload(payload).text("chanid") != User::getCurrentChanid())
            return;
        typing.setistyping(false);
        typing.setusername(QString());
    });
    handle(QStringLiteral("user_left"), [&pool, joinOrLeaveNotice](const QJsonValue &payload) {
        const Payload p(payload);
        pool.removeUserinlist(p.text("uid"));
        joinOrLeaveNotice(p);
    });
    handle(QStringLiteral("private"), [&pool, &tabsState](const QJsonValue &payload) {
        User::setData(payload);
        const QString channel = Payload(payload).object("public").text("channel");
        pool.roomCreate(channel, User::getCurrentChanid());
        tabsState.focustab();
        pool.seton(true);
    });
    handle(QStringLiteral("connected_users"), [&pool](const QJsonValue &payload) {
        for (const QJsonValue &record : Payload(payload).array())
            pool.addUserinlist(Usernode(record));
    });
    handle(QStringLiteral("error"), [&features](const QJsonValue &payload) {
        features.setnoticeconnections(Payload(payload).text());
    });
    handle(QStringLiteral("disconnect"), [&pool, &features](const QJsonValue &) {
        pool.seton(false);
        pool.clear();
        features.setnoticeconnections(QStringLiteral("disconnected"));
    });
    handle(QStringLiteral("connect_timeout"), [&features](const QJsonValue &) {
        features.setnoticeconnections(QStringLiteral("connecttimeout"));
    });
    handle(QStringLiteral("connect_error"), [&features](const QJsonValue &) {
        features.setnoticeconnections(QStringLiteral("connerror"));
    });
}

void AppSocket::onClientsMsgs(const QJsonValue &payload) {
    SharedState &shared = context().shared();
    Messages &pool = shared.messages;
    const Payload p(payload);

    const QString chanid = p.text("chanid");
    if (chanid.isEmpty() || !pool.roomExist(chanid))
        return;
    if (chanid != User::getCurrentChanid()) {
        for (Tabs &tab : pool.tabs()) {
            if (tab.id() == chanid) {
                tab.raiseUnread();
                shared.tabsState.notify();
            }
        }
    }
    const Payload user = p.object("user");
    if (pool.isUserIgnored(user.text("uid")))
        return;

    const QString msg = p.text("msg");
    const QString time = p.text("time");
    const QString avatar = user.text("avatar");
    const QString nickname = user.text("nickname");
    const Parser parser;
    // The order of the questions decides what a message with several kinds of tags becomes.
    if (const auto video = parser.isvideoclip(msg); video.flag) {
        pool.update(chanid, VideoclipPlaceHolder(avatar, nickname, time, *video.value));
    } else if (const auto youtube = parser.isyoutube(msg); youtube.flag) {
        pool.update(chanid, Youtubeplayer(avatar, *youtube.value, nickname, time));
    } else if (const auto picture = parser.ispicture(msg); picture.flag) {
        pool.update(chanid, Pictureplaceholder(avatar, nickname, *picture.value, time));
    } else if (const auto link = parser.ishyperlink(msg); link.flag) {
        pool.update(chanid,
                    ChatuMsgs(avatar, nickname, *link.value, time, user.text("font_color"), true));
    } else if (const auto audio = parser.isaudioclip(msg); audio.flag) {
        pool.update(chanid, AudioPlaceHolder(*audio.value, avatar, nickname, time));
    } else {
        pool.update(chanid, ChatuMsgs(avatar, nickname, msg, time, user.text("font_color")));
    }
}

void AppSocket::sendMessage() {
    TextEditingController &input = context().shared().input;
    const QString text = input.text().trimmed();
    if (!text.isEmpty() && User::connected()) {
        getSocket().emitEvent(QStringLiteral("message"),
                              JsonFields{{QStringLiteral("msg"), text},
                                         {QStringLiteral("chanid"), User::getCurrentChanid()}});
    }
    input.clear();
}

void AppSocket::options(const QJsonValue &payload) {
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
