#pragma once

#include <QByteArray>
#include <QFile>

// One figure of this process's memory from /proc/self/status, in KiB: "VmRSS" for what it holds
// now, "VmHWM" for its high-water mark. 0 where the file or the field cannot be read.
inline long processStatusKiB(const QByteArray &field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = field + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    }
    return 0;
}
