#pragma once

#include "core/JsonFields.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace chatdesk {

// One Socket.IO 2 packet as carried in the data of an Engine.IO message packet:
// type digit, optional "/namespace,", optional ack id, optional JSON data.
struct SocketIoPacket {
    enum class Type { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, Error = 4 };

    Type type = Type::Connect;
    QString nsp = QStringLiteral("/");
    QString event;                              // events only: the first element of the data array
    QJsonValue payload = QJsonValue::Undefined; // event: second element; error: the data

    // nullopt for anything malformed, and for the binary types, which this client never asks
    // for; *why then says what was wrong.
    static std::optional<SocketIoPacket> parse(const QString &text, QString *why = nullptr);
    // The text of an event on "/" (without the engine's message digit).
    static QString encodeEvent(const QString &event, const QJsonValue &payload);
    // The same with an object whose keys keep their order.
    static QString encodeEvent(const QString &event, const JsonFields &payload);
    static QString encodeDisconnect();
};

} // namespace chatdesk
