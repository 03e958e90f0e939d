#pragma once

#include <QFile>
#include <QObject>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

namespace chatdesk {

// The lines of one file, each ending in a line feed, as the writer gathered them.
struct ChatLogLines {
    QString site;
    QString room;
    QString day;
    QString text;
};
using ChatLogBatch = std::vector<ChatLogLines>;

// What ChatLogWriter runs on its thread; every call comes queued from there.
class ChatLogWorker : public QObject {
    Q_OBJECT
public:
    explicit ChatLogWorker(QString folder) : _folder(std::move(folder)) {}

    void write(const ChatLogBatch &batch);
    void flush();
    // Files of days gone and rooms left stay open until the end; a run has few.
    void close();

Q_SIGNALS:
    void failed(const QString &reason);

private:
    void write(const ChatLogLines &lines);
    void fail(const QString &reason);

    QString _folder;
    std::unordered_map<QString, std::unique_ptr<QFile>> _files;
    bool _failed = false;
};

} // namespace chatdesk
