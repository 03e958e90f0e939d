// Writes the chat screen, signed in to the local chat site in demo mode while its residents
// chat, as the program shows it under a dark desktop palette (qt6ct's "darker"): the palette
// the desktop hands over first, then the program's own on top, as at start-up. Two PNGs go into
// the folder named on the command line: the screen with the program's palette, and without it,
// which shows what a desktop palette does to the fixed colours.
#include "session/SharedState.h"
#include "support/DesktopPalettes.h"
#include "support/DevServer.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingPlatform.h"
#include "support/TestConfig.h"
#include "ui/chat/ChatScreen.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/SnackbarHost.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace chatdesk;

namespace {

// Signs in, waits for some chatter and writes the window to `file`.
bool shoot(DevServer &server, const QString &nickname, const QString &file) {
    SharedState shared(configAt(server.url()));
    QTemporaryDir disk;
    ImageCache images(disk.path());
    RecordingLauncher launcher;
    RecordingWakeLock wakeLock;
    RecordingRestarter restarter;
    QWidget window;
    window.resize(1000, 640);
    auto *navigator = new Navigator(new QWidget, &window);
    navigator->resize(window.size());
    auto *snackbars = new SnackbarHost(&window);
    auto *chat = new ChatScreen(server.issueToken(nickname), shared,
                                {images, launcher, *snackbars, wakeLock, restarter});
    navigator->push(chat, chat->appBar(), chat->leaveGuard());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) ||
        !QTest::qWaitFor([&] { return shared.pool.online(); }, 10000))
        return false;
    // The residents speak every few seconds; a few of their lines and avatars fill the pane.
    QTest::qWait(12000);
    const bool saved = window.grab().save(file);
    shared.session.disconnect();
    return saved;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    DevServer server({QStringLiteral("--mode"), QStringLiteral("demo")});
    if (!server.start()) {
        std::fprintf(stderr, "the local chat site did not start\n");
        return 1;
    }

    QApplication::setPalette(darkDesktopPalette());
    const bool mixed =
        shoot(server, QStringLiteral("ann"), out.filePath(QStringLiteral("chat-dark-mixed.png")));
    QApplication::setPalette(darkDesktopPalette());
    Palette::applyTo(app);
    QApplication::setFont(EmojiText::withColorEmoji(QApplication::font()));
    const bool own =
        shoot(server, QStringLiteral("bea"), out.filePath(QStringLiteral("chat-dark-desktop.png")));
    return mixed && own ? 0 : 1;
}
