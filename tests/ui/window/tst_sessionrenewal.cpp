/*
 * Plays a chat that starts on an expired token against a local server, with and without a
 * remembered guest in the settings file. The test emits the login screen's signal itself, then
 * watches the shared state: either the pool comes online with no expiry notice on the way, or the
 * notice comes and the pool stays offline.
 */
#include "core/AppConfig.h"
#include "platform/FileSettingsStore.h"
#include "support/DevServer.h"
#include "support/TestConfig.h"
#include "ui/login/LoginScreen.h"
#include "ui/window/MainWindow.h"

#include <QTemporaryDir>
#include <QTest>

using namespace chatdesk;

// A chat whose token has expired signs in again by itself, once, when someone is remembered.
class TestSessionRenewal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(_config.isValid());
        // The window keeps its settings where the user's are.
        qputenv("XDG_CONFIG_HOME", _config.path().toUtf8());
        QVERIFY(_server.start());
    }
    // The first row stores a guest sign-in. Left in place, it would make the second row a
    // remembered one as well.
    void cleanup() { QFile::remove(FileSettingsStore::standardPath()); }

    void anExpiredSession_data() {
        QTest::addColumn<bool>("remembered");
        QTest::newRow("remembered: signed in again") << true;
        QTest::newRow("nobody remembered: the notice") << false;
    }
    void anExpiredSession() {
        QFETCH(bool, remembered);
        if (remembered) {
            FileSettingsStore store;
            store.setKeeping(true);
            store.setValue("signIn/nickname", QStringLiteral("visitor"));
            store.setValue("signIn/guest", true);
            // So that the test, not the start, signs in first, with a token that has expired.
            store.setValue("signIn/holdOnce", true);
        }
        MainWindow window(configAt(_server.url()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList notices;
        // Connected before the sign-in, and keeping each notice, so one that is soon replaced by
        // another is still found in the list.
        connect(&window.shared().status, &ChatStatus::changed, this,
                [&] { notices << window.shared().status.notice(); });
        // Stands in for the user's sign-in. With a ttl of 0 the token has no lifetime left when
        // the window gets it.
        emit window.findChild<LoginScreen *>()->signedIn(
            _server.issueToken(QStringLiteral("visitor"), {{"ttl", 0}}));
        const QString expired =
            QStringLiteral("Your session has expired, please press the back button!");
        if (remembered) {
            // Being online comes first: only then is the renewal over, and the list can show that
            // no expiry notice was given during it.
            QTRY_VERIFY_WITH_TIMEOUT(window.shared().pool.online(), 10000);
            QVERIFY(!notices.contains(expired));
            QCOMPARE(window.shared().user.nickname(), "visitor");
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(notices.contains(expired), 10000);
            QVERIFY(!window.shared().pool.online());
        }
    }

private:
    QTemporaryDir _config;
    // Started once in initTestCase() and shared by both rows.
    DevServer _server;
};

QTEST_MAIN(TestSessionRenewal)
#include "tst_sessionrenewal.moc"
