/*
 * Writes each entry the pool announces to the log and, when a room is added, reads the end of that
 * room's log back into the pool. Both paths check the setting first and find their files by the
 * same site name, which is worked out once and kept. A failure reported by the writer switches the
 * setting off, which stops both paths.
 */
#include "ui/desktop/ChatLogRecorder.h"

#include "core/ChatLogLine.h"
#include "platform/ChatLogWriter.h"
#include "platform/SettingsStore.h"
#include "session/SharedState.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <vector>

namespace chatdesk {

ChatLogRecorder::ChatLogRecorder(SharedState &shared, SettingsStore &settings,
                                 ChatLogWriter &writer, std::function<QString()> site,
                                 QObject *parent)
    : QObject(parent), _shared(shared), _settings(settings), _writer(writer),
      _site(std::move(site)), _keepKey(QLatin1String(ChatLogWriter::keepKey)) {
    connect(&shared.pool, &MessagePool::entryAdded, this, &ChatLogRecorder::onEntryAdded);
    connect(&shared.pool, &MessagePool::roomAdded, this, &ChatLogRecorder::onRoomAdded);
    connect(&writer, &ChatLogWriter::failed, this, [this](const QString &reason) {
        // Later failures find the setting off and stay silent; it is cleared before the signal, so
        // a receiver that asks keeping() gets false.
        if (!keeping())
            return;
        _settings.setValue(_keepKey, false);
        Q_EMIT stopped(reason);
    });
}

bool ChatLogRecorder::keeping() const {
    return _settings.flag(_keepKey, false);
}

const QString &ChatLogRecorder::site() {
    if (_siteName.isEmpty())
        _siteName = ChatLogWriter::siteName(_site());
    return _siteName;
}

void ChatLogRecorder::onEntryAdded(const QString &roomId) {
    if (!keeping())
        return;
    const RoomEntries &entries = _shared.pool.entries(roomId);
    if (entries.empty())
        return;
    // The clock's texts change with the minute: a burst of messages reads them once.
    if (const qint64 minute = QDateTime::currentMSecsSinceEpoch() / 60000; minute != _minute) {
        const QDateTime now = QDateTime::currentDateTime();
        _minute = minute;
        _clock = now.toString(QStringLiteral("HH:mm"));
        _day = now.toString(QStringLiteral("yyyy-MM-dd"));
    }
    _writer.write(site(), roomId, _day, [&](QString &lines) {
        return ChatLogLine::appendTo(lines, entries.front(), _clock);
    });
}

// The room is new: no view has shown it, and what goes into it here is no news to tell.
void ChatLogRecorder::onRoomAdded(const QString &roomId) {
    if (!keeping())
        return;
    const QStringList lines =
        lastLines(ChatLogWriter::roomFolder(_writer.folder(), site(), roomId), linesShown);
    std::vector<ChatEntry> earlier;
    for (const QString &line : lines) {
        if (std::optional<ChatEntry> entry = ChatLogLine::parse(line))
            earlier.push_back(std::move(*entry));
    }
    // Without a line that parses there is no divider either; otherwise it goes last, after the
    // newest logged entry.
    if (earlier.empty())
        return;
    earlier.push_back(ServerNotice(QString(), QLatin1String(ChatLogLine::fromLogFlag), QString()));
    _shared.pool.addLoggedEntries(roomId, std::move(earlier));
}

QStringList ChatLogRecorder::lastLines(const QString &folder, int count) {
    QStringList days = QDir(folder).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    QStringList lines;
    qint64 budget = bytesRead;
    // Day names sort by date, so this goes from the newest file backwards and puts each older day
    // in front. With 256 KiB to spend and lines still wanted, a newest file of 100 KiB is read
    // whole and one of 300 KiB before it from 144 KiB on, which uses up the budget.
    while (!days.isEmpty() && lines.size() < count && budget > 0) {
        QFile file(folder + QLatin1Char('/') + days.takeLast());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const qint64 start = std::max<qint64>(0, file.size() - budget);
        file.seek(start);
        const QByteArray read = file.readAll();
        budget -= read.size();
        QStringList dayLines = QString::fromUtf8(read).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A read that starts within a line has only its end.
        if (start > 0 && !dayLines.isEmpty())
            dayLines.removeFirst();
        lines = dayLines + lines;
    }
    // The count is checked only between files, so 230 lines may have gathered; for a count of 200
    // the oldest 30 are dropped here.
    return lines.mid(std::max<qsizetype>(0, lines.size() - count));
}

} // namespace chatdesk
