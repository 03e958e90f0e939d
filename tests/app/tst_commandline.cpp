/*
 * Runs the built program as a child process, once per data row, and checks its exit code and what
 * it writes to both output streams. A lone --version or --help must succeed and answer on standard
 * output. The other argument lists must end with code 2, nothing on standard output and the usage
 * on standard error.
 */
#include <QProcess>
#include <QTest>

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyHelpAndVersion_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<bool>("helpOnError");
        QTest::newRow("--version") << QStringList{"--version"} << 0
                                   << QStringLiteral("chatdesk " CHATDESK_VERSION "\n") << false;
        QTest::newRow("--help") << QStringList{"--help"} << 0 << QStringLiteral("help") << false;
        QTest::newRow("unknown option") << QStringList{"--verbose"} << 2 << QString() << true;
        // A Qt GUI application object would take this option out of the arguments for itself; here
        // it has to be refused like an unknown one.
        QTest::newRow("a Qt option")
            << QStringList{"-platform", "offscreen"} << 2 << QString() << true;
        QTest::newRow("a file") << QStringList{"notes.txt"} << 2 << QString() << true;
        // Two options that are each valid alone are an error together.
        QTest::newRow("version and more")
            << QStringList{"--version", "--help"} << 2 << QString() << true;
        QTest::newRow("empty argument") << QStringList{""} << 2 << QString() << true;
    }
    void onlyHelpAndVersion() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(bool, helpOnError);
        QProcess program;
        // Without a display: the options are answered before any window would need one.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("QT_QPA_PLATFORM", "none");
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(CHATDESK_BINARY), arguments);
        // False after ten seconds, and also when the binary could not be started.
        QVERIFY(program.waitForFinished(10000));
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        const QString stdoutText = QString::fromUtf8(program.readAllStandardOutput());
        const QString stderrText = QString::fromUtf8(program.readAllStandardError());
        const QString usage = QStringLiteral("Usage: chatdesk [--help | --version]\n");
        // "help" is a marker, not the expected output: that row checks the usage line and a
        // mention of --version, which leaves the rest of the wording free.
        if (out == "help") {
            QVERIFY2(stdoutText.startsWith(usage), qPrintable(stdoutText));
            QVERIFY(stdoutText.contains("--version"));
        } else {
            QCOMPARE(stdoutText, out);
        }
        QCOMPARE(stderrText.startsWith(usage), helpOnError);
        if (!helpOnError)
            QCOMPARE(stderrText, QString());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
