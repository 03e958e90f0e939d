// Writes the chat screen while the user writes, signed in to the local chat site in demo mode:
// the chat at 150 % of its text size, as three presses of Ctrl++ make it, the list of nicknames
// that "@" opens, and a misspelt word with its menu of suggestions. Three PNGs go into the folder
// named on the command line.
#include "session/SharedState.h"
#include "support/DevServer.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingPlatform.h"
#include "support/TestConfig.h"
#include "ui/chat/ChatScreen.h"
#include "ui/chat/InputBar.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/SnackbarHost.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace chatdesk;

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
    Palette::applyTo(app);
    QApplication::setFont(EmojiText::withColorEmoji(QApplication::font()));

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
    auto *chat = new ChatScreen(server.issueToken(QStringLiteral("ann")), shared,
                                {images, launcher, *snackbars, wakeLock, restarter});
    navigator->push(chat, chat->appBar(), chat->leaveGuard());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) ||
        !QTest::qWaitFor([&] { return shared.pool.online(); }, 10000))
        return 1;
    // The residents speak every few seconds; a few of their lines fill the pane.
    QTest::qWait(12000);
    auto *bar = chat->findChild<InputBar *>();
    bar->field()->setFocus();
    // Shortcuts go to the active window only.
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return 1;
    QTest::keyClicks(bar->field(), QStringLiteral("larger text"));
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(bar->field(), Qt::Key_Plus, Qt::ControlModifier);
    if (shared.writing.textScale() != 150) {
        std::fprintf(stderr, "the text size is %d %%, not 150 %%\n", shared.writing.textScale());
        return 1;
    }
    QTest::qWait(200);
    const bool larger = window.grab().save(out.filePath(QStringLiteral("chat-150.png")));
    QTest::keyClick(bar->field(), Qt::Key_0, Qt::ControlModifier);
    bar->field()->clear();

    QTest::keyClicks(bar->field(), QStringLiteral("thanks @"));
    QTest::qWait(200);
    const bool completion = window.grab().save(out.filePath(QStringLiteral("chat-completion.png")));

    QTest::keyClick(bar->field(), Qt::Key_Escape);
    bar->field()->clear();
    QTest::keyClicks(bar->field(), QStringLiteral("see you tomorow "));
    if (!QTest::qWaitFor([&] { return !bar->field()->marks().isEmpty(); }, 10000))
        return 1;
    std::unique_ptr<QMenu> menu(bar->contextMenu(10));
    const QPoint at = bar->field()->mapTo(&window, QPoint(qRound(bar->field()->xOf(8)), 0));
    menu->adjustSize();
    // The menu is a window of its own: it is drawn over the window's picture, where it opens.
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    const QPixmap menuPicture = menu->grab();
    painter.drawPixmap(at - QPoint(0, menuPicture.height()), menuPicture);
    painter.end();
    const bool spelling = picture.save(out.filePath(QStringLiteral("chat-spelling.png")));
    shared.session.disconnect();
    return larger && completion && spelling ? 0 : 1;
}
