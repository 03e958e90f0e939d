#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <stdexcept>

namespace chatdesk {

// Thrown by Payload at the first key that is missing or holds another type. Event handlers let
// it end the handler there: whatever the handler did before that key stays done.
class PayloadError : public std::runtime_error {
public:
    PayloadError(const QString &key, const QString &expected);
    const QString &key() const { return _key; }

private:
    QString _key;
};

// Typed reading of an event payload that came from the server. Keys are plain ASCII literals,
// which Qt compares with the payload's keys without converting either.
class Payload {
public:
    explicit Payload(QJsonValue value);

    QString text(const char *key) const;
    bool boolean(const char *key) const;
    Payload object(const char *key) const;
    // Present with any type, null included.
    QJsonValue any(const char *key) const;

    // The payload itself as an array or a text.
    QJsonArray array() const;
    QString text() const;

    const QJsonValue &value() const { return _value; }

private:
    QJsonValue field(const char *key, const char *expected) const;

    QJsonValue _value;
    // The value as an object, taken once: most handlers read several keys.
    QJsonObject _object;
};

} // namespace chatdesk
