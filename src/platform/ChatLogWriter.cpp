#include "platform/ChatLogWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace chatdesk {

namespace {
constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions ownerFolder = ownerOnly | QFile::ExeOwner;
// A file name has 255 bytes; room ids are short, but the server decides.
constexpr qsizetype longestName = 120;

// Makes each folder of `path` below `base` that is missing, 0700, and `base` and the program's
// folder above it 0700 too.
bool makeFolders(const QString &base, const QString &path) {
    QString made = base;
    if (!QDir().mkpath(base))
        return false;
    QFile::setPermissions(base, ownerFolder);
    QFile::setPermissions(QFileInfo(base).path(), ownerFolder);
    for (const QString &part : QDir(base).relativeFilePath(path).split(QLatin1Char('/'))) {
        made += QLatin1Char('/') + part;
        if (!QDir(made).exists() &&
            (!QDir().mkdir(made) || !QFile::setPermissions(made, ownerFolder)))
            return false;
    }
    return QDir(path).exists();
}
} // namespace

// Lives on the writer's thread: every call comes queued.
class ChatLogWorker : public QObject {
    Q_OBJECT
public:
    explicit ChatLogWorker(QString folder) : _folder(std::move(folder)) {}

    void write(const QString &site, const QString &room, const QString &day, const QString &line) {
        if (_failed)
            return;
        const QString folder = ChatLogWriter::roomFolder(_folder, site, room);
        const QString path = folder + QLatin1Char('/') + day + QStringLiteral(".log");
        std::unique_ptr<QFile> &file = _files[path];
        if (!file) {
            if (!makeFolders(_folder, folder))
                return fail(QStringLiteral("the folder %1 cannot be made").arg(folder));
            file = std::make_unique<QFile>(path);
            if (!file->open(QIODevice::WriteOnly | QIODevice::Append, ownerOnly))
                return fail(file->errorString());
            QFile::setPermissions(path, ownerOnly);
        }
        if (file->write((line + QLatin1Char('\n')).toUtf8()) < 0)
            return fail(file->errorString());
        if (!_flushing) {
            _flushing = true;
            QTimer::singleShot(ChatLogWriter::flushIntervalMs, this, [this] { flush(); });
        }
    }

    void flush() {
        _flushing = false;
        for (auto it = _files.begin(); it != _files.end() && !_failed; ++it) {
            if (!it->second->flush())
                fail(it->second->errorString());
        }
    }

    // Files of days gone and rooms left stay open until the end; a run has few.
    void close() {
        flush();
        _files.clear();
    }

Q_SIGNALS:
    void failed(const QString &reason);

private:
    void fail(const QString &reason) {
        if (_failed)
            return;
        _failed = true;
        _files.clear();
        Q_EMIT failed(reason);
    }

    QString _folder;
    std::unordered_map<QString, std::unique_ptr<QFile>> _files;
    bool _flushing = false;
    bool _failed = false;
};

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
}

ChatLogWriter::~ChatLogWriter() {
    if (!_thread.isRunning()) {
        delete _worker;
        return;
    }
    QMetaObject::invokeMethod(_worker, &ChatLogWorker::close, Qt::BlockingQueuedConnection);
    _thread.quit();
    _thread.wait();
}

void ChatLogWriter::write(const QString &site, const QString &room, const QString &day,
                          const QString &line) {
    // Started with the first line: a program that keeps no logs starts no thread for them.
    if (!_thread.isRunning())
        _thread.start(QThread::LowPriority);
    QMetaObject::invokeMethod(_worker, [worker = _worker, site, room, day, line] {
        worker->write(site, room, day, line);
    });
}

void ChatLogWriter::flush() {
    if (!_thread.isRunning())
        return;
    QMetaObject::invokeMethod(_worker, &ChatLogWorker::flush, Qt::BlockingQueuedConnection);
}

} // namespace chatdesk

#include "ChatLogWriter.moc"
