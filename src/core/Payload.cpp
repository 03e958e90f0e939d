#include "Payload.h"

namespace chatdesk {

PayloadError::PayloadError(const QString &key, const QString &expected)
    : std::runtime_error(
          QStringLiteral("payload key \"%1\": expected %2").arg(key, expected).toStdString()),
      _key(key) {}

QJsonValue Payload::field(const QString &key, const char *expected) const {
    if (!_value.isObject())
        throw PayloadError(key, QStringLiteral("an object around it"));
    const QJsonObject object = _value.toObject();
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        throw PayloadError(key, QString::fromLatin1(expected));
    return it.value();
}

QString Payload::text(const QString &key) const {
    const QJsonValue v = field(key, "a text");
    if (!v.isString())
        throw PayloadError(key, QStringLiteral("a text"));
    return v.toString();
}

bool Payload::boolean(const QString &key) const {
    const QJsonValue v = field(key, "a boolean");
    if (!v.isBool())
        throw PayloadError(key, QStringLiteral("a boolean"));
    return v.toBool();
}

Payload Payload::object(const QString &key) const {
    const QJsonValue v = field(key, "an object");
    if (!v.isObject())
        throw PayloadError(key, QStringLiteral("an object"));
    return Payload(v);
}

QJsonValue Payload::any(const QString &key) const {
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
