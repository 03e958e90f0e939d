#include "support/DevServer.h"
#include "support/SessionBus.h"

#include <QDir>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

// The real program on desktops that lack a piece: each row takes one away, and the program must
// still sign in, take messages while its window is away (when it would notify), and send one
// once back, without ending.
class TestMissingPieces : public QObject {
    Q_OBJECT

    static bool xdotool(const QStringList &args) {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), args);
        return tool.waitForFinished(20000) && tool.exitCode() == 0;
    }

    static QString window() {
        QProcess search;
        search.start("xdotool", {"search", "--sync", "--onlyvisible", "--class", "chatdesk"});
        if (!search.waitForFinished(20000) || search.exitCode() != 0)
            return {};
        return QString::fromLatin1(search.readAllStandardOutput()).split('\n').first();
    }

    // Where the window lies and how big it is, as the X server has it.
    static QString geometry(const QString &window) {
        QProcess tool;
        tool.start("xdotool", {"getwindowgeometry", "--shell", window});
        if (!tool.waitForFinished(20000) || tool.exitCode() != 0)
            return {};
        return QString::fromLatin1(tool.readAllStandardOutput());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "runs under xvfb-run");
        QVERIFY2(_server.start(CHATDESK_E2E_PORT), "port of the end-to-end chat site is free");
    }

    void signsInChatsAndNotifiesWithoutIt_data() {
        QTest::addColumn<QString>("missing");
        QTest::newRow("no session bus, accessibility asked for") << "session bus";
        QTest::newRow("no notification server") << "notification server";
        QTest::newRow("XDG_RUNTIME_DIR unset") << "runtime dir";
        QTest::newRow("a home folder nothing can be written in") << "home";
        // Chinese, Devanagari and Thai, which DejaVu Sans does not draw, nor anything else there.
        QTest::newRow("no font for the scripts of the messages") << "fonts";
    }
    void signsInChatsAndNotifiesWithoutIt() {
        QFETCH(QString, missing);
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        for (const char *name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            env.remove(QString::fromLatin1(name));
        // Chromium's sandbox, in the YouTube page's web engine, cannot start as root.
        if (::geteuid() == 0)
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        std::unique_ptr<SessionBus> bus;
        if (missing == "session bus") {
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent"));
            env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        } else {
            // A bus of its own, on which nothing answers for notifications.
            bus = std::make_unique<SessionBus>();
            QVERIFY(!bus->address().isEmpty());
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
        }
        if (missing == "runtime dir")
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (missing == "home") {
            // Below a file, so that no folder can be made there, whoever runs the test.
            QFile file(home.filePath(QStringLiteral("file")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            env.insert(QStringLiteral("HOME"), file.fileName() + QStringLiteral("/home"));
        }
        QString text = QStringLiteral("visitor, message {i}");
        if (missing == "fonts") {
            // A fontconfig of one font: DejaVu Sans alone in a folder of its own.
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("fonts")));
            QVERIFY(QFile::link(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                                home.filePath(QStringLiteral("fonts/DejaVuSans.ttf"))));
            QFile config(home.filePath(QStringLiteral("fonts.conf")));
            QVERIFY(config.open(QIODevice::WriteOnly));
            config.write(
                QStringLiteral("<?xml version=\"1.0\"?>\n"
                               "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                               "<fontconfig><dir>%1</dir><cachedir>%2</cachedir>"
                               "</fontconfig>\n")
                    .arg(home.filePath(QStringLiteral("fonts")),
                         home.filePath(QStringLiteral("fontcache")))
                    .toUtf8());
            config.close();
            env.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
            text = QStringLiteral("visitor, 汉字 नमस्ते สวัสดี {i}");
        }
        QProcess client;
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QStringLiteral(CHATDESK_E2E_BINARY));
        QVERIFY(client.waitForStarted());

        QString shown = window();
        QVERIFY(!shown.isEmpty());
        QVERIFY(xdotool({"mousemove", "--window", shown, "5", "5", "click", "1"}));
        // Nickname, then the guest box (past the password field), back to the nickname, Enter.
        QVERIFY(xdotool({"type", "--delay", "50", "visitor"}));
        QVERIFY(xdotool({"key", "--delay", "200", "Tab", "Tab", "space", "shift+Tab", "Return"}));
        QVERIFY2(_server.waitConnected("visitor"), "the client signed in and connected");

        // Away from the window, a message by name and a flood call for notifications.
        const QString laidOut = geometry(shown);
        QVERIFY(!laidOut.isEmpty());
        QVERIFY(xdotool({"windowunmap", "--sync", shown}));
        QVERIFY(_server
                    .control({{"cmd", "flood"},
                              {"to", "visitor"},
                              {"count", 20},
                              {"chanid", "main"},
                              {"intervalMs", 20},
                              {"msg", text}})
                    .value("ok")
                    .toBool());
        QVERIFY(xdotool({"windowmap", "--sync", shown}));
        QVERIFY(xdotool({"windowfocus", "--sync", shown}));
        QVERIFY(xdotool({"type", "--delay", "50", "still here"}));
        QVERIFY(xdotool({"key", "Return"}));
        const QJsonArray sent = _server.waitReceived("visitor", "message");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().toObject().value("msg"), "still here");
        // The messages took no room the window did not have.
        QCOMPARE(geometry(shown), laidOut);
        QCOMPARE(client.state(), QProcess::Running);
        client.kill();
        client.waitForFinished();
        QVERIFY(_server.control({{"cmd", "clear-received"}}).value("ok").toBool());
        QVERIFY(_server.waitConnected("visitor", false));
    }

private:
    DevServer _server;
};

QTEST_GUILESS_MAIN(TestMissingPieces)
#include "tst_missingpieces.moc"
