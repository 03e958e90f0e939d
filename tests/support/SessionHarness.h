#pragma once

#include "session/SessionContext.h"
#include "session/SharedState.h"
#include "support/DevServer.h"

#include <QList>

// A chat screen stand-in: the shared objects, and a record of the dialogs the session asked for.
class TestContext : public chatdesk::SessionContext {
public:
    explicit TestContext(const chatdesk::AppConfig &config) : state(config) {}

    chatdesk::SharedState state;
    QList<QJsonObject> openedUserActions;
    QStringList notices;

    chatdesk::SharedState &shared() override { return state; }
    void openUserActions(const QJsonObject &chosenUser) override {
        openedUserActions << chosenUser;
    }
    void showNotice(const QString &text) override { notices << text; }
};

// Reconnection waits pinned short: r = 0.89 is an even tenth, so the jitter is subtracted.
inline double shortBackoff() {
    return 0.89;
}
