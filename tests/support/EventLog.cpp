/*
 * Subscribes one handler per event name and turns each call into a line, stored before recorded is
 * emitted so that a slot already finds it in entries().
 */
#include "support/EventLog.h"

#include <QJsonArray>
#include <QJsonDocument>

const QStringList EventLog::standardEvents{
    QStringLiteral("connect"),           QStringLiteral("disconnect"),
    QStringLiteral("connect_error"),     QStringLiteral("connect_timeout"),
    QStringLiteral("reconnect_attempt"), QStringLiteral("error"),
};

EventLog::EventLog(chatdesk::SocketIoClient &client, const QStringList &events) {
    // The handlers keep a bare pointer to this log, so it must outlive their last call.
    for (const QString &event : events)
        client.on(event, [this, event](const QJsonValue &payload) { record(event, payload); });
}

void EventLog::record(const QString &event, const QJsonValue &payload) {
    _entries.append(line(event, payload));
    Q_EMIT recorded(_entries.last());
}

QString EventLog::line(const QString &event, const QJsonValue &payload) {
    if (payload.isUndefined())
        return event + QStringLiteral(" undefined");
    if (payload.isNull())
        return event;
    // A JSON document holds an array or object, so a bare value is wrapped first and the brackets
    // cut off: 5 becomes [5], then 5.
    const QByteArray array = QJsonDocument(QJsonArray{payload}).toJson(QJsonDocument::Compact);
    return event + u' ' + QString::fromUtf8(array.mid(1, array.size() - 2));
}
