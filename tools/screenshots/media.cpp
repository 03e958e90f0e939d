// Writes the picture, audio clip, video clip and YouTube pages, against the local chat site's
// media and its YouTube stand-in, as PNGs into the folder named on the command line.
#include "support/DevServer.h"
#include "support/RecordingLauncher.h"
#include "ui/media/AudioClipPage.h"
#include "ui/media/PicturePage.h"
#include "ui/media/PictureView.h"
#include "ui/media/VideoClipPage.h"
#include "ui/media/YouTubePage.h"
#include "ui/players/multimedia/AudioClipPlayer.h"
#include "ui/players/multimedia/VideoClipView.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/SnackbarHost.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <functional>

using namespace chatdesk;

namespace {

// Shows `page` in a window of its own until `ready`, and writes the window to `file`.
bool shoot(MediaPage *page, TitleBar bar, const std::function<bool()> &ready, const QString &file) {
    // The window lives on the stack and the navigator is its child, so both are destroyed on
    // return and every shot starts with a fresh window.
    QWidget window;
    window.resize(800, 560);
    auto *navigator = new Navigator(new QWidget, &window);
    // No layout manages the navigator, so it gets the window's 800 by 560 by hand.
    navigator->resize(window.size());
    page->pushOn(*navigator, std::move(bar));
    window.show();
    // `ready` is called again and again for up to 30 seconds, so it has to cope with a page that
    // has not loaded yet. On a timeout no file is written.
    if (!QTest::qWaitForWindowExposed(&window) || !QTest::qWaitFor(ready, 30000))
        return false;
    // Let fades and the first frames settle.
    QTest::qWait(800);
    return window.grab().save(file);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Checked after QApplication is built, because that takes Qt's own options out of `argc`.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Qt looks for its plugins in the library paths, so the folder is added before any page is
    // made.
    QCoreApplication::addLibraryPath(QStringLiteral(CHATDESK_MODULE_FOLDER));
    DevServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the local chat site did not start\n");
        return 1;
    }
    const QString media = server.url().toString() + QStringLiteral("/media/");
    // Declared before the cache that uses its path, so the folder is removed only after the cache
    // is gone.
    QTemporaryDir disk;
    ImageCache images(disk.path());
    RecordingLauncher launcher;
    QWidget noticeHost;
    SnackbarHost snackbars(&noticeHost);

    auto *picture = new PicturePage(media + QStringLiteral("picture.png"), images, snackbars);
    TitleBar pictureBar = MediaPage::headerBar(QStringLiteral("Posted by @ann"));
    pictureBar.actions = picture->saveControl();
    const bool pictureShot = shoot(
        picture, pictureBar,
        [picture] { return picture->view()->look() == PictureView::Look::Picture; },
        out.filePath(QStringLiteral("media-picture.png")));

    auto *audio = new AudioClipPage(media + QStringLiteral("tone.mp3"));
    const bool audioShot = shoot(
        audio, MediaPage::headerBar(QStringLiteral("Audio CLip by @ann")),
        [audio] {
            return qobject_cast<AudioClipPlayer *>(audio->player())->player().duration() > 0;
        },
        out.filePath(QStringLiteral("media-audio.png")));

    auto *video = new VideoClipPage(media + QStringLiteral("clip.mp4"));
    const bool videoShot = shoot(
        video, MediaPage::headerBar(QStringLiteral("Video clip by @ann")),
        [video] {
            auto *view = qobject_cast<VideoClipView *>(video->view());
            // A ratio of exactly 1.0 counts as not known yet. The clip must therefore not be
            // square, or the wait would run out; a 16:9 clip gives about 1.78 and passes.
            if (view->aspectRatio() == 1.0)
                return false;
            // The seek to one second happens once, since returning true ends the wait. The pause
            // in `shoot` then gives that frame time to appear.
            view->player().setPosition(1000);
            return true;
        },
        out.filePath(QStringLiteral("media-video.png")));

    auto *youTube =
        new YouTubePage(QStringLiteral("dQw4w9WgXcQ"), launcher,
                        server.url().toString() + QStringLiteral("/youtube/iframe_api"));
    TitleBar youTubeBar;
    youTubeBar.title = QStringLiteral("Posted by @ann");
    const bool youTubeShot = shoot(
        youTube, youTubeBar, [youTube] { return youTube->state() == YouTubePage::State::Ready; },
        out.filePath(QStringLiteral("media-youtube.png")));

    // Each result is kept until here, so one failed shot does not stop the later ones but still
    // makes the exit code 1.
    return pictureShot && audioShot && videoShot && youTubeShot ? 0 : 1;
}
