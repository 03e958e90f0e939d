#pragma once

#include "net/Backoff.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace chatdesk {

struct SocketIoOptions {
    QUrl serverUrl; // http(s)://host[:port]
    QString path = QStringLiteral("/chatapp");
    QList<QPair<QByteArray, QByteArray>> extraHeaders; // sent on every opening request
    int connectTimeoutMs = 20000;
    qint64 maxMessageBytes = 8 * 1024 * 1024;
    // Events kept while not connected; past them an emit is refused.
    static constexpr int defaultMaxQueuedEvents = 1000;
    int maxQueuedEvents = defaultMaxQueuedEvents;
    // Under a flood of frames, reads are put off this long so that they come in batches. Each
    // read costs a wake-up, the kernel's acknowledgements and a pass of every view. A third of a
    // 60 Hz frame at most, and only while frames pile up faster than they are read.
    int readPacingMs = 6;
    Backoff::Random random; // for tests; default real random
};

} // namespace chatdesk
