#pragma once

#include "core/SignedInUser.h"

#include <QJsonObject>

// Fills `user` as the server's greeting would, without a server: `roomId` becomes the
// default room and the room in focus.
inline void signInLocally(chatdesk::SignedInUser &user,
                          const QString &roomId = QStringLiteral("main"),
                          const QString &nickname = QStringLiteral("ann"), bool connected = true) {
    user.setData(QJsonObject{
        {"public", QJsonObject{{"nickname", nickname},
                               {"connected", connected},
                               {"uid", "u-" + nickname},
                               {"isreg", true},
                               {"avatar", "http://127.0.0.1:9/none.png"},
                               {"chanid", roomId},
                               {"channel", "ZEB"}}},
        {"private",
         QJsonObject{{"isAdmin", false}, {"isamod", false}, {"isaspy", false}, {"isstaff", false}}},
    });
}
