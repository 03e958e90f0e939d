/*
 * Holds the chat's connection notice and switches, and tells listeners of a change through one
 * signal without arguments, so they have to read the getters again. Each method stores the new
 * state before it emits, which means a listener already sees it.
 */
#include "core/ChatStatus.h"

#include <QHash>

#include <utility>

namespace chatdesk {

bool ChatStatus::setNoticeFromCode(const QString &code) {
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
    // Looked up by iterator to tell an unknown code from a known one. Codes match exactly, letter
    // case included.
    const auto it = notices.constFind(code);
    const bool known = it != notices.constEnd();
    if (known)
        _notice = it.value();
    Q_EMIT changed();
    return known;
}

void ChatStatus::setReconnecting(bool reconnecting) {
    // The exchange stores the new value and hands back the old one, so setting the same state
    // twice emits once. The other setters emit on every call.
    if (std::exchange(_reconnecting, reconnecting) != reconnecting)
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
