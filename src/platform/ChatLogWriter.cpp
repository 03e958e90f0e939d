#include "platform/ChatLogWriter.h"

#include "platform/ChatLogWorker.h"

#include <QCryptographicHash>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace chatdesk {

namespace {
// A file name has 255 bytes; room ids are short, but the server decides.
constexpr qsizetype longestName = 120;
} // namespace

QString ChatLogWriter::standardFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/chatdesk/logs");
}

QString ChatLogWriter::safeName(const QString &name) {
    QString safe;
    // By code point: the halves of a surrogate pair are no characters, and would all encode
    // alike.
    for (const char32_t code : name.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        const bool plain =
            (QChar::isLetterOrNumber(code) && QChar::category(code) != QChar::Other_Format) ||
            code == '-' || code == '_' || code == ' ' || (code == '.' && !safe.isEmpty());
        if (plain)
            safe += character;
        else
            for (const char byte : character.toUtf8())
                safe += QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
    if (safe.isEmpty())
        return QStringLiteral("%00");
    if (safe.size() > longestName)
        // A hash of the whole name keeps long names apart, and the same from run to run.
        safe =
            safe.left(longestName) + QLatin1Char('~') +
            QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256)
                                    .toHex()
                                    .left(16));
    return safe;
}

QString ChatLogWriter::roomFolder(const QString &folder, const QString &site, const QString &room) {
    return folder + QLatin1Char('/') + safeName(site) + QLatin1Char('/') + safeName(room);
}

QString ChatLogWriter::siteName(const QString &siteUrl) {
    const QUrl url(siteUrl);
    return url.port() > 0 ? url.host() + QLatin1Char('-') + QString::number(url.port())
                          : url.host();
}

ChatLogWriter::ChatLogWriter(QString folder, QObject *parent)
    : QObject(parent), _folder(std::move(folder)), _worker(new ChatLogWorker(_folder)) {
    _thread.setObjectName(QStringLiteral("chat logs"));
    _worker->moveToThread(&_thread);
    connect(&_thread, &QThread::finished, _worker, &QObject::deleteLater);
    connect(_worker, &ChatLogWorker::failed, this, &ChatLogWriter::failed);
    _handOverTimer.setSingleShot(true);
    _handOverTimer.setInterval(handOverIntervalMs);
    connect(&_handOverTimer, &QTimer::timeout, this, &ChatLogWriter::handOver);
}

ChatLogWriter::~ChatLogWriter() {
    handOver();
    if (!_thread.isRunning()) {
        delete _worker;
        return;
    }
    QMetaObject::invokeMethod(_worker, &ChatLogWorker::close, Qt::BlockingQueuedConnection);
    _thread.quit();
    _thread.wait();
}

QString &ChatLogWriter::gathering(const QString &site, const QString &room, const QString &day) {
    // A burst of messages comes to a room or two: the newest file gathering is most likely it.
    const auto lines =
        std::find_if(_pending.rbegin(), _pending.rend(), [&](const ChatLogLines &held) {
            return held.room == room && held.day == day && held.site == site;
        });
    if (lines != _pending.rend())
        return lines->text;
    _pending.push_back({site, room, day, {}});
    return _pending.back().text;
}

void ChatLogWriter::gathered(qsizetype size) {
    _pendingSize += size;
    if (_pendingSize > largestBatch) {
        handOver();
    } else if (!_handOverTimer.isActive()) {
        _handOverTimer.start();
    }
}

void ChatLogWriter::handOver() {
    _handOverTimer.stop();
    if (_pending.empty())
        return;
    // Started with the first line: a program that keeps no logs starts no thread for them.
    if (!_thread.isRunning())
        _thread.start(QThread::LowPriority);
    QMetaObject::invokeMethod(
        _worker, [worker = _worker, batch = std::move(_pending)] { worker->write(batch); });
    _pending.clear();
    _pendingSize = 0;
}

void ChatLogWriter::flush() {
    handOver();
    if (!_thread.isRunning())
        return;
    QMetaObject::invokeMethod(_worker, &ChatLogWorker::flush, Qt::BlockingQueuedConnection);
}

} // namespace chatdesk
