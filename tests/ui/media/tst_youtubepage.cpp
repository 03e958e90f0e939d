/*
 * Follows the text of a YouTube entry to a ready player or an error panel. A page first looks for
 * a video id in the text, then loads the player, which runs against the local site's player API
 * and reports what it was given; the page ends up Ready or Failed. open() does not wait for that:
 * failures decided up front are read at once, the others awaited for up to 30 s. Links out of the
 * player are recorded by _launcher. init() and cleanup() keep one row's reports and launches from
 * the next.
 */
#include "support/DevServer.h"
#include "support/RecordingLauncher.h"
#include "ui/media/YouTubeErrorPanel.h"
#include "ui/media/YouTubePage.h"
#include "ui/media/YouTubeVideoId.h"
#include "ui/players/youtube/YouTubePlayerView.h"
#include "ui/players/youtube/YouTubeWebPage.h"

#include <QCoreApplication>
#include <QLabel>
#include <QOpenGLContext>
#include <QPushButton>
#include <QTest>
#include <QWebEngineProfile>

#include <memory>

#include <unistd.h>

using namespace chatdesk;

namespace {

// The web page inside the player that the page loaded from its module.
YouTubeWebPage *webPageOf(const YouTubePage &page) {
    // Usable only once a player exists; when the page failed before loading one, player() is null
    // and there is nothing to cast.
    return qobject_cast<YouTubePlayerView *>(page.player())->playerPage();
}

} // namespace

// The YouTube page against the local site's stand-in for YouTube's IFrame player API.
class TestYouTubePage : public QObject {
    Q_OBJECT

    DevServer _server;
    RecordingLauncher _launcher;
    std::unique_ptr<YouTubePage> _page;

    QString apiUrl() { return _server.url().toString() + "/youtube/iframe_api"; }

    // Returns without waiting for the player; the page stays owned by _page. The api address is a
    // parameter so that a test can name one that does not answer.
    YouTubePage *open(const QString &text, const QString &api) {
        _page = std::make_unique<YouTubePage>(text, _launcher, api);
        _page->resize(640, 480);
        _page->show();
        return _page.get();
    }
    // The server is asked to wait until one report has come in or 20 s have passed. Without a
    // report the result is an empty object, so the caller's comparisons fail instead of reading
    // from an empty list.
    QJsonObject waitForReport() {
        const QJsonArray reports =
            _server.control({{"cmd", "wait-youtube-report"}, {"count", 1}, {"timeoutMs", 20000}})
                .value("reports")
                .toArray();
        return reports.isEmpty() ? QJsonObject() : reports.last().toObject();
    }
    QString errorText(const char *name) {
        return _page->errorPanel()->findChild<QLabel *>(name)->text();
    }

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::addLibraryPath(QStringLiteral(CHATDESK_MODULE_FOLDER));
        QVERIFY(_server.start());
    }
    // Runs before each data row. A report left from the row before would otherwise satisfy the
    // wait at once.
    void init() { _server.control({{"cmd", "clear-youtube-reports"}}); }
    void cleanup() {
        // The page goes first, as it was given _launcher; then the recorded launches are emptied.
        _page.reset();
        _launcher = {};
    }

    // An id is exactly 11 letters, digits, hyphens or underscores, alone or at its place in a
    // YouTube address. An empty second column means that no id may be found.
    void theEntryTextYieldsAnIdOrNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::newRow("bare id") << "dQw4w9WgXcQ"
                                 << "dQw4w9WgXcQ";
        QTest::newRow("spaces around") << " dQw4w9WgXcQ\n"
                                       << "dQw4w9WgXcQ";
        QTest::newRow("watch") << "https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=42"
                               << "dQw4w9WgXcQ";
        QTest::newRow("no scheme") << "youtube.com/watch?v=dQw4w9WgXcQ"
                                   << "dQw4w9WgXcQ";
        QTest::newRow("short") << "https://youtu.be/dQw4w9WgXcQ"
                               << "dQw4w9WgXcQ";
        QTest::newRow("embed") << "https://www.youtube.com/embed/dQw4w9WgXcQ"
                               << "dQw4w9WgXcQ";
        QTest::newRow("shorts") << "https://m.youtube.com/shorts/a_b-c_d-e_f"
                                << "a_b-c_d-e_f";
        // Too long is refused, not cut: the first 11 characters would make a valid id.
        QTest::newRow("12 characters") << "dQw4w9WgXcQQ"
                                       << "";
        QTest::newRow("10 characters") << "dQw4w9WgXc"
                                       << "";
        // Eleven characters with the quote counted, so the length alone would let it through.
        QTest::newRow("quote") << "dQw4w9\"gXcQ"
                               << "";
        QTest::newRow("angle brackets") << "<script>x</script>"
                                        << "";
        QTest::newRow("dots") << "../../../a"
                              << "";
        // Resolving the dots would turn this into a proper watch address; it is refused all the
        // same.
        QTest::newRow("path dots") << "https://www.youtube.com/embed/../watch?v=dQw4w9WgXcQ"
                                   << "";
        QTest::newRow("other host") << "https://evil.example/watch?v=dQw4w9WgXcQ"
                                    << "";
        // Begins like YouTube's host but belongs to another domain, so the host must be compared
        // as a whole.
        QTest::newRow("look-alike host")
            << "https://www.youtube.com.evil.example/watch?v=dQw4w9WgXcQ"
            << "";
        QTest::newRow("id with quote in address") << "https://youtu.be/dQw4w9'gXcQ"
                                                  << "";
        QTest::newRow("script address") << "javascript:alert(1)//dQw4w9WgXcQ"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void theEntryTextYieldsAnIdOrNothing() {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QCOMPARE(YouTubeVideoId::fromText(text).value_or(QString()), id);
    }

    // Only YouTube's embedded player, over https, loads inside the view.
    void whatMayLoadInThePlayer_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("embed") << "https://www.youtube.com/embed/dQw4w9WgXcQ" << true;
        QTest::newRow("no cookie") << "https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ" << true;
        // This row fails by its scheme alone, the next by its path and "embed path elsewhere" by
        // its host, so each part has to be checked.
        QTest::newRow("embed over http") << "http://www.youtube.com/embed/dQw4w9WgXcQ" << false;
        QTest::newRow("watch page") << "https://www.youtube.com/watch?v=dQw4w9WgXcQ" << false;
        QTest::newRow("other https site") << "https://evil.example/" << false;
        QTest::newRow("embed path elsewhere") << "https://evil.example/embed/dQw4w9WgXcQ" << false;
        QTest::newRow("look-alike host")
            << "https://www.youtube.com.evil.example/embed/dQw4w9WgXcQ" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
    }
    void whatMayLoadInThePlayer() {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        // Declared before the page because a QWebEngineProfile has to outlive the pages that use
        // it.
        QWebEngineProfile profile;
        YouTubeWebPage page(&profile, [](const QUrl &) {});
        page.loadPlayerPage(QString(), QUrl(QStringLiteral("https://player.example")));
        QCOMPARE(page.isPlayerFrame(QUrl(url)), allowed);
    }

    void noIdShowsCodeOneWithoutLoadingAnything() {
        const QString hostile = "\"><img src=x onerror=alert(1)>";
        YouTubePage *page = open(hostile, apiUrl());
        // No waiting here: without an id the page has failed by the time open() returns, and no
        // player is made.
        QCOMPARE(page->state(), YouTubePage::State::Failed);
        QVERIFY(page->player() == nullptr);
        QCOMPARE(errorText("youTubeErrorMessage"), "Invalid Video ID = " + hostile);
        QCOMPARE(errorText("youTubeErrorCode"), QStringLiteral("Error Code: 1"));
        // Left to guess the format, a QLabel could take such text for rich text and render its
        // markup; as plain text it shows the characters as they are.
        QCOMPARE(_page->errorPanel()->findChild<QLabel *>("youTubeErrorMessage")->textFormat(),
                 Qt::PlainText);
        // No id, nothing to watch elsewhere either.
        QVERIFY(!page->findChild<QPushButton *>("youTubeWatchElsewhere")->isVisible());
    }

    void thePlayerGetsTheIdAndTheSettings_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("bare id") << "dQw4w9WgXcQ";
        QTest::newRow("address") << "https://youtu.be/dQw4w9WgXcQ";
    }
    void thePlayerGetsTheIdAndTheSettings() {
        QFETCH(QString, text);
        YouTubePage *page = open(text, apiUrl());
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), YouTubePage::State::Ready, 30000);
        const QJsonObject report = waitForReport();
        QCOMPARE(report.value("videoId").toString(), QStringLiteral("dQw4w9WgXcQ"));
        const QJsonObject vars = report.value("playerVars").toObject();
        // Where 0 is expected, a missing setting must not pass for it: toInt() alone gives 0 for
        // an absent value, toInt(-1) gives -1. Where 1 is expected, the plain call already tells
        // the two apart.
        QCOMPARE(vars.value("autoplay").toInt(-1), 0);
        QCOMPARE(vars.value("cc_load_policy").toInt(), 1);
        QCOMPARE(vars.value("cc_lang_pref").toString(), QStringLiteral("en"));
        QCOMPARE(vars.value("start").toInt(-1), 0);
        QCOMPARE(vars.value("controls").toInt(), 1);
        QCOMPARE(vars.value("loop").toInt(-1), 0);
        QCOMPARE(vars.value("mute").toInt(-1), 0);
        QVERIFY(!vars.contains("end"));
        QVERIFY(report.value("hasEvents").toArray().contains("onError"));
    }

    void playerErrorsShowTheirMessage_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // These ids have the 11 characters of a real one, so they pass the id check and reach the
        // player; the local site answers each with the code in its row.
        QTest::newRow("2") << "invalidId02" << 2
                           << "The request contains an invalid parameter value.";
        QTest::newRow("5") << "html5Error5" << 5
                           << "The requested content cannot be played by the player.";
        QTest::newRow("100") << "notFound100" << 100 << "The video requested was not found.";
        QTest::newRow("101") << "notEmbed101" << 101
                             << "Playback on other apps has been disabled by the video owner.";
        QTest::newRow("150") << "notEmbed150" << 150
                             << "Playback on other apps has been disabled by the video owner.";
    }
    void playerErrorsShowTheirMessage() {
        QFETCH(QString, id);
        QFETCH(int, code);
        QFETCH(QString, message);
        YouTubePage *page = open(id, apiUrl());
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), YouTubePage::State::Failed, 30000);
        QCOMPARE(errorText("youTubeErrorMessage"), message);
        QCOMPARE(errorText("youTubeErrorCode"), QStringLiteral("Error Code: %1").arg(code));
    }

    void codesWithoutAnEntryOfTheirOwn() {
        // There are two fallback texts: 105 gets the first, 3 the second. The other argument
        // appears in neither.
        QCOMPARE(YouTubeErrorPanel::messageFor(105, "x"),
                 QStringLiteral("Exact error cannot be determined for this video."));
        QCOMPARE(YouTubeErrorPanel::messageFor(3, "x"), QStringLiteral("Unknown Error"));
    }

    // Out of reach, the video is still offered in the browser, at YouTube's own address.
    void youTubeOutOfReachSaysSo() {
        // Nothing is expected to listen on port 1 of this machine, so the script cannot be
        // fetched. The id is valid, which is why the button to watch elsewhere shows here and not
        // for a text without an id.
        YouTubePage *page = open("dQw4w9WgXcQ", "http://127.0.0.1:1/iframe_api");
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), YouTubePage::State::Failed, 30000);
        QVERIFY(errorText("youTubeErrorMessage").startsWith("YouTube could not be reached"));
        auto *watch = page->findChild<QPushButton *>("youTubeWatchElsewhere");
        QVERIFY(watch && watch->isVisible());
        watch->click();
        QCOMPARE(_launcher.launched,
                 QList<QUrl>{QUrl("https://www.youtube.com/watch?v=dQw4w9WgXcQ")});
    }

    // A web engine that cannot start would end the program at its first page: the page says
    // YouTube is out of reach and never loads the engine.
    void aWebEngineThatCannotStartIsOutOfReach_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("no helper program") << QByteArray("QTWEBENGINEPROCESS_PATH")
                                           << QByteArray("/nonexistent/QtWebEngineProcess");
        // The null value asks for the variable to be removed, which leaves Chromium's sandbox on.
        QTest::newRow("root with the sandbox on")
            << QByteArray("QTWEBENGINE_DISABLE_SANDBOX") << QByteArray();
    }
    void aWebEngineThatCannotStartIsOutOfReach() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        // An ordinary user can run the engine with its sandbox on, so this row would have no
        // failure to show.
        if (variable == "QTWEBENGINE_DISABLE_SANDBOX" && ::getuid() != 0)
            QSKIP("Chromium's sandbox stops only root");
        // qgetenv() gives an empty result both for an unset variable and for one set to nothing;
        // wasSet tells them apart when it is put back.
        const QByteArray before = qgetenv(variable);
        const bool wasSet = qEnvironmentVariableIsSet(variable);
        if (value.isNull())
            qunsetenv(variable);
        else
            qputenv(variable, value);
        // The page decides about the engine inside open(), so the variable needs to be changed
        // only that long.
        YouTubePage *page = open("dQw4w9WgXcQ", apiUrl());
        // Restored before the checks: a failing QCOMPARE leaves the function at once, and later
        // tests would inherit the changed environment.
        if (wasSet)
            qputenv(variable, before);
        else
            qunsetenv(variable);
        QCOMPARE(page->state(), YouTubePage::State::Failed);
        QCOMPARE(page->player(), nullptr);
        QVERIFY(errorText("youTubeErrorMessage").startsWith("YouTube could not be reached"));
    }

    // An X server without GLX: the web view cannot be drawn, and the page says YouTube is out of
    // reach, with its way to the browser, instead of taking the window down. Run on such a
    // display by ui_media/tst_youtubepage_without_opengl.
    void withoutOpenGLYouTubeIsOutOfReach() {
        // The context is tried only on X; if it can be created there, OpenGL is present and the
        // case does not arise.
        if (QGuiApplication::platformName() != QLatin1String("xcb") || QOpenGLContext().create())
            QSKIP("needs an X display without OpenGL");
        YouTubePage *page = open("dQw4w9WgXcQ", apiUrl());
        QCOMPARE(page->state(), YouTubePage::State::Failed);
        QCOMPARE(page->player(), nullptr);
        QVERIFY(errorText("youTubeErrorMessage").startsWith("YouTube could not be reached"));
        // The window is drawn once more, without a view that cannot be.
        QVERIFY(QTest::qWaitForWindowExposed(page));
    }

    void leavingThePlayerGoesToTheBrowser_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected");
        QTest::newRow("watch on YouTube") << "watch-on-youtube"
                                          << "https://www.youtube.com/watch?v=dQw4w9WgXcQ";
        QTest::newRow("new window") << "open-elsewhere"
                                    << "/elsewhere";
    }
    void leavingThePlayerGoesToTheBrowser() {
        QFETCH(QString, link);
        QFETCH(QString, expected);
        // "/elsewhere" is on the local site, whose address is known only while it runs.
        if (expected.startsWith('/'))
            expected = _server.url().toString() + expected;
        YouTubePage *page = open("dQw4w9WgXcQ", apiUrl());
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), YouTubePage::State::Ready, 30000);
        // Kept to show that the link left the player's own page where it was.
        const QUrl before = webPageOf(*page)->url();
        // Returns before the click has taken effect, so the launch is awaited. The list must hold
        // exactly one address: a link opened twice would fail.
        webPageOf(*page)->runJavaScript(
            QStringLiteral("document.getElementById('%1').click()").arg(link));
        QTRY_COMPARE(_launcher.launched, QList<QUrl>{QUrl(expected)});
        QCOMPARE(webPageOf(*page)->url(), before);
        QCOMPARE(page->state(), YouTubePage::State::Ready);
    }
};

QTEST_MAIN(TestYouTubePage)
#include "tst_youtubepage.moc"
