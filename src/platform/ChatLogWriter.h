#pragma once

#include "platform/ChatLogWorker.h"

#include <QObject>
#include <QString>
#include <QThread>

namespace chatdesk {

// Writes the logs of the rooms, one plain text file per room per day:
// <folder>/<site>/<room>/YYYY-MM-DD.log, files 0600 in folders 0700, on a thread of its own so
// that a slow disk never holds the chat up. What is written reaches the file within a second,
// and all of it when the writer ends. The first failure (a full disk, a folder that cannot be
// made) is told once, and nothing more is written.
class ChatLogWriter : public QObject {
    Q_OBJECT
public:
    static constexpr int flushIntervalMs = 1000;
    // The setting "Keep a log of my rooms", off unless set.
    static constexpr const char *keepKey = "logs/keep";

    // $XDG_DATA_HOME/chatdesk/logs
    static QString standardFolder();
    // A site's address or a room's id as one file name: nothing in it can climb out of the
    // folder, hide, or make another path (no "/", no "..", no leading dot, no control
    // characters); different names stay different.
    static QString safeName(const QString &name);
    static QString roomFolder(const QString &folder, const QString &site, const QString &room);
    // The site's folder name: its host, and its port when it names one.
    static QString siteName(const QString &siteUrl);

    explicit ChatLogWriter(QString folder, QObject *parent = nullptr);
    ~ChatLogWriter() override;

    const QString &folder() const { return _folder; }

    // `day` names the file; `line` is one line, escaped already. The lines of one pass of the
    // event loop go to the thread together, at its end.
    void write(const QString &site, const QString &room, const QString &day, const QString &line);
    // Waits until everything written so far is in the files.
    void flush();

Q_SIGNALS:
    void failed(const QString &reason);

private:
    // Gathered lines beyond this are handed over at once.
    static constexpr qsizetype largestBatch = 512 * 1024;

    void handOver();

    QString _folder;
    ChatLogBatch _pending;
    qsizetype _pendingSize = 0;
    bool _handOverPosted = false;
    QThread _thread;
    ChatLogWorker *_worker;
};

} // namespace chatdesk
