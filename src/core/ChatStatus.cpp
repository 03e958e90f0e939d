/*
 * Turns connection codes into the notice shown to the user and flips the two switches. The state
 * is stored before changed() goes out, and the signal carries no value, so a listener reads what
 * it needs back through the getters.
 */
#include "core/ChatStatus.h"

#include <QHash>

namespace chatdesk {

void ChatStatus::setNoticeFromCode(const QString &code) {
    // Kept as the site and its users know them: do not mend.
    static const QHash<QString, QString> notices{
        {QStringLiteral("disconnected"), QStringLiteral("Disconnected, reload to reconnect..")},
        {QStringLiteral("Authentication-error"),
         QStringLiteral("Fatal : Unknown Authentication error, inform webmaster!")},
        {QStringLiteral("Sessionexpired-error"),
         QStringLiteral("Your session has expired, please press the back button!")},
        {QStringLiteral("Authentication-error-no-channel"),
         QStringLiteral("Authentication error, no channel to join!")},
        {QStringLiteral("connerror"), QStringLiteral("Can't connect, connection error.")},
        {QStringLiteral("nickname in use"),
         QStringLiteral("Can't connect nickname already in use, pick a different one.")},
        {QStringLiteral("connecttimeout"), QStringLiteral("Giving up!, won't try to reconnect.")},
    };
    // Codes match exactly, letter case included: "connerror" finds its text, while "ConnError"
    // finds none and leaves the earlier notice standing.
    const auto it = notices.constFind(code);
    if (it != notices.constEnd())
        _notice = it.value();
    Q_EMIT changed();
}

void ChatStatus::togglePrivateRoomsLock() {
    _privateRoomsLocked = !_privateRoomsLocked;
    Q_EMIT changed();
}

void ChatStatus::toggleKeepAwake() {
    _keepAwake = !_keepAwake;
    Q_EMIT changed();
}

} // namespace chatdesk
