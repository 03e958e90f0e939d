/*
 * Runs the chat log writer in a temporary home and checks what it leaves on disk: names, contents,
 * permissions, and the signal it sends on failure. Lines are looked for at site/room/day.log below
 * `_folder`, which starts as a mere path, so the writer has to make the folders itself. Before
 * reading, a test lets the lines arrive by destroying the writer, by flush() or by waiting in the
 * event loop.
 */
#include "platform/ChatLogWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace chatdesk;

class TestChatLogWriter : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Runs before each test function and data row; replacing the pointer deletes the previous
        // home with its files.
        _home = std::make_unique<QTemporaryDir>();
        _folder = _home->filePath(QStringLiteral("chatdesk/logs"));
    }

    // Room ids are the server's text: none of them gets a file outside its site's folder.
    void hostileRoomNamesStayInTheirFolder() {
        // Some names are near twins, to catch two rooms sharing a folder: the 300-character pair
        // differs only after the 300th character, the emoji pair only in the second UTF-16 unit.
        const QStringList rooms{"..",
                                ".",
                                "../../../etc",
                                "/etc/passwd",
                                ".hidden",
                                "a/b",
                                "a\\b",
                                "line\nbreak",
                                QString(QChar(0)) + "nul",
                                "\x1b[31m",
                                "",
                                "%2E%2E",
                                "\u202Eevil",
                                "😀",
                                "😁",
                                QString(300, QLatin1Char('x')),
                                QString(300, QLatin1Char('x')) + "y",
                                "Lobby"};
        {
            // The inner scope destroys the writer before the folder is listed; no flush() is
            // called, so the lines must be on disk by then.
            ChatLogWriter writer(_folder);
            for (const QString &room : rooms)
                writer.write("127.0.0.1-8790", room, "2027-01-04", "line of " + room.left(20));
        }
        const QString site = _folder + "/127.0.0.1-8790";
        const QStringList made = QDir(site).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                      QDir::Hidden | QDir::System);
        // One folder each, every one plain: no dot first, no control character, no separator.
        QCOMPARE(made.size(), rooms.size());
        for (const QString &name : made) {
            QVERIFY2(!name.startsWith('.') && !name.contains('/') && name.size() < 200,
                     qPrintable(name));
            // This goes by UTF-16 unit, and isPrint() is false for a surrogate, so an emoji kept
            // as it is would fail too.
            for (const QChar c : name)
                QVERIFY2(c.isPrint() && c.category() != QChar::Other_Format, qPrintable(name));
            QVERIFY(QFile::exists(site + "/" + name + "/2027-01-04.log"));
        }
        QCOMPARE(ChatLogWriter::safeName("Lobby"), "Lobby");
        // Every file the writer made lies in the folder it was given.
        QDirIterator all(_home->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
        // The walk starts at the home, above `_folder`, so that escapes show: "../../../etc" taken
        // literally from the site's folder would land in the home as "etc".
        while (all.hasNext()) {
            const QString path = all.next();
            QVERIFY2(path.startsWith(_folder) || path == _home->filePath("chatdesk"),
                     qPrintable(path));
        }
    }

    void linesReachTheFileWithinASecondOwnerOnly() {
        ChatLogWriter writer(_folder);
        writer.write("site", "main", "2027-01-04", "first");
        writer.write("site", "main", "2027-01-04", "second");
        const QString path = _folder + "/site/main/2027-01-04.log";
        // The flush after a second, with the writer still running.
        QTRY_COMPARE(read(path), QByteArray("first\nsecond\n"));
        // The mask drops Qt's 0x0700 bits, which repeat the current user's rights, and keeps
        // owner, group and others. Any group or other bit left set fails the comparison.
        QCOMPARE(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        for (const QString &folder :
             {_folder + "/site/main", _folder + "/site", _folder, _home->filePath("chatdesk")})
            QCOMPARE(QFile::permissions(folder) & 0x7077,
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writer.write("site", "main", "2027-01-05", "next day");
        writer.flush();
        QCOMPARE(read(_folder + "/site/main/2027-01-05.log"), QByteArray("next day\n"));
    }

    void aFullDiskOrAnUnwritableFolderIsToldOnce_data() {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("full disk") << true;
        QTest::newRow("a file where the folder goes") << false;
    }
    void aFullDiskOrAnUnwritableFolderIsToldOnce() {
        QFETCH(bool, fullDisk);
        if (fullDisk) {
            QVERIFY(QDir().mkpath(_folder + "/site/main"));
            // Every write to /dev/full fails as a full disk does.
            QVERIFY(QFile::link("/dev/full", _folder + "/site/main/2027-01-04.log"));
        } else {
            // Even as root, no folder can be made where a file is.
            QVERIFY(QDir().mkpath(_folder + "/site"));
            // The unnamed QFile creates an empty file and closes it at the end of the statement,
            // so `main` is taken by a file.
            QVERIFY(QFile(_folder + "/site/main").open(QIODevice::WriteOnly));
        }
        ChatLogWriter writer(_folder);
        QSignalSpy failed(&writer, &ChatLogWriter::failed);
        // Three lines of 5001 bytes, newline included, and then a flush() give the failure several
        // chances to be reported, yet one signal is expected.
        for (int i = 0; i < 3; ++i)
            writer.write("site", "main", "2027-01-04", QString(5000, 'x'));
        writer.flush();
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(!failed.first().first().toString().isEmpty());
        // Another room, whose path nothing blocks: the count must still be 1 after it.
        writer.write("site", "other", "2027-01-04", "after");
        writer.flush();
        QCOMPARE(failed.size(), 1);
    }

private:
    static QByteArray read(const QString &path) {
        QFile file(path);
        // A file that cannot be opened reads as empty, so QTRY_COMPARE can keep polling before the
        // file exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> _home;
    QString _folder;
};

QTEST_GUILESS_MAIN(TestChatLogWriter)
#include "tst_chatlogwriter.moc"
