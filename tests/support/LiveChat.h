#pragma once

#include "session/SessionContext.h"
#include "session/SharedState.h"
#include "support/DevServer.h"
#include "support/TestConfig.h"

#include <QTest>

// The shared state of a chat screen signed in to the local chat site, with the session open and
// the greeting received, as the panes find it once the chat is online. What the client sends is
// read back from the site.
class LiveChat : public chatdesk::SessionContext {
public:
    LiveChat(DevServer &server, const QString &nickname)
        : _server(server), _nickname(nickname), _shared(configAt(server.url())) {}
    ~LiveChat() override {
        if (!_shared.session.hasSocket())
            return;
        _shared.session.disconnect();
        _server.waitConnected(_nickname, false);
    }

    // Connects and waits for the greeting; false when it did not come.
    bool signIn() {
        _server.control({{"cmd", "clear-received"}});
        chatdesk::InitOptions options;
        options.url = _server.url().toString();
        options.authToken = _server.issueToken(_nickname);
        _shared.session.init(options);
        _shared.session.events(*this);
        return QTest::qWaitFor([this] { return _shared.pool.online(); }, 10000);
    }

    chatdesk::SharedState &shared() override { return _shared; }
    void openUserActions(const QJsonObject &) override {}
    void showNotice(const QString &text) override { notices << text; }

    QStringList notices;

    // The payloads of `event` the site has received from this user so far.
    QJsonArray received(const QString &event) {
        QJsonArray payloads;
        const QJsonObject answer =
            _server.control({{"cmd", "received"}, {"nickname", _nickname}, {"event", event}});
        for (const QJsonValue &e : answer.value("events").toArray())
            payloads.append(e.toObject().value("payload"));
        return payloads;
    }
    // The names of all events the site has received from this user so far, in order.
    QStringList receivedNames() {
        QStringList names;
        const QJsonObject answer = _server.control({{"cmd", "received"}, {"nickname", _nickname}});
        for (const QJsonValue &e : answer.value("events").toArray())
            names << e.toObject().value("event").toString();
        return names;
    }
    // Waits until the site has received `count` of `event` and returns all of them.
    QJsonArray waitReceived(const QString &event, int count = 1) {
        return _server.waitReceived(_nickname, event, count);
    }

private:
    DevServer &_server;
    QString _nickname;
    chatdesk::SharedState _shared;
};
