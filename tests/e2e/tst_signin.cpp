#include "support/DevServer.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Signs in as a guest with the keyboard, chats, watches the message come back and opens every
// kind of media page, hostile media included, all in the real program on a virtual display
// against the local chat site.
class TestSignIn : public QObject {
    Q_OBJECT

    DevServer _server;
    QProcess _client;
    QTemporaryDir _home;
    QByteArray _output;
    QString _window;

    static bool xdotool(const QStringList &args) {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), args);
        return tool.waitForFinished(20000) && tool.exitCode() == 0;
    }

    // The window as the X server has it now: the first web view gives the window a new native
    // window, able to draw with OpenGL.
    QString findWindow() {
        QProcess search;
        search.start("xdotool", {"search", "--onlyvisible", "--class", "chatdesk"});
        if (search.waitForFinished(20000) && search.exitCode() == 0)
            _window = QString::fromLatin1(search.readAllStandardOutput()).split('\n').first();
        return _window;
    }

    // Whether the window has the keyboard, as the X server says.
    bool hasKeyboard() {
        QProcess focus;
        focus.start(QStringLiteral("xdotool"), {"getwindowfocus"});
        return focus.waitForFinished(20000) && focus.exitCode() == 0 &&
               QString::fromLatin1(focus.readAllStandardOutput()).trimmed() == findWindow();
    }

    // What the window shows now, as the X server has it.
    QImage shot() {
        findWindow();
        QProcess import;
        import.start(QStringLiteral("import"), {"-window", _window, "png:-"});
        if (!import.waitForFinished(20000) || import.exitCode() != 0)
            return {};
        return QImage::fromData(import.readAllStandardOutput(), "PNG");
    }

    // The share of pixels that differ between two pictures of the same size.
    static double difference(const QImage &a, const QImage &b) {
        if (a.isNull() || a.size() != b.size())
            return 1.0;
        qint64 differing = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x)
                differing += a.pixel(x, y) != b.pixel(x, y);
        }
        return double(differing) / (qint64(a.width()) * a.height());
    }

    // How many colours a picture holds: some hundred on a page without the clip's frames,
    // thousands where the test clip's colour bars and gradients are drawn.
    static int colours(const QImage &picture) {
        QSet<QRgb> seen;
        for (int y = 0; y < picture.height(); y += 2) {
            for (int x = 0; x < picture.width(); x += 2)
                seen.insert(picture.pixel(x, y));
        }
        return int(seen.size());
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
        // Chromium's sandbox, in the YouTube page's web engine, cannot start as root.
        if (::geteuid() == 0)
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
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
        QVERIFY(xdotool({"mousemove", "--window", findWindow(), "5", "5", "click", "1"}));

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

    // Messages arriving one by one move what the pane drew and paint only what they uncover:
    // the window then shows what it shows once drawn anew at the same size.
    void streamShowsAsDrawnAnew() {
        const QJsonObject streamed = _server.control({{"cmd", "flood"},
                                                      {"to", "visitor"},
                                                      {"count", 300},
                                                      {"chanid", "main"},
                                                      {"intervalMs", 2},
                                                      {"msg", "streamed message {i}"}});
        QVERIFY(streamed.value("ok").toBool());
        QImage moved;
        QTRY_VERIFY_WITH_TIMEOUT(!(moved = shot()).isNull() && difference(moved, shot()) < 0.001,
                                 10000);
        // One pixel wider and back paints the whole window again.
        const QString width = QString::number(moved.width());
        const QString height = QString::number(moved.height());
        const QString wider = QString::number(moved.width() + 1);
        QVERIFY(xdotool({"windowsize", "--sync", findWindow(), wider, height}));
        QTRY_COMPARE_WITH_TIMEOUT(shot().width(), moved.width() + 1, 10000);
        QVERIFY(xdotool({"windowsize", "--sync", findWindow(), width, height}));
        QTRY_COMPARE_WITH_TIMEOUT(shot().size(), moved.size(), 10000);
        // The text cursor, some 20 pixels, may blink between the two.
        QTRY_VERIFY_WITH_TIMEOUT(difference(moved, shot()) < 0.00005, 10000);
        QCOMPARE(_client.state(), QProcess::Running);
    }

    // Each kind of media entry, and media meant to hurt, posted by someone: a click on its icon
    // opens its page, and Esc brings the chat back as it was, at once, the program alive. A video
    // clip plays on the screen, each time, whether or not a sound server is there to hear it;
    // YouTube's player is there.
    void openEachMediaPageAndComeBack_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shows");
        const QString site = _server.url().toString();
        const QString clip = "[video]" + site + "/media/clip.mp4[/video]";
        QTest::newRow("picture") << "[pic]" + site + "/media/picture.png[/pic]" << QString();
        QTest::newRow("audio clip") << "[audio]" + site + "/media/tone.mp3[/audio]" << QString();
        QTest::newRow("video clip") << clip << "frames";
        QTest::newRow("video clip again") << clip << "frames";
        QTest::newRow("video clip a third time") << clip << "frames";
        QTest::newRow("youtube video") << "[youtube]M7lc1UVf-VE[/youtube]"
                                       << "player";
        QTest::newRow("huge picture") << "[pic]" + site + "/hostile/huge.png[/pic]" << QString();
        QTest::newRow("huge gif screen")
            << "[pic]" + site + "/hostile/screen.gif[/pic]" << QString();
        QTest::newRow("svg entity bomb") << "[pic]" + site + "/hostile/bomb.svg[/pic]" << QString();
        QTest::newRow("huge picture as a video")
            << "[video]" + site + "/hostile/huge.png[/video]" << QString();
        QTest::newRow("endless video")
            << "[video]" + site + "/hostile/endless[/video]" << QString();
        QTest::newRow("silent audio") << "[audio]" + site + "/hostile/silent[/audio]" << QString();
        QTest::newRow("stalled video")
            << "[video]" + site + "/hostile/stalled.mp4[/video]" << QString();
        QTest::newRow("pipeline as a video")
            << "[video]gst-pipeline: videotestsrc ! ximagesink[/video]" << QString();
        QTest::newRow("file as audio") << "[audio]file:///dev/zero[/audio]" << QString();
        QTest::newRow("markup as youtube") << "[youtube]\"><img src=x>[/youtube]" << QString();
    }
    void openEachMediaPageAndComeBack() {
        QFETCH(QString, message);
        QFETCH(QString, shows);
#ifdef __SANITIZE_ADDRESS__
        // Qt WebEngine, loaded with the first YouTube page, starts so slowly in an instrumented
        // program that the chat server takes the client for gone and it signs in anew: the chat
        // comes back, not as it was. The accessibility test still opens the page in this build.
        if (message.startsWith(QLatin1String("[youtube]M7lc")))
            QSKIP("Qt WebEngine starts too slowly under the address sanitizer");
#endif
        const int before = linesSaying("reloading content");
        _server.control({{"cmd", "clear-youtube-reports"}});
        const QJsonObject entry{
            {"chanid", "main"},
            {"msg", message},
            {"time", "10:00"},
            {"user", QJsonObject{{"uid", "u-ann"}, {"nickname", "ann"}, {"avatar", ""}}}};
        _server.control(
            {{"cmd", "emit"}, {"to", "visitor"}, {"event", "clientsMsgs"}, {"payload", entry}});
        QTRY_VERIFY_WITH_TIMEOUT(linesSaying("reloading content") > before, 10000);
        // Nothing else arrives meanwhile on the quiet site: the window settles.
        QImage chat;
        QTRY_VERIFY_WITH_TIMEOUT(!(chat = shot()).isNull() && difference(chat, shot()) < 0.001,
                                 10000);

        // The newest entry lies at the bottom of the pane, right of the 300 px user list, above
        // the 80 px input area; its icon follows the avatar column.
        const int iconX = 300 + 16 + 45 + 16 + 30;
        const int iconY = chat.height() - 80 - 42;
        QVERIFY(xdotool({"mousemove", "--window", findWindow(), QString::number(iconX),
                         QString::number(iconY), "click", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(difference(chat, shot()) > 0.2, 10000);
        QCOMPARE(_client.state(), QProcess::Running);

        // A page that makes the window anew (the first web view) takes the keyboard back.
        QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(), 10000);
        if (shows == QLatin1String("frames")) {
            const int still = colours(shot());
            QVERIFY(xdotool({"key", "space"}));
            QTRY_VERIFY_WITH_TIMEOUT(colours(shot()) > still + 1000, 10000);
        } else if (shows == QLatin1String("player")) {
            const QJsonArray reports =
                _server
                    .control({{"cmd", "wait-youtube-report"}, {"count", 1}, {"timeoutMs", 30000}})
                    .value("reports")
                    .toArray();
            QCOMPARE(reports.size(), 1);
            QCOMPARE(reports.first().toObject().value("videoId"), "M7lc1UVf-VE");
        }
        QVERIFY(xdotool({"key", "Escape"}));
        QTRY_VERIFY_WITH_TIMEOUT(difference(chat, shot()) < 0.01, 10000);
        QCOMPARE(_client.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestSignIn)
#include "tst_signin.moc"
