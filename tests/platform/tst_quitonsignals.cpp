#include "platform/QuitOnSignals.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace chatdesk;

class TestQuitOnSignals : public QObject {
    Q_OBJECT
private slots:
    // The event loop ends, and what follows it runs: the process is not ended on the spot.
    void aSignalEndsTheEventLoop_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void aSignalEndsTheEventLoop() {
        QFETCH(int, signal);
        QuitOnSignals quit;
        QTimer::singleShot(0, [signal] { std::raise(signal); });
        QCOMPARE(QCoreApplication::exec(), 0);
    }
};

QTEST_GUILESS_MAIN(TestQuitOnSignals)
#include "tst_quitonsignals.moc"
