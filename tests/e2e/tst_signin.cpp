#include "DevServer.h"

#include <QDir>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Signs in as a guest with the keyboard, chats, and watches the message come back, all in the
// real program on a virtual display against the local chat site.
class TestSignIn : public QObject {
    Q_OBJECT

    DevServer _server;
    QProcess _client;
    QTemporaryDir _home;
    QByteArray _output;

    static bool xdotool(const QStringList &args) {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), args);
        return tool.waitForFinished(20000) && tool.exitCode() == 0;
    }

    int linesSaying(const QByteArray &line) {
        _output += _client.readAllStandardOutput();
        return int(_output.split('\n').count(line));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "runs under xvfb-run");
        QVERIFY2(_server.start(CHATDESK_E2E_PORT), "port of the end-to-end chat site is free");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), _home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), _home.path());
        _client.setProcessEnvironment(env);
        _client.setProcessChannelMode(QProcess::SeparateChannels);
        _client.start(QStringLiteral(CHATDESK_E2E_BINARY));
        QVERIFY(_client.waitForStarted());
    }

    void cleanupTestCase() {
        _client.kill();
        _client.waitForFinished();
    }

    void signInAsGuestAndChat() {
        // The window is there and takes the keyboard once clicked, as after a person's click.
        QVERIFY(xdotool({"search", "--sync", "--onlyvisible", "--class", "chatdesk"}));
        QProcess search;
        search.start("xdotool", {"search", "--onlyvisible", "--class", "chatdesk"});
        QVERIFY(search.waitForFinished());
        const QString window =
            QString::fromLatin1(search.readAllStandardOutput()).split('\n').first();
        QVERIFY(xdotool({"mousemove", "--window", window, "5", "5", "click", "1"}));

        // Nickname, then the guest box (past the password field), back to the nickname, Enter.
        QVERIFY(xdotool({"type", "--delay", "50", "visitor"}));
        QVERIFY(xdotool({"key", "--delay", "200", "Tab", "Tab", "space", "shift+Tab", "Return"}));
        QVERIFY2(_server.waitConnected("visitor"), "the client signed in and connected");
        QTRY_VERIFY_WITH_TIMEOUT(linesSaying("reload") == 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(linesSaying("reloading content") > 0, 10000);
        QCOMPARE(linesSaying("Response status: 200"), 1);

        // The chat opens with the keyboard in the input bar.
        const int before = linesSaying("reloading content");
        QVERIFY(xdotool({"type", "--delay", "50", "hello from the desktop"}));
        QVERIFY(xdotool({"key", "Return"}));
        const QJsonArray sent = _server.waitReceived("visitor", "message");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().toObject().value("msg"), "hello from the desktop");
        QCOMPARE(sent.first().toObject().value("chanid"), "main");
        // The server hands the message back, and the content pane takes it in.
        QTRY_VERIFY_WITH_TIMEOUT(linesSaying("reloading content") > before, 10000);
        QCOMPARE(_client.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestSignIn)
#include "tst_signin.moc"
