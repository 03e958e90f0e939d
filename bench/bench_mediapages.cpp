// Memory of the whole program across media pages: the main window, signed in and shown (on the
// offscreen platform unless a display is given), opens the page of each media entry a resident
// posts, ordinary and hostile, and closes it again, round after round. Each page stays open for
// a second, as a person looks at it. Measured: the resident memory once one ordinary page of each
// kind has been opened and closed (its modules are loaded by then), and after each round; what a
// round leaves behind should not add up. Also the longest a page took to close, its players
// released: the window is frozen meanwhile.
#include "bench/ProcessStatus.h"
#include "core/AppConfig.h"
#include "platform/FreedMemory.h"
#include "session/SharedState.h"
#include "support/DevServer.h"
#include "support/SignedInWindow.h"
#include "ui/content/ContentPane.h"
#include "ui/widgets/Navigator.h"
#include "ui/window/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace chatdesk;

namespace {

constexpr int rounds = 3;
constexpr int lookAtPageMs = 1000;

int fail(const char *what) {
    std::fprintf(stderr, "%s\n", what);
    return 1;
}

double rssMiB() {
    return double(processStatusKiB("VmRSS")) / 1024.0;
}

QStringList ordinaryMedia(const QString &site) {
    return {
        "[pic]" + site + "/media/picture.png[/pic]",
        "[audio]" + site + "/media/tone.mp3[/audio]",
        "[video]" + site + "/media/clip.mp4[/video]",
        QStringLiteral("[youtube]M7lc1UVf-VE[/youtube]"),
    };
}

QStringList hostileMedia(const QString &site) {
    return {
        "[pic]" + site + "/hostile/huge.png[/pic]",
        "[pic]" + site + "/hostile/screen.gif[/pic]",
        "[pic]" + site + "/hostile/bomb.svg[/pic]",
        "[pic]" + site + "/hostile/endless[/pic]",
        "[pic]" + site + "/hostile/silent[/pic]",
        "[video]" + site + "/hostile/huge.png[/video]",
        "[video]" + site + "/hostile/endless[/video]",
        "[video]" + site + "/hostile/silent[/video]",
        "[video]" + site + "/hostile/stalled.mp4[/video]",
        "[audio]" + site + "/hostile/stalled.mp4[/audio]",
        "[audio]" + site + "/hostile/silent[/audio]",
        "[audio]" + site + "/media/picture.png[/audio]",
        QStringLiteral("[video]gst-pipeline: videotestsrc ! ximagesink[/video]"),
        QStringLiteral("[audio]file:///dev/zero[/audio]"),
        QStringLiteral("[youtube]\"><img src=x>[/youtube]"),
        QStringLiteral("[youtube]invalidId02[/youtube]"),
        QStringLiteral("[youtube]notEmbed150[/youtube]"),
    };
}

class Bench {
public:
    Bench(DevServer &server, MainWindow &window)
        : _server(server), _window(window), _navigator(window.navigator()) {}

    // Posts the entry, opens its page from the message pane, looks at it, and goes back. Says
    // what went wrong, if anything did.
    const char *openAndClose(const QString &message) {
        auto *pane = _window.findChild<ContentPane *>();
        if (!pane)
            return "no message pane";
        const int before = pane->itemCount();
        const int chatDepth = _navigator.depth();
        const QJsonObject entry{
            {"chanid", "main"},
            {"msg", message},
            {"time", "10:00"},
            {"user", QJsonObject{{"uid", "u-ann"}, {"nickname", "ann"}, {"avatar", ""}}}};
        _server.control(
            {{"cmd", "emit"}, {"to", "native"}, {"event", "clientsMsgs"}, {"payload", entry}});
        if (!QTest::qWaitFor([&] { return pane->itemCount() > before; }, 10000))
            return "the entry did not come";
        pane->activate(0);
        if (!QTest::qWaitFor([&] { return _navigator.depth() > chatDepth; }, 10000))
            return "the page did not open";
        QTest::qWait(lookAtPageMs);
        QElapsedTimer closing;
        closing.start();
        _navigator.back();
        if (_navigator.depth() != chatDepth)
            return "the page did not close";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (closing.nsecsElapsed() > _longestClose) {
            _longestClose = closing.nsecsElapsed();
            _slowestToClose = message;
        }
        return nullptr;
    }

    void reportLongestClose() const {
        std::printf("longest close of a page: %.1f ms (%s)\n", double(_longestClose) / 1e6,
                    qPrintable(_slowestToClose));
    }

private:
    DevServer &_server;
    MainWindow &_window;
    Navigator &_navigator;
    qint64 _longestClose = 0;
    QString _slowestToClose;
};

} // namespace

int main(int argc, char **argv) {
    // As the program does.
    limitAllocatorPools();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Chromium's sandbox, in the YouTube page's web engine, cannot start as root.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QCoreApplication::addLibraryPath(QStringLiteral(CHATDESK_MODULE_FOLDER));
    DevServer server;
    if (!server.start())
        return fail("the local chat site did not start");
    const QString site = server.url().toString();
    MainWindow window(AppConfig(site, site, site + QStringLiteral("/youtube/iframe_api")));
    if (const char *failure = showSignedIn(window, server, QStringLiteral("native")))
        return fail(failure);

    Bench bench(server, window);
    const double signedIn = rssMiB();
    for (const QString &message : ordinaryMedia(site)) {
        if (const char *failure = bench.openAndClose(message))
            return fail(failure);
    }
    QTest::qWait(MainWindow::freedMemoryReleaseDelayMs + lookAtPageMs);
    const double baseline = rssMiB();
    std::printf("resident memory, signed in: %.1f MiB; after one ordinary page of each kind: "
                "%.1f MiB\n",
                signedIn, baseline);
    const QStringList media = ordinaryMedia(site) + hostileMedia(site);
    for (int round = 1; round <= rounds; ++round) {
        for (const QString &message : media) {
            if (const char *failure = bench.openAndClose(message))
                return fail(failure);
        }
        // Back in the chat for a while, as a person reads on.
        QTest::qWait(MainWindow::freedMemoryReleaseDelayMs + lookAtPageMs);
        std::printf("after round %d of %lld pages: %.1f MiB, %.1f MiB above the baseline\n", round,
                    static_cast<long long>(media.size()), rssMiB(), rssMiB() - baseline);
        std::fflush(stdout);
    }
    bench.reportLongestClose();
    std::printf("growth after %d rounds: %.1f MiB (goal: at most 20 MiB)\n", rounds,
                rssMiB() - baseline);
    return 0;
}
