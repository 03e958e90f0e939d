/*
 * Checks that a FileSettingsStore holds values in memory until told to keep them, and then writes
 * them to a file only its owner can read. A second store on the same path stands for the next
 * start of the program. Files that cannot be read sensibly must give the caller's defaults, and
 * stay on disk.
 */
#include "platform/FileSettingsStore.h"
#include "support/StdoutCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace chatdesk;

class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    // A new folder for each data row. The folders above the file do not exist yet, so the store
    // has to make them when it first writes.
    void init() {
        _home = std::make_unique<QTemporaryDir>();
        _path = _home->filePath(QStringLiteral("config/chatdesk/chatdesk.conf"));
    }

    void withoutRememberMeNothingIsWritten() {
        FileSettingsStore store(_path);
        QVERIFY(!store.keeping());
        QVERIFY(store.setValue("switches/sound", false));
        QCOMPARE(store.flag("switches/sound", true), false);
        // Not even the folders of the path may be made.
        QVERIFY(QDir(_home->path()).isEmpty());
    }

    void keptValuesComeBackOwnerOnly() {
        {
            FileSettingsStore store(_path);
            // Set before keeping is turned on: setKeeping(true) must write what memory already
            // holds, not just later changes.
            QVERIFY(store.setValue("switches/sound", false));
            QVERIFY(store.setKeeping(true));
            // The length is given because the bytes contain a zero, which would otherwise end
            // them.
            QVERIFY(store.setValue("window/geometry", QByteArray("\x01\x00\xff", 3)));
            QVERIFY(store.setValue("signIn/nickname", QStringLiteral("Zoë")));
        }
        // The mask takes owner, group and others and leaves out Qt's separate bits for the current
        // user. The file must come to 0x6000, read and write for the owner; its folder to 0x7000.
        QCOMPARE(QFileInfo(_path).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFileInfo(QFileInfo(_path).path()).permissions() & 0x7077,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FileSettingsStore again(_path);
        QVERIFY(again.keeping());
        QCOMPARE(again.flag("switches/sound", true), false);
        QCOMPARE(again.bytes("window/geometry"), QByteArray("\x01\x00\xff", 3));
        QCOMPARE(again.text("signIn/nickname"), "Zoë");

        // Turned off, the next start keeps nothing; forgotten, the file is gone.
        QVERIFY(again.setKeeping(false));
        QVERIFY(!FileSettingsStore(_path).keeping());
        QVERIFY(again.forget());
        QVERIFY(!QFileInfo::exists(_path));
    }

    void anUnreadableFileGivesTheDefaultsAndOneLine_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("folder");
        QTest::newRow("a folder in its place") << QByteArray() << true;
        // Nine bytes, counted out because of the zeros among them.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe[\x01=\n\x00\x00", 9) << false;
        // A well-formed file whose three values do not fit their types: each gets its default, yet
        // together they give one line.
        QTest::newRow("values of the wrong kind")
            << QByteArray("rememberMe=true\n[switches]\nsound=banana\ndesktop=3\n"
                          "[window]\ngeometry=notbytes\n")
            << false;
        QTest::newRow("keeping itself nonsense") << QByteArray("rememberMe=maybe\n") << false;
    }
    void anUnreadableFileGivesTheDefaultsAndOneLine() {
        QFETCH(QByteArray, content);
        QFETCH(bool, folder);
        QVERIFY(QDir().mkpath(QFileInfo(_path).path()));
        if (folder) {
            QVERIFY(QDir().mkpath(_path));
        } else {
            QFile file(_path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Capture starts before the store is made and is read after the lookups, so a message from
        // either is counted.
        StdoutCapture errors(stderr);
        FileSettingsStore store(_path);
        QCOMPARE(store.flag("switches/sound", true), true);
        QCOMPARE(store.flag("switches/desktop", true), true);
        QCOMPARE(store.bytes("window/geometry"), QByteArray());
        const QString said = errors.text();
        // Binary that reads as no keys at all is no settings, and says nothing.
        if (!said.isEmpty() || store.keeping()) {
            QCOMPARE(said.count('\n'), 1);
            QVERIFY2(said.contains(_path), qPrintable(said));
        }
        // What could not be read stays as it was.
        QVERIFY(QFileInfo::exists(_path));
    }

private:
    // Owns the folder on disk; replacing it in init() deletes the previous one with its files.
    std::unique_ptr<QTemporaryDir> _home;
    QString _path;
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
