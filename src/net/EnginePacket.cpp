/*
 * Splits a websocket text frame into its type digit and data, puts one together for sending, and
 * reads the timings from the open packet's JSON. Failures come back as nullopt through reject(),
 * with the reason in *why if the caller passed one; on success *why is left untouched.
 */
#include "net/EnginePacket.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace chatdesk {

namespace {

// The timers take int milliseconds and the dead-server timer adds both values; anything past a
// day is a broken server rather than a real setting.
constexpr double maxIntervalMs = 24.0 * 60 * 60 * 1000;

std::optional<int> interval(const QJsonObject &open, const QString &key) {
    const QJsonValue value = open.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double ms = value.toDouble();
    // Written as a negated range so that NaN would fail too. 25000 passes, 0.5 and 86400001 do
    // not; a fraction such as 1.9 is cut to 1 below.
    if (!(ms >= 1 && ms <= maxIntervalMs))
        return std::nullopt;
    return static_cast<int>(ms);
}

// T appears only in the return type, so callers must name it.
template <typename T> std::optional<T> reject(QString *why, const char *reason) {
    if (why)
        *why = QString::fromLatin1(reason);
    return std::nullopt;
}

} // namespace

std::optional<EnginePacket> EnginePacket::parse(const QString &frame, QString *why) {
    if (frame.isEmpty())
        return reject<EnginePacket>(why, "empty frame");
    const QChar digit = frame.front();
    // The digits 0 to 6 match the values of Type, which makes the cast below valid.
    if (digit < u'0' || digit > u'6')
        return reject<EnginePacket>(why, "unknown engine packet type");
    // The frame "42[]" gives Message with the data "2[]"; a lone "3" gives Pong with empty data.
    return EnginePacket{static_cast<Type>(digit.unicode() - u'0'), frame.mid(1)};
}

QString EnginePacket::encode(Type type, const QString &data) {
    return QString::number(static_cast<int>(type)) + data;
}

std::optional<EnginePacket::Handshake> EnginePacket::parseHandshake(const QString &data,
                                                                    QString *why) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return reject<Handshake>(why, "open packet is not a JSON object");
    const QJsonObject open = document.object();
    const QJsonValue sid = open.value(QLatin1String("sid"));
    const auto pingInterval = interval(open, QStringLiteral("pingInterval"));
    const auto pingTimeout = interval(open, QStringLiteral("pingTimeout"));
    // Zero never stands in for a missing interval: a handshake is returned only with both values
    // in range. An empty sid still passes, as only its type is tested.
    if (!sid.isString() || !pingInterval || !pingTimeout)
        return reject<Handshake>(why, "open packet lacks sid, pingInterval or pingTimeout");
    return Handshake{sid.toString(), *pingInterval, *pingTimeout};
}

} // namespace chatdesk
