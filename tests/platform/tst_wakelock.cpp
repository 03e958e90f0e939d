/*
 * Tests ScreenSaverWakeLock over a real D-Bus daemon, with a fake screen saver as the service that
 * grants and ends inhibitions. Each test gets its own bus and service from init(), turns the lock
 * on and off, and waits for signals from both ends because answers arrive through the event loop.
 * The lock's wish (isOn) and the inhibition it really holds (isInhibiting) are checked apart,
 * since they differ while an answer is pending or when no screen saver exists.
 */
#include "platform/ScreenSaverWakeLock.h"
#include "support/FakeScreenSaver.h"
#include "support/SessionBus.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace chatdesk;

namespace {
QStringList platformMessages;
QtMessageHandler previousHandler = nullptr;

// Keeps the messages of one logging category for counting and passes all others to the handler
// that was installed before, so the test's own output is not lost.
void recordPlatformMessages(QtMsgType type, const QMessageLogContext &context,
                            const QString &text) {
    if (QByteArrayView(context.category) == "chatdesk.platform")
        platformMessages << text;
    else
        previousHandler(type, context, text);
}
} // namespace

class TestWakeLock : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _bus = std::make_unique<SessionBus>();
        if (_bus->address().isEmpty())
            QSKIP("dbus-daemon could not be started");
        _service = std::make_unique<FakeScreenSaver>();
        QVERIFY(_service->serve(_bus->connect(serviceConnection())));
    }
    void cleanup() {
        // The service goes before the bus it is connected to.
        _service.reset();
        _bus.reset();
        // Qt keeps D-Bus connections by name and returns the existing one when a name is used
        // again. A new number gives the next test "service1" and "client1" after "service0" and
        // "client0", so it cannot be handed a connection to the bus that has just ended.
        ++_round;
    }

    void inhibitsWhileOnAndReleasesWhenTurnedOff() {
        ScreenSaverWakeLock lock(_bus->connect(clientConnection()));
        QSignalSpy inhibited(_service.get(), &FakeScreenSaver::inhibited);
        QSignalSpy released(_service.get(), &FakeScreenSaver::released);
        QSignalSpy settled(&lock, &ScreenSaverWakeLock::settled);
        QVERIFY(!lock.isOn());

        lock.enable(true);
        QVERIFY(lock.isOn());
        QVERIFY(settled.wait());
        QCOMPARE(inhibited.count(), 1);
        QVERIFY(lock.isInhibiting());
        QCOMPARE(_service->applications, QStringList{"chatdesk"});

        // Every build of the chat screen asks again while the flag is set.
        lock.enable(true);
        lock.enable(true);

        lock.enable(false);
        QVERIFY(!lock.isOn());
        QVERIFY(released.wait());
        // The bus keeps the order of our calls: a second inhibition would have come first.
        QCOMPARE(inhibited.count(), 1);
        // The release must carry the same value as the inhibition, or the screen saver would end
        // another one or none.
        QCOMPARE(released.first().first(), inhibited.first().first());
        QVERIFY(_service->held.isEmpty());
        QVERIFY(!lock.isInhibiting());

        lock.enable(true);
        QVERIFY(settled.wait());
        QCOMPARE(inhibited.count(), 2);
    }

    void turnedOffBeforeTheScreenSaverAnswersReleasesOnTheAnswer() {
        ScreenSaverWakeLock lock(_bus->connect(clientConnection()));
        QSignalSpy released(_service.get(), &FakeScreenSaver::released);
        QSignalSpy settled(&lock, &ScreenSaverWakeLock::settled);

        // Neither call returns to the event loop, so the lock is turned off before the answer can
        // be handled. It has nothing to release yet and must do so once the answer comes.
        lock.enable(true);
        lock.enable(false);
        QVERIFY(!lock.isOn());
        QVERIFY(settled.wait());
        // wait() counts only signals that arrive after it has begun. That works here because the
        // release still has to cross the bus once the lock has settled.
        QVERIFY(released.wait());
        QVERIFY(_service->held.isEmpty());
        QVERIFY(!lock.isInhibiting());
    }

    void offAndOnAgainWhileWaitingKeepsOneInhibition() {
        ScreenSaverWakeLock lock(_bus->connect(clientConnection()));
        QSignalSpy inhibited(_service.get(), &FakeScreenSaver::inhibited);
        QSignalSpy settled(&lock, &ScreenSaverWakeLock::settled);

        lock.enable(true);
        lock.enable(false);
        lock.enable(true);
        QVERIFY(settled.wait());
        QVERIFY(lock.isOn());
        QVERIFY(lock.isInhibiting());
        // The request already under way serves the second turning on: three calls to enable() lead
        // to one inhibition.
        QCOMPARE(inhibited.count(), 1);
        QCOMPARE(_service->held.size(), 1);
    }

    void releasesTheInhibitionWhenDestroyed() {
        auto lock = std::make_unique<ScreenSaverWakeLock>(_bus->connect(clientConnection()));
        QSignalSpy released(_service.get(), &FakeScreenSaver::released);
        QSignalSpy settled(lock.get(), &ScreenSaverWakeLock::settled);
        lock->enable(true);
        QVERIFY(settled.wait());

        lock.reset();
        QVERIFY(released.wait());
        QVERIFY(_service->held.isEmpty());
    }

    // The program makes its lock before its window shows; the bus waits for the lock's first use.
    void reachesTheBusWhenFirstTurnedOn() {
        int reached = 0;
        ScreenSaverWakeLock lock(LazyBus([&] {
            ++reached;
            return _bus->connect(clientConnection());
        }));
        QSignalSpy settled(&lock, &ScreenSaverWakeLock::settled);
        // Turning off a lock that was never on must not open the connection.
        lock.enable(false);
        QCOMPARE(reached, 0);
        lock.enable(true);
        QVERIFY(settled.wait());
        QVERIFY(lock.isInhibiting());
        lock.enable(false);
        lock.enable(true);
        QVERIFY(settled.wait());
        // The second round uses the connection made in the first.
        QCOMPARE(reached, 1);
    }

    void keepsItsOwnStateWithoutAScreenSaver_data() {
        QTest::addColumn<bool>("busConnected");
        QTest::newRow("no session bus") << false;
        QTest::newRow("no screen saver on the bus") << true;
    }
    void keepsItsOwnStateWithoutAScreenSaver() {
        QFETCH(bool, busConnected);
        _service.reset();
        const QDBusConnection bus =
            busConnected ? _bus->connect(clientConnection())
                         : QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"),
                                                         clientConnection());
        QCOMPARE(bus.isConnected(), busConnected);

        platformMessages.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("chatdesk.platform.debug=true"));
        // Filter and handler are in place before the lock is made, so a message from its
        // constructor would be counted too.
        previousHandler = qInstallMessageHandler(recordPlatformMessages);
        ScreenSaverWakeLock lock(bus);
        QSignalSpy settled(&lock, &ScreenSaverWakeLock::settled);
        for (bool on : {true, false, true}) {
            lock.enable(on);
            // An answer, here an error, comes only when a request went out over a working bus.
            // Waiting in the other cases would just run into the timeout.
            if (busConnected && on)
                QVERIFY(settled.wait());
            QCOMPARE(lock.isOn(), on);
            QVERIFY(!lock.isInhibiting());
        }
        qInstallMessageHandler(previousHandler);
        QLoggingCategory::setFilterRules({});

        // The lock is turned on twice but reports the missing screen saver once.
        QCOMPARE(platformMessages.size(), 1);
    }

private:
    QString serviceConnection() const { return QStringLiteral("service%1").arg(_round); }
    QString clientConnection() const { return QStringLiteral("client%1").arg(_round); }

    std::unique_ptr<SessionBus> _bus;
    std::unique_ptr<FakeScreenSaver> _service;
    int _round = 0;
};

QTEST_GUILESS_MAIN(TestWakeLock)
#include "tst_wakelock.moc"
