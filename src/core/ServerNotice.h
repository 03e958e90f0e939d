#pragma once

#include "core/EntryTime.h"
#include "core/Sender.h"

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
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
          _rare(roomName ? new Rare{{}, std::move(roomName), {}} : nullptr) {}

    const QString &nickname() const { return _user.nickname(); }
    const QString &flag() const { return _flag; }
    const QString &avatar() const { return _user.avatar(); }
    const std::optional<QString> &roomName() const {
        static const std::optional<QString> none;
        return _rare ? _rare->roomName : none;
    }
    // When a connection notice happened, as the user's clock shows it (HH:mm); empty otherwise.
    const QString &time() const { return _rare ? _rare->time.text() : EntryTime().text(); }

    // The connection dropped, or came back, at `time`.
    static ServerNotice connectionNotice(QLatin1StringView flag, EntryTime time) {
        ServerNotice notice(QString(), flag, QString());
        notice._rare = new Rare{{}, std::nullopt, std::move(time)};
        return notice;
    }

private:
    // What only the welcome and the connection's notices have. Most notices are joins and
    // leaves, and a room keeps each of its entries in the space of its largest kind.
    struct Rare : QSharedData {
        std::optional<QString> roomName;
        EntryTime time;
    };

    Sender _user;
    QString _flag;
    QExplicitlySharedDataPointer<const Rare> _rare;
};

} // namespace chatdesk
