#pragma once

#include "core/Sender.h"

#include <QString>

#include <optional>

namespace chatdesk {

// A line about the room rather than from a user: the welcome, a join or a leave; or one of our
// own about the connection, where the chat may have missed messages.
class ServerNotice {
public:
    // The flags of the connection's notices, which never come from the server.
    static constexpr QLatin1StringView connectionLost{"connectionlost"};
    static constexpr QLatin1StringView reconnected{"reconnected"};

    ServerNotice(QString nickname, QString flag, QString avatar,
                 std::optional<QString> roomName = std::nullopt)
        : _user(std::move(avatar), std::move(nickname)), _flag(std::move(flag)),
          _roomName(std::move(roomName)) {}

    const QString &nickname() const { return _user.nickname(); }
    const QString &flag() const { return _flag; }
    const QString &avatar() const { return _user.avatar(); }
    const std::optional<QString> &roomName() const { return _roomName; }
    // When a connection notice happened, as the user's clock shows it (HH:mm); empty otherwise.
    const QString &time() const { return _time; }

    // The connection dropped, or came back, at `time`.
    static ServerNotice connectionNotice(QLatin1StringView flag, QString time) {
        ServerNotice notice(QString(), flag, QString());
        notice._time = std::move(time);
        return notice;
    }

private:
    Sender _user;
    QString _flag;
    std::optional<QString> _roomName;
    QString _time;
};

} // namespace chatdesk
