#pragma once

#include <QString>

#include <optional>

namespace chatdesk {

// One Engine.IO 3 packet: a type digit followed by its data, one packet per websocket text frame.
struct EnginePacket {
    enum class Type { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

    // The parts of the server's open packet that the client acts on.
    struct Handshake {
        QString sid;
        int pingInterval = 0;
        int pingTimeout = 0;
    };

    Type type = Type::Noop;
    QString data;

    // nullopt for anything that is not a packet; *why then says what was wrong.
    static std::optional<EnginePacket> parse(const QString &frame, QString *why = nullptr);
    static QString encode(Type type, const QString &data = {});
    static std::optional<Handshake> parseHandshake(const QString &data, QString *why = nullptr);
};

} // namespace chatdesk
