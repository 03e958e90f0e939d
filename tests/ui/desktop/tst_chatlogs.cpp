/*
 * Checks that chat entries are written to log files when the user asks for it, and that a room
 * opens with the end of its earlier log. Rooms and entries go into the shared pool; the recorder
 * watches it and hands lines to the writer, which keeps one folder per room and one file per day
 * in a temporary directory. Logging depends on a setting that tests switch on before creating a
 * room, because creating one already produces a welcome entry. Tests call flush() before they read
 * the files back.
 */
#include "core/ChatLogLine.h"
#include "core/EntryFacts.h"
#include "platform/ChatLogWriter.h"
#include "platform/FileSettingsStore.h"
#include "session/SharedState.h"
#include "support/LocalSignIn.h"
#include "support/TestConfig.h"
#include "ui/desktop/ChatLogRecorder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace chatdesk;

namespace {
const Sender ann(QStringLiteral("http://a/ann.png"), QStringLiteral("ann"));
} // namespace

class TestChatLogs : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _home = std::make_unique<QTemporaryDir>();
        _logs = _home->filePath("logs");
        _settings = std::make_unique<FileSettingsStore>(_home->filePath("chatdesk.conf"));
        _shared = std::make_unique<SharedState>(unreachableConfig());
        signInLocally(_shared->user, QStringLiteral("main"));
        _writer = std::make_unique<ChatLogWriter>(_logs);
        // The function supplies the server's address. The log folder is named after its host and
        // port joined by a dash, so the name spelled out in today() has to match it.
        _recorder = std::make_unique<ChatLogRecorder>(
            *_shared, *_settings, *_writer, [] { return QStringLiteral("http://127.0.0.1:8790"); });
    }
    void cleanup() {
        // The recorder was given references to the other objects, so it goes first. Settings and
        // home folder stay until the next init() replaces them, or until the test object itself is
        // destroyed.
        _recorder.reset();
        _writer.reset();
        _shared.reset();
    }

    void offUnlessAskedFor() {
        _shared->pool.createRoom("Lobby", "main");
        _shared->pool.addEntry("main", TextMessage(ann, "hello", "09:41"));
        _writer->flush();
        // Not even the folder may exist while the setting has never been set.
        QVERIFY(!QFileInfo::exists(_logs));
    }

    void everyEntryOfEveryRoomIsLogged() {
        _settings->setValue(ChatLogWriter::keepKey, true);
        _shared->pool.createRoom("Lobby", "main");
        _shared->pool.createRoom("Ann", "private-ann");
        _shared->pool.addEntry("main", TextMessage(ann, "hello\nforged", "09:41"));
        _shared->pool.addEntry("main", PictureEntry(ann, "http://x/p.png", "09:42"));
        _shared->pool.addEntry("main", ServerNotice("bob", "join", ""));
        _shared->pool.addEntry("private-ann", TextMessage(ann, "psst", "09:43"));
        _writer->flush();
        const QStringList main = today("main");
        // Three entries were added; the fourth line, at the top, is the welcome notice that came
        // with the room.
        QCOMPARE(main.size(), 4);
        QVERIFY(main.at(0).contains("\tnotice\tann\tconnected\t"));
        // The line break in the message is written as a backslash and an n, so one entry stays one
        // line and a message cannot pass for a log line of its own.
        QVERIFY(main.at(1).startsWith("09:41\tmessage\tann\thello\\nforged"));
        QCOMPARE(main.at(2), "09:42\tpicture\tann\thttp://x/p.png");
        QVERIFY(main.at(3).contains("\tnotice\tbob\tjoin\t"));
        QCOMPARE(today("private-ann").size(), 2);
    }

    // The last lines, as the entries they were, under the divider; and not logged again.
    void aRoomThatOpensShowsTheEndOfItsLog() {
        _settings->setValue(ChatLogWriter::keepKey, true);
        const QString folder = ChatLogWriter::roomFolder(_logs, "127.0.0.1-8790", "main");
        QVERIFY(QDir().mkpath(folder));
        writeLines(folder + "/2020-01-01.log", 0, 100);
        writeLines(folder + "/" + QDate::currentDate().toString("yyyy-MM-dd") + ".log", 100, 150);
        _shared->pool.createRoom("Lobby", "main");
        const RoomEntries &entries = _shared->pool.entries("main");
        QCOMPARE(entries.size(), size_t(ChatLogRecorder::linesShown + 2));
        QCOMPARE(noticeText(std::get<ServerNotice>(entries.at(1))), "Earlier, from your log");
        QCOMPARE(textOf(entries.at(2)), "line 249");
        QCOMPARE(senderOf(entries.at(2)), "ann");
        QCOMPARE(textOf(entries.back()), "line 50");
        // 150 lines written beforehand plus one.
        _writer->flush();
        // Only the welcome of this run went to the log.
        QCOMPARE(today("main").size(), 151);
    }

    void aLogThatCannotBeWrittenTurnsItselfOff() {
        // Puts an ordinary file where the log folder should be, so the folder cannot be created
        // and writing fails.
        QVERIFY(QFile(_logs).open(QIODevice::WriteOnly));
        _settings->setValue(ChatLogWriter::keepKey, true);
        QSignalSpy stopped(_recorder.get(), &ChatLogRecorder::stopped);
        _shared->pool.createRoom("Lobby", "main");
        _shared->pool.addEntry("main", TextMessage(ann, "hello", "09:41"));
        QVERIFY(stopped.wait());
        QVERIFY(!_settings->flag(ChatLogWriter::keepKey, true));
        // The chat goes on.
        _shared->pool.addEntry("main", TextMessage(ann, "still here", "09:42"));
        QCOMPARE(textOf(_shared->pool.entries("main").front()), "still here");
        // Several entries came, but the failure is reported once.
        QCOMPARE(stopped.size(), 1);
    }

private:
    // Returns the lines of the room's file for the current day, oldest first, or an empty list if
    // it cannot be opened. Dropping empty parts removes the one after the final line break, so the
    // size is the number of lines.
    QStringList today(const QString &room) const {
        QFile file(ChatLogWriter::roomFolder(_logs, "127.0.0.1-8790", room) + "/" +
                   QDate::currentDate().toString("yyyy-MM-dd") + ".log");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    static void writeLines(const QString &path, int from, int count) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = from; i < from + count; ++i)
            file.write((ChatLogLine::format(
                            TextMessage(ann, QStringLiteral("line %1").arg(i), "08:00"), "08:00") +
                        "\n")
                           .toUtf8());
    }

    std::unique_ptr<QTemporaryDir> _home;
    QString _logs;
    std::unique_ptr<FileSettingsStore> _settings;
    std::unique_ptr<SharedState> _shared;
    std::unique_ptr<ChatLogWriter> _writer;
    std::unique_ptr<ChatLogRecorder> _recorder;
};

QTEST_MAIN(TestChatLogs)
#include "tst_chatlogs.moc"
