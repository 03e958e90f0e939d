#include "net/SocketIoPacket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace chatdesk {

namespace {

std::optional<SocketIoPacket> reject(QString *why, const char *reason) {
    if (why)
        *why = QString::fromLatin1(reason);
    return std::nullopt;
}

// Any JSON value, scalars included: the document parser only takes arrays and objects at the
// top, so anything else is wrapped in an array and must come back as exactly one element.
std::optional<QJsonValue> parseJsonValue(QStringView text) {
    // Events, the bulk of the traffic, are arrays: they need no wrapping.
    if (text.startsWith(u'[') || text.startsWith(u'{')) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    wrapped += '[';
    wrapped += text.toUtf8();
    wrapped += ']';
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

} // namespace

std::optional<SocketIoPacket> SocketIoPacket::parse(const QString &text, QString *why) {
    if (text.isEmpty())
        return reject(why, "empty packet");
    const QChar digit = text.front();
    if (digit < u'0' || digit > u'4')
        return reject(why, "unknown or binary packet type");

    SocketIoPacket packet;
    packet.type = static_cast<Type>(digit.unicode() - u'0');
    qsizetype at = 1;

    if (at < text.size() && text[at] == u'/') {
        const qsizetype comma = text.indexOf(u',', at);
        const qsizetype end = comma < 0 ? text.size() : comma;
        packet.nsp = text.mid(at, end - at);
        at = comma < 0 ? end : comma + 1;
    }

    // The server only sends an id when it wants an acknowledgement, which we never give; it is
    // skipped so that such an event is still delivered.
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
        ++at;

    if (at < text.size()) {
        const auto data = parseJsonValue(QStringView(text).mid(at));
        if (!data)
            return reject(why, "data is not JSON");
        packet.payload = *data;
    }

    if (packet.type == Type::Event) {
        if (!packet.payload.isArray())
            return reject(why, "event data is not an array");
        const QJsonArray args = packet.payload.toArray();
        if (args.isEmpty() || !args.first().isString())
            return reject(why, "event has no name");
        packet.event = args.first().toString();
        packet.payload = args.size() > 1 ? args.at(1) : QJsonValue(QJsonValue::Undefined);
    }
    return packet;
}

QString SocketIoPacket::encodeEvent(const QString &event, const QJsonValue &payload) {
    QJsonArray args{event};
    if (!payload.isUndefined())
        args.append(payload);
    return QLatin1Char('2') + QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact));
}

QString SocketIoPacket::encodeEvent(const QString &event, const JsonFields &payload) {
    const QByteArray name = QJsonDocument(QJsonArray{event}).toJson(QJsonDocument::Compact);
    return QLatin1Char('2') + QString::fromUtf8(name.chopped(1)) + QLatin1Char(',') +
           jsonText(payload) + QLatin1Char(']');
}

QString SocketIoPacket::encodeDisconnect() {
    return QStringLiteral("1");
}

} // namespace chatdesk
