#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace chatdesk {

class ChatLogWriter;
class SettingsStore;
struct SharedState;

// "Keep a log of my rooms": while the setting is on, every entry of every room goes to its log
// as it arrives, and a room that opens shows the last lines of its log, drawn as the entries
// they were, above the divider "Earlier, from your log". A log that cannot be written turns the
// setting off, says why once, and the chat goes on.
class ChatLogRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr int linesShown = 200;
    // Read from the end of a room's newest files at most: a room that opens does not wait long.
    static constexpr qint64 bytesRead = 256 * 1024;

    // `site` names the site's folder among the logs; asked for when first needed.
    ChatLogRecorder(SharedState &shared, SettingsStore &settings, ChatLogWriter &writer,
                    std::function<QString()> site, QObject *parent = nullptr);

    bool keeping() const;
    // The last `count` lines of the room's log, oldest first.
    static QStringList lastLines(const QString &folder, int count);

Q_SIGNALS:
    // Logging was turned off because it failed.
    void stopped(const QString &reason);

private:
    void onEntryAdded(const QString &roomId);
    void onRoomAdded(const QString &roomId);

    SharedState &_shared;
    SettingsStore &_settings;
    ChatLogWriter &_writer;
    const QString &site();

    std::function<QString()> _site;
    // Asked for at every entry: made once.
    const QString _keepKey;
    QString _siteName;
    // The minute since the epoch that the clock's texts are of.
    qint64 _minute = -1;
    QString _clock;
    QString _day;
};

} // namespace chatdesk
