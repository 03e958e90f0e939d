#pragma once

#include "platform/ChatLogWorker.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <type_traits>

namespace chatdesk {

// Writes the logs of the rooms, one plain text file per room per day:
// <folder>/<site>/<room>/YYYY-MM-DD.log, files 0600 in folders 0700, on a thread of its own so
// that a slow disk never holds the chat up. What is written reaches the file within a second,
// and all of it when the writer ends. The first failure (a full disk, a folder that cannot be
// made) is told once, and nothing more is written.
class ChatLogWriter : public QObject {
    Q_OBJECT
public:
    // Lines gathered go to the thread this long after the first of them, and are in their files
    // soon after.
    static constexpr int handOverIntervalMs = 250;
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

    // `day` names the file; `line` is one line, escaped already. Lines are gathered on the
    // calling thread and go to the writing one together: a flood wakes it a few times a second,
    // not once a message.
    void write(const QString &site, const QString &room, const QString &day, const QString &line) {
        write(site, room, day, [&line](QString &lines) {
            lines += line;
            return true;
        });
    }
    // The same, with the line written by `append(QString &lines)` straight after the lines
    // gathered for the file; when it returns false, it added nothing and there is no line.
    template <class Append>
    requires std::is_invocable_r_v<bool, Append, QString &>
    void write(const QString &site, const QString &room, const QString &day, Append &&append) {
        QString &lines = gathering(site, room, day);
        const qsizetype before = lines.size();
        if (append(lines)) {
            lines += QLatin1Char('\n');
            gathered(lines.size() - before);
        }
    }
    // Waits until everything written so far is in the files.
    void flush();

Q_SIGNALS:
    void failed(const QString &reason);

private:
    // Gathered lines beyond this are handed over at once: small enough for the allocator to serve
    // from the memory it holds and use again, not fresh pages from the system for every batch.
    static constexpr qsizetype largestBatch = 32 * 1024;

    // The text of the lines gathered for the file.
    QString &gathering(const QString &site, const QString &room, const QString &day);
    // Notes `size` more characters gathered.
    void gathered(qsizetype size);
    void handOver();

    QString _folder;
    ChatLogBatch _pending;
    qsizetype _pendingSize = 0;
    QTimer _handOverTimer;
    QThread _thread;
    ChatLogWorker *_worker;
};

} // namespace chatdesk
