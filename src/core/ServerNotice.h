#pragma once

#include "core/Sender.h"

#include <QString>

#include <optional>

namespace chatdesk {

// A line about the room rather than from a user: the welcome, a join or a leave.
class ServerNotice {
public:
    ServerNotice(QString nickname, QString flag, QString avatar,
                 std::optional<QString> roomName = std::nullopt)
        : _user(std::move(avatar), std::move(nickname)), _flag(std::move(flag)),
          _roomName(std::move(roomName)) {}

    const QString &nickname() const { return _user.nickname(); }
    const QString &flag() const { return _flag; }
    const QString &avatar() const { return _user.avatar(); }
    const std::optional<QString> &roomName() const { return _roomName; }

private:
    Sender _user;
    QString _flag;
    std::optional<QString> _roomName;
};

} // namespace chatdesk
