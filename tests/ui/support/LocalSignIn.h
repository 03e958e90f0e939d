#pragma once

#include "User.h"

#include <QJsonObject>

// Fills the user record as the server's greeting would, without a server: `chanid` becomes the
// default room and the room in focus.
inline void signInLocally(const QString &chanid = QStringLiteral("main"),
                          const QString &nickname = QStringLiteral("ann"), bool connected = true) {
    chatdesk::User::reset();
    chatdesk::User::setData(QJsonObject{
        {"public", QJsonObject{{"nickname", nickname},
                               {"connected", connected},
                               {"uid", "u-" + nickname},
                               {"isreg", true},
                               {"avatar", "http://127.0.0.1:9/none.png"},
                               {"chanid", chanid},
                               {"channel", "ZEB"}}},
        {"private",
         QJsonObject{{"isAdmin", false}, {"isamod", false}, {"isaspy", false}, {"isstaff", false}}},
    });
}
