/*
 * Runs the main window twice over one settings file in a temporary folder, as two runs of the
 * program would. The first test changes the window size and the writing settings, closes the
 * window and compares what a second one starts with, once with the store keeping and once without.
 * The other test starts a window on a file full of unusable values and expects the defaults.
 */
#include "core/NotificationSwitches.h"
#include "platform/FileSettingsStore.h"
#include "support/StdoutCapture.h"
#include "support/TestConfig.h"
#include "ui/window/MainWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace chatdesk;

// The window's size, place and state, and the settings' switches, across runs.
class TestKeptWindow : public QObject {
    Q_OBJECT
private slots:
    // The variable is set before a store or window exists, so the settings file lands in the
    // temporary folder, not in the user's own.
    void initTestCase() {
        QVERIFY(_config.isValid());
        qputenv("XDG_CONFIG_HOME", _config.path().toUtf8());
    }
    // Qt Test calls this after each data row too. The file left by the "remembered" row would
    // otherwise fail the next row, which expects none.
    void cleanup() { QFile::remove(FileSettingsStore::standardPath()); }

    void keptWithRememberMe_data() {
        QTest::addColumn<bool>("remembered");
        QTest::newRow("remembered") << true;
        QTest::newRow("not remembered") << false;
    }
    void keptWithRememberMe() {
        QFETCH(bool, remembered);
        if (remembered) {
            FileSettingsStore store;
            store.setKeeping(true);
            // Sound is on by default, so a first window that has it off must have read the file.
            store.setValue(NotificationSwitches::soundKey, false);
        }
        {
            // The block destroys this window before the file is checked and the second window is
            // made.
            MainWindow window(unreachableConfig());
            QCOMPARE(window.size(), QSize(1100, 760));
            QCOMPARE(window.shared().notifications.sound, !remembered);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.shared().writing.setSpellChecking(false);
            window.shared().writing.addPersonalWord(QStringLiteral("chatdesk"));
            window.shared().writing.addPersonalWord(QStringLiteral("Zoë"));
            window.shared().writing.growText();
            window.resize(700, 500);
            QTRY_COMPARE(window.size(), QSize(700, 500));
            window.close();
        }
        QCOMPARE(QFileInfo::exists(FileSettingsStore::standardPath()), remembered);
        MainWindow again(unreachableConfig());
        QCOMPARE(again.size(), remembered ? QSize(700, 500) : QSize(1100, 760));
        // What the writing settings hold, as the user left them.
        QCOMPARE(again.shared().writing.spellChecking(), !remembered);
        QCOMPARE(again.shared().writing.personalWords(),
                 remembered ? QStringList({"chatdesk", "Zoë"}) : QStringList());
        // One growText() in the first window is one step, from 100 to 110.
        QCOMPARE(again.shared().writing.textScale(), remembered ? 110 : 100);
    }

    void nonsenseGivesTheDefaultsAndOneLine() {
        {
            FileSettingsStore store;
            store.setKeeping(true);
        }
        QFile file(FileSettingsStore::standardPath());
        QVERIFY(file.open(QIODevice::Append));
        file.write("[switches]\nsound=loud\ntext=7\n[writing]\ntextScale=huge\n[window]\ngeometry=@"
                   "ByteArray(garbage)\n");
        file.close();
        // Capturing starts before the window is made, so what its constructor prints is counted.
        // Four bad values must give one line between them, not one each.
        StdoutCapture errors(stderr);
        MainWindow window(unreachableConfig());
        QCOMPARE(window.size(), QSize(1100, 760));
        QVERIFY(window.shared().notifications.sound);
        QVERIFY(window.shared().notifications.text);
        QCOMPARE(window.shared().writing.textScale(), WritingPreferences::standardTextScale);
        QCOMPARE(errors.text().count('\n'), 1);
    }

private:
    QTemporaryDir _config;
};

QTEST_MAIN(TestKeptWindow)
#include "tst_keptwindow.moc"
