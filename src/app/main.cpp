#include "core/AppConfig.h"
#include "core/Version.h"
#include "platform/BesideGuiThread.h"
#include "platform/FreedMemory.h"
#include "platform/QuitOnSignals.h"
#include "platform/SingleInstance.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/PackagedIcon.h"
#include "ui/widgets/Palette.h"
#include "ui/window/MainWindow.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>

namespace {

const char help[] = "Usage: chatdesk [--help | --version]\n"
                    "\n"
                    "A desktop client for the chat site " CHATDESK_SITE_URL ".\n"
                    "\n"
                    "  --help     show this help and exit\n"
                    "  --version  show the version and exit\n";

} // namespace

int main(int argc, char **argv) {
    chatdesk::limitAllocatorPools();
    // Answered before any window exists, so that they work without a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("chatdesk " CHATDESK_VERSION "\n", stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(help, stdout);
        return 0;
    }
    if (argc > 1) {
        std::fputs(help, stderr);
        return 2;
    }

    // The first font asked for has fontconfig read its configuration and the caches of the
    // installed fonts, tens of files: read meanwhile the application is made, which mostly waits
    // for the display and the session bus.
    std::future<void> fontConfiguration = chatdesk::startBesideGuiThread([] { FcInit(); });
    // Qt sees the program's name alone: none of its own options are taken either.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // The login logo's picture, which is the window's icon as well, decoded beside the look for
    // an earlier start below.
    const QString launcherIcon = QStringLiteral(":/images/ic_launcher.png");
    std::future<QImage> launcherPicture = chatdesk::startBesideGuiThread(
        [launcherIcon] { return chatdesk::packagedPng(launcherIcon); });
    chatdesk::Palette::applyTo(app);
    // The colour emoji font goes after the family the application's font resolves to, which
    // reads the whole font database: resolved beside the making of the window, and given to the
    // application before the window shows, which is when the window is first laid out.
    std::future<QFont> emojiFont =
        chatdesk::startBesideGuiThread([&fontConfiguration, font = QApplication::font()] {
            fontConfiguration.wait();
            return chatdesk::EmojiText::withColorEmoji(font);
        });
    // The name gives the image cache its place among the user's cache folders.
    QApplication::setApplicationName(QStringLiteral("chatdesk"));
    QApplication::setApplicationVersion(QStringLiteral(CHATDESK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(CHATDESK_APP_ID));

    // A second start shows the first window and ends, before it makes a window or signs in.
    chatdesk::SingleInstance instance(
        chatdesk::SingleInstance::standardPath(QStringLiteral(CHATDESK_SITE_URL)));
    if (instance.handOver())
        return 0;
    instance.listen();
    // The window's icon at the size of a task bar's or a title bar's icon: the whole picture
    // would cross to the X server, converted on the way, before the window could show.
    QApplication::setWindowIcon(
        chatdesk::packagedPngIcon(launcherIcon, launcherPicture.get()).pixmap(64, 64));
    chatdesk::MainWindow home(chatdesk::AppConfig(QStringLiteral(CHATDESK_SITE_URL),
                                                  QStringLiteral(CHATDESK_SERVER_URL),
                                                  QStringLiteral(CHATDESK_YOUTUBE_API_URL)));
    home.answerTo(instance);
    chatdesk::QuitOnSignals quitOnSignals;
    QApplication::setFont(emojiFont.get());
    home.show();
    return QApplication::exec();
}
