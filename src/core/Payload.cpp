/*
 * Checks each value of a server payload for presence and type before handing it out, so a reader
 * gets a value of the asked type or a PayloadError. The keyed readers find their value through
 * field() and, except for any(), then test its type; array() and the text() without a key test the
 * payload itself. object() wraps a nested value in a new Payload, so nested records are read level
 * by level.
 */
#include "core/Payload.h"

namespace chatdesk {

PayloadError::PayloadError(const QString &key, const QString &expected)
    : std::runtime_error(
          QStringLiteral("payload key \"%1\": expected %2").arg(key, expected).toStdString()),
      _key(key) {}

Payload::Payload(QJsonValue value) : _value(std::move(value)) {
    // For other types _object stays empty; field() tests _value first, so the error then names the
    // missing object rather than a missing key.
    if (_value.isObject())
        _object = _value.toObject();
}

QJsonValue Payload::field(const char *key, const char *expected) const {
    if (!_value.isObject())
        throw PayloadError(QLatin1StringView(key), QStringLiteral("an object around it"));
    const auto it = _object.constFind(QLatin1StringView(key));
    // A key holding null counts as present; the typed readers turn it away by their own test.
    if (it == _object.constEnd())
        throw PayloadError(QLatin1StringView(key), QString::fromLatin1(expected));
    return it.value();
}

QString Payload::text(const char *key) const {
    const QJsonValue v = field(key, "a text");
    if (!v.isString())
        throw PayloadError(QLatin1StringView(key), QStringLiteral("a text"));
    return v.toString();
}

bool Payload::boolean(const char *key) const {
    const QJsonValue v = field(key, "a boolean");
    if (!v.isBool())
        throw PayloadError(QLatin1StringView(key), QStringLiteral("a boolean"));
    return v.toBool();
}

Payload Payload::object(const char *key) const {
    const QJsonValue v = field(key, "an object");
    if (!v.isObject())
        throw PayloadError(QLatin1StringView(key), QStringLiteral("an object"));
    return Payload(v);
}

QJsonValue Payload::any(const char *key) const {
    return field(key, "a value");
}

QJsonArray Payload::array() const {
    if (!_value.isArray())
        throw PayloadError(QString(), QStringLiteral("an array"));
    return _value.toArray();
}

QString Payload::text() const {
    if (!_value.isString())
        throw PayloadError(QString(), QStringLiteral("a text"));
    return _value.toString();
}

} // namespace chatdesk
