#pragma once

#include <QFile>
#include <QObject>
#include <QString>

#include <memory>
#include <unordered_map>

namespace chatdesk {

// What ChatLogWriter runs on its thread; every call comes queued from there.
class ChatLogWorker : public QObject {
    Q_OBJECT
public:
    explicit ChatLogWorker(QString folder) : _folder(std::move(folder)) {}

    void write(const QString &site, const QString &room, const QString &day, const QString &line);
    void flush();
    // Files of days gone and rooms left stay open until the end; a run has few.
    void close();

Q_SIGNALS:
    void failed(const QString &reason);

private:
    void fail(const QString &reason);

    QString _folder;
    std::unordered_map<QString, std::unique_ptr<QFile>> _files;
    bool _flushing = false;
    bool _failed = false;
};

} // namespace chatdesk
