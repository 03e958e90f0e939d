#pragma once

#include <QJsonObject>

namespace chatdesk {

struct SharedState;

// What the session needs of the chat screen that opened it. The session declares it and the
// screen implements it, so that the session never reaches into widgets.
class SessionContext {
public:
    virtual ~SessionContext() = default;

    virtual SharedState &shared() = 0;
    // Shows the actions on a user the signed-in user chose, without waiting for them.
    virtual void openUserActions(const QJsonObject &chosenUser) = 0;
    // A short notice to the user, such as a send that could not go out.
    virtual void showNotice(const QString &text) = 0;
    // The server found the token expired. True when the screen signs in again by itself and opens
    // a new session; the expiry's notice is then the screen's to show if that fails.
    virtual bool renewExpiredSession() { return false; }
};

} // namespace chatdesk
