/*
 * Checks how a second start of the program finds the first through a local socket and asks it to
 * show itself. The order is handOver() first, and listen() only if that returns false, meaning
 * nobody took the request. The listening side answers from its event loop, so a second start runs
 * in another thread while the test waits.
 */
#include "platform/SingleInstance.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <future>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace chatdesk;

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _runtime = std::make_unique<QTemporaryDir>();
        _path = _runtime->filePath(QStringLiteral("chatdesk-test"));
    }

    // second.get() must come after the wait: it blocks this thread, whose event loop has to answer
    // the second start.
    void aSecondStartHandsOverToTheFirst() {
        SingleInstance first(_path);
        QVERIFY(!first.handOver());
        QVERIFY(first.listen());
        // The user's alone.
        QCOMPARE(QFileInfo(_path).permissions() & 0x0077, QFile::Permissions());
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        // The second start is another process; here a thread, which waits while the first
        // answers from its event loop.
        std::future<bool> second = secondStart();
        QVERIFY(shown.wait());
        QVERIFY(second.get());
        QCOMPARE(shown.size(), 1);
    }

    void aStaleSocketIsTakenOver() {
        // A crashed run's socket: the file is there, nobody listens.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(_path).constData(), sizeof address.sun_path);
        // bind() creates the socket file and close() leaves it there. As listen() is never called
        // on it, connecting is refused.
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
        QVERIFY(QFileInfo::exists(_path));

        SingleInstance next(_path);
        QVERIFY(!next.handOver());
        // A socket cannot be bound to a path that exists, so listen() has to clear the leftover
        // file first.
        QVERIFY(next.listen());
        QSignalSpy shown(&next, &SingleInstance::showRequested);
        std::future<bool> second = secondStart();
        QVERIFY(shown.wait());
        QVERIFY(second.get());
    }

    // Each row strays from the accepted request in its own way. The flood has no line end, so
    // waiting for one would gather data without limit; with "nothing", the first instance must
    // hang up unprompted.
    void onlyTheOneRequestIsActedOn_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("another request") << QByteArray("quit\n");
        QTest::newRow("the request and more") << QByteArray("show yourself please\n");
        QTest::newRow("without its line end") << QByteArray("show yourself");
        QTest::newRow("a flood") << QByteArray(100000, 'x');
        QTest::newRow("nothing") << QByteArray();
    }
    void onlyTheOneRequestIsActedOn() {
        QFETCH(QByteArray, sent);
        SingleInstance first(_path);
        QVERIFY(first.listen());
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        QLocalSocket caller;
        caller.connectToServer(_path);
        // Works within one thread because the system completes the connection before the first
        // instance accepts it.
        QVERIFY(caller.waitForConnected(5000));
        caller.write(sent);
        caller.flush();
        // The first instance hangs up on whatever it does not take.
        QTRY_COMPARE_WITH_TIMEOUT(caller.state(), QLocalSocket::UnconnectedState, 5000);
        QCOMPARE(shown.size(), 0);
    }

    // The first object is still alive here, so it is release() and not the destructor that must
    // free the path.
    void releasedItLetsANewInstanceListen() {
        SingleInstance first(_path);
        QVERIFY(first.listen());
        first.release();
        SingleInstance next(_path);
        QVERIFY(!next.handOver());
        QVERIFY(next.listen());
    }

    // Both calls give false: no other instance was found, and none can find this one, but neither
    // call fails harder than that.
    void withoutARuntimeFolderItRunsAlone() {
        SingleInstance alone(_runtime->filePath(QStringLiteral("missing/chatdesk-test")));
        QVERIFY(!alone.handOver());
        QVERIFY(!alone.listen());
    }

private:
    // std::launch::async starts the thread at once; a deferred call would run only at get(), after
    // the wait for the signal. The path is copied and the SingleInstance made inside the thread
    // that uses it.
    std::future<bool> secondStart() {
        return std::async(std::launch::async,
                          [path = _path] { return SingleInstance(path).handOver(); });
    }

    std::unique_ptr<QTemporaryDir> _runtime;
    QString _path;
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
