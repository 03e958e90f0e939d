/*
 * Checks the decision whether Qt WebEngine may start, first as a pure function and then against
 * the real process. The table feeds made-up conditions to possible(), so rows about root, flags or
 * a lost helper run the same for whichever user starts the test. The last test calls current() and
 * compares what it gathered with the environment and arguments of this run.
 */
#include "ui/media/WebEngineStart.h"

#include <QTest>

using namespace chatdesk;

// QTest keeps table cells as QVariant, so the optional type has to be a known metatype before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(std::optional<QString>)

// Whether the web engine may start: its Chromium ends the whole program when it cannot, so the
// answer must match what Chromium and Qt WebEngine read at their start.
class TestWebEngineStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decidedAsChromiumWouldStart_data() {
        QTest::addColumn<bool>("root");
        QTest::addColumn<bool>("sandboxDisabled");
        QTest::addColumn<std::optional<QString>>("flags");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("helperFound");
        QTest::addColumn<bool>("possible");
        // An empty optional stands for flags that are not set at all, which differs from flags set
        // to some text: only then do the program's arguments count.
        const std::optional<QString> none;
        const QStringList plain{"chatdesk"};
        QTest::newRow("a user") << false << false << none << plain << true << true;
        QTest::newRow("root") << true << false << none << plain << true << false;
        QTest::newRow("root, sandbox off by the environment")
            << true << true << none << plain << true << true;
        QTest::newRow("root, --no-sandbox in the flags")
            << true << false << std::optional<QString>("--disable-gpu --no-sandbox") << plain
            << true << true;
        // One dash, a value after the equals sign and surrounding quotes must all still be
        // recognised as the same switch.
        QTest::newRow("root, -no-sandbox=1 in quotes in the flags")
            << true << false << std::optional<QString>("--disable-gpu \"-no-sandbox=1\"") << plain
            << true << true;
        // The name has to match whole: --no-sandboxes merely begins like the switch and leaves
        // root refused.
        QTest::newRow("root, other flags")
            << true << false << std::optional<QString>("--disable-gpu --no-sandboxes") << plain
            << true << false;
        QTest::newRow("root, a switch after the end of switches")
            << true << false << std::optional<QString>("-- --no-sandbox") << plain << true << false;
        QTest::newRow("root, --no-sandbox for the web engine")
            << true << false << none << QStringList{"chatdesk", "--webEngineArgs", "--no-sandbox"}
            << true << true;
        QTest::newRow("root, --no-sandbox not for the web engine")
            << true << false << none << QStringList{"chatdesk", "--no-sandbox"} << true << false;
        // Set, the flags are all Chromium reads: the program's arguments no longer count.
        QTest::newRow("root, flags hide the arguments")
            << true << false << std::optional<QString>("--disable-gpu")
            << QStringList{"chatdesk", "--webEngineArgs", "--no-sandbox"} << true << false;
        // A missing helper decides alone, for an ordinary user as well as for root with the
        // sandbox off.
        QTest::newRow("no helper program") << false << false << none << plain << false << false;
        QTest::newRow("root without sandbox, no helper program")
            << true << true << none << plain << false << false;
    }
    void decidedAsChromiumWouldStart() {
        QFETCH(bool, root);
        QFETCH(bool, sandboxDisabled);
        QFETCH(std::optional<QString>, flags);
        QFETCH(QStringList, arguments);
        QFETCH(bool, helperFound);
        QFETCH(bool, possible);
        const WebEngineStart::Conditions conditions{root, sandboxDisabled, flags, arguments,
                                                    helperFound};
        QCOMPARE(WebEngineStart::possible(conditions), possible);
    }

    // The installed Qt WebEngine is found, and the environment is read as set.
    void readsThisRun() {
        const WebEngineStart::Conditions now = WebEngineStart::current();
        // Holds only where the Qt WebEngine helper program is installed for the Qt in use.
        QVERIFY(now.helperFound);
        QCOMPARE(now.sandboxDisabled, qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
        // Compares presence only, so the test passes whatever flags the caller's environment
        // carries.
        QCOMPARE(now.chromiumFlags.has_value(),
                 qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"));
        QCOMPARE(now.arguments, QCoreApplication::arguments());
    }
};

// No window is needed, but QCoreApplication::arguments() needs an application object, which this
// main creates.
QTEST_GUILESS_MAIN(TestWebEngineStart)
#include "tst_webenginestart.moc"
