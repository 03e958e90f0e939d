#pragma once

#include <QString>

#include <optional>

namespace chatdesk {

// A line about the room rather than from a user: the welcome, a join or a leave.
class ServerNotice {
public:
    ServerNotice(QString nickname, QString flag, QString avatar,
                 std::optional<QString> roomName = std::nullopt)
        : _nickname(std::move(nickname)), _flag(std::move(flag)), _avatar(std::move(avatar)),
          _roomName(std::move(roomName)) {}

    const QString &nickname() const { return _nickname; }
    const QString &flag() const { return _flag; }
    const QString &avatar() const { return _avatar; }
    const std::optional<QString> &roomName() const { return _roomName; }

private:
    QString _nickname;
    QString _flag;
    QString _avatar;
    std::optional<QString> _roomName;
};

} // namespace chatdesk
