#pragma once

#include "net/SocketIoClient.h"

#include <QObject>
#include <QStringList>

// Records what reaches a client's handlers as "name payload" lines ("connect",
// "disconnect \"ping timeout\"", "msg {\"a\":1}", "msg undefined").
class EventLog : public QObject {
    Q_OBJECT
public:
    static const QStringList standardEvents;

    EventLog(chatdesk::SocketIoClient &client, const QStringList &events = standardEvents);
    void record(const QString &event, const QJsonValue &payload);

    QStringList entries() const { return _entries; }
    static QString line(const QString &event, const QJsonValue &payload);

Q_SIGNALS:
    void recorded(const QString &line);

private:
    QStringList _entries;
};
