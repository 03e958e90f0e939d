#pragma once

#include <QJsonDocument>
#include <QJsonObject>

// The greeting's own record as a well-behaved server sends it; tests change or drop keys.
inline QJsonObject greeting(const QString &roomId = QStringLiteral("r1"),
                            const QString &nickname = QStringLiteral("ann")) {
    return QJsonObject{
        {"public", QJsonObject{{"nickname", nickname},
                               {"connected", true},
                               {"uid", "u-" + nickname},
                               {"isreg", true},
                               {"avatar", "http://127.0.0.1/a.png"},
                               {"chanid", roomId},
                               {"channel", "Lobby"}}},
        {"private",
         QJsonObject{{"isAdmin", true}, {"isamod", false}, {"isaspy", false}, {"isstaff", true}}},
    };
}
