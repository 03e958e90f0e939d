/*
 * Drives ProcessRestarter once against a small shell script and once against a path that does not
 * exist. The callback handed to the restarter stands for ending the current process and merely
 * counts its calls, so the test process survives both cases. A start that works must call it once,
 * and one that fails must leave it uncalled and print a single line.
 */
#include "platform/ProcessRestarter.h"
#include "support/StdoutCapture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace chatdesk;

class TestRestarter : public QObject {
    Q_OBJECT
private slots:
    void startsTheProgramWithoutArgumentsThenEndsThisOne() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString marker = dir.filePath("started");
        const QString program = dir.filePath("chatdesk");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes its argument count to a ".part" file and then renames it, so once the
        // marker exists its content is complete and the wait below cannot lead to reading a
        // half-written file.
        script.write("#!/bin/sh\necho \"$#\" > \"" + marker.toUtf8() + ".part\"\nmv \"" +
                     marker.toUtf8() + ".part\" \"" + marker.toUtf8() + "\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        int ended = 0;
        ProcessRestarter restarter(program, [&] { ++ended; });
        restarter.restart();

        QCOMPARE(ended, 1);
        QTRY_VERIFY(QFile::exists(marker));
        QFile started(marker);
        QVERIFY(started.open(QIODevice::ReadOnly));
        QCOMPARE(started.readAll().trimmed(), "0");
    }

    void aFailedStartIsReportedAndThisOneGoesOn() {
        int ended = 0;
        ProcessRestarter restarter(QStringLiteral("/nonexistent/chatdesk"), [&] { ++ended; });
        QString printed;
        {
            StdoutCapture capture;
            restarter.restart();
            printed = capture.text();
        }
        QCOMPARE(ended, 0);
        QVERIFY2(printed.startsWith("Restart failed: ") && printed.endsWith('\n'),
                 qPrintable(printed));
        QCOMPARE(printed.count('\n'), 1);
    }
};

QTEST_GUILESS_MAIN(TestRestarter)
#include "tst_restarter.moc"
