// Fills a pool with sample entries of every kind and writes the content pane, as it would show
// them, to the PNG named on the command line. Avatars come from a tiny local server: one loads,
// one is refused (the default picture shows), one never answers (the progress ring shows). With
// --keyboard, the pane has the keyboard and an entry selected, as after a few presses of Up.
#include "platform/DesktopUrlLauncher.h"
#include "session/SharedState.h"
#include "support/ImageServer.h"
#include "support/TestConfig.h"
#include "ui/content/ContentPane.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/SnackbarHost.h"

#include <QApplication>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace chatdesk;

namespace {

// Draws a 128 by 128 picture with a diagonal gradient and returns it as PNG bytes. The painter is
// ended before the image is encoded, so nothing is still drawing on it.
QByteArray samplePicture() {
    QImage image(128, 128, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 128, 128);
    gradient.setColorAt(0, QColor(0xFF8F00));
    gradient.setColorAt(1, QColor(0x6A1B9A));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    return ImageServer::png(image);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // The count is tested first, so argv[2] is read only when it is there. Three arguments with
    // another last word leave this false and end in the usage message with code 2.
    const bool keyboard = argc == 3 && QByteArray(argv[2]) == "--keyboard";
    if (argc != 2 && !keyboard) {
        std::fprintf(stderr, "usage: %s <out.png> [--keyboard]\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);

    ImageServer server;
    server.serve(QStringLiteral("/ok.png"), {200, "image/png", samplePicture(), {}, false});
    server.serve(QStringLiteral("/slow.png"), {200, "image/png", QByteArray(), 1000, true});
    const QString ok = server.url(QStringLiteral("/ok.png")).toString();
    // No answer is registered for this path, which makes it the refused avatar.
    const QString missing = server.url(QStringLiteral("/missing.png")).toString();
    const QString slow = server.url(QStringLiteral("/slow.png")).toString();

    // The pool is filled by hand below, so the pane has its entries without a chat server to
    // reach.
    SharedState shared{unreachableConfig()};
    // The nickname matters to the picture: the message to "Ann" further down is highlighted
    // because it names this user, although the case differs.
    shared.user.setData(QJsonObject{
        {"public", QJsonObject{{"nickname", "ann"},
                               {"connected", true},
                               {"uid", "u-ann"},
                               {"isreg", true},
                               {"avatar", ok},
                               {"chanid", "lobby"},
                               {"channel", "ZEB"}}},
        {"private",
         QJsonObject{{"isAdmin", false}, {"isamod", false}, {"isaspy", false}, {"isstaff", false}}},
    });
    MessagePool &pool = shared.pool;
    // The room is made before its entries, which are added under its id "lobby", not its title
    // "Lobby".
    pool.createRoom(QStringLiteral("Lobby"), QStringLiteral("lobby"));
    const QString room = QStringLiteral("lobby");
    pool.addEntry(room, ServerNotice(QStringLiteral("bob"), QStringLiteral("join"), ok));
    pool.addEntry(room, TextMessage(ok, QStringLiteral("bob"), QStringLiteral("hello everyone"),
                                    QStringLiteral("10:01"), QString()));
    pool.addEntry(room, TextMessage(missing, QStringLiteral("cy"),
                                    QStringLiteral("red text that is long enough to wrap over more "
                                                   "than one line of the pane"),
                                    QStringLiteral("10:02"), QStringLiteral("red")));
    // The tags are part of the sample: the pane should show them as typed, not as bold text.
    pool.addEntry(room, TextMessage(ok, QStringLiteral("di"), QStringLiteral("<b>not bold</b>"),
                                    QStringLiteral("10:03"), QStringLiteral("purple")));
    // Names the signed-in user: drawn highlighted.
    pool.addEntry(room, TextMessage(ok, QStringLiteral("bob"),
                                    QStringLiteral("Ann, could you have a look at this?"),
                                    QStringLiteral("10:03"), QString()));
    // The one entry with the slow avatar, so the progress ring appears in a single place.
    pool.addEntry(room,
                  TextMessage(slow, QStringLiteral("ed"), QStringLiteral("https://example.com/"),
                              QStringLiteral("10:04"), QStringLiteral("red"), true));
    pool.addEntry(room, PictureEntry(Sender(ok, QStringLiteral("bob")),
                                     QStringLiteral("http://x/p.png"), QStringLiteral("10:05")));
    pool.addEntry(room, AudioClipEntry(Sender(missing, QStringLiteral("cy")),
                                       QStringLiteral("http://x/a.mp3"), QStringLiteral("10:06")));
    pool.addEntry(room, VideoClipEntry(Sender(ok, QStringLiteral("di")),
                                       QStringLiteral("http://x/v.mp4"), QStringLiteral("10:07")));
    pool.addEntry(room, YouTubeEntry(Sender(ok, QStringLiteral("ed")),
                                     QStringLiteral("dQw4w9WgXcQ"), QStringLiteral("10:08")));
    pool.addEntry(room, ServerNotice(QStringLiteral("bob"), QStringLiteral("left"), missing));
    pool.addEntry(room, ServerNotice(QStringLiteral("x"), QStringLiteral("conError"), QString()));

    // A new folder for each run keeps pictures from an earlier run out of the cache, so the
    // avatars really come from the server. It is declared before the cache and so outlives it.
    QTemporaryDir disk;
    ImageCache images(disk.path());
    DesktopUrlLauncher launcher;
    // Declared after the state, the cache and the launcher that the pane works with, so the window
    // is destroyed before them.
    QWidget window;
    SnackbarHost snackbars(&window);
    auto *content = new ContentPane(shared, images, launcher, snackbars, &window);
    // No layout is used, so the pane is given the window's size by hand. This is also the size of
    // the saved picture, at a device pixel ratio of 1; more sample entries may need more height.
    window.resize(440, 1190);
    content->setGeometry(window.rect());
    window.show();
    // Indexes count from the newest entry: the "conError" notice is 0, the "left" notice 1,
    // YouTube 2, video 3, audio 4 and the picture 5. An entry added after the picture shifts the
    // number.
    if (keyboard) {
        window.activateWindow();
        content->setFocus();
        // The picture entry, five up from the newest.
        content->selectIndex(5);
    }

    // Once both answered pictures are in, the slow one still shows its ring.
    int answered = 0;
    // The entries share three avatar addresses, of which two get an answer, hence the 2: the first
    // signal returns early and the second goes on to save. Another address that answers would need
    // a higher number, or the picture is taken too soon.
    QObject::connect(&images, &ImageCache::resolved, &app, [&] {
        if (++answered < 2)
            return;
        // The short wait lets the event loop run, so the pane can take in the last answer before
        // it is grabbed. The exit code tells whether the file was written.
        QTimer::singleShot(100, &app, [&] {
            const bool saved = content->grab().save(out, "PNG");
            app.exit(saved ? 0 : 1);
        });
    });
    // This picture is thrown away. The grab has the pane drawn once before the event loop starts,
    // with the handler above already connected.
    content->grab();
    return app.exec();
}
