/*
 * Appends batches of chat lines to one log file per room and day, creating owner-only folders on
 * the way. Files open on first use and stay open between batches, and each batch ends with a
 * flush. The first failure closes them all and turns later writes into no-ops.
 */
#include "platform/ChatLogWorker.h"

#include "platform/ChatLogWriter.h"

#include <QDir>
#include <QFileInfo>

namespace chatdesk {

namespace {
constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions ownerFolder = ownerOnly | QFile::ExeOwner;

// Makes each folder of `path` below `base` that is missing, 0700, and `base` and the program's
// folder above it 0700 too.
bool makeFolders(const QString &base, const QString &path) {
    QString made = base;
    if (!QDir().mkpath(base))
        return false;
    QFile::setPermissions(base, ownerFolder);
    QFile::setPermissions(QFileInfo(base).path(), ownerFolder);
    // With base /a/b and path /a/b/x/y the parts are x and y, so /a/b/x is made before /a/b/x/y.
    // Folders already there keep their permissions.
    for (const QString &part : QDir(base).relativeFilePath(path).split(QLatin1Char('/'))) {
        made += QLatin1Char('/') + part;
        if (!QDir(made).exists() &&
            (!QDir().mkdir(made) || !QFile::setPermissions(made, ownerFolder)))
            return false;
    }
    return QDir(path).exists();
}
} // namespace

void ChatLogWorker::write(const ChatLogBatch &batch) {
    for (const ChatLogLines &lines : batch)
        write(lines);
    flush();
}

void ChatLogWorker::write(const ChatLogLines &lines) {
    if (_failed)
        return;
    const QString folder = ChatLogWriter::roomFolder(_folder, lines.site, lines.room);
    const QString path = folder + QLatin1Char('/') + lines.day + QStringLiteral(".log");
    // A new path gets a null entry here, which marks it as not yet opened. The day is in the key,
    // so yesterday's file stays open until close() or a failure.
    std::unique_ptr<QFile> &file = _files[path];
    if (!file) {
        if (!makeFolders(_folder, folder))
            return fail(QStringLiteral("the folder %1 cannot be made").arg(folder));
        file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append, ownerOnly))
            return fail(file->errorString());
        QFile::setPermissions(path, ownerOnly);
    }
    if (file->write(lines.text.toUtf8()) < 0)
        return fail(file->errorString());
}

void ChatLogWorker::flush() {
    // A failure closes every file: it is told once the loop is done with them.
    for (const auto &[path, file] : _files) {
        if (!file->flush())
            return fail(file->errorString());
    }
}

void ChatLogWorker::close() {
    flush();
    _files.clear();
}

void ChatLogWorker::fail(const QString &reason) {
    if (_failed)
        return;
    // Set before the signal, so a slot that writes again at once does nothing.
    _failed = true;
    _files.clear();
    Q_EMIT failed(reason);
}

} // namespace chatdesk
