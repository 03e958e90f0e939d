#include "AppConfig.h"
#include "MainWindow.h"

#include <QApplication>
#include <QIcon>

int main(int, char **argv) {
    // The program takes no command line: Qt sees the program's name alone.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // The name gives the image cache its place among the user's cache folders.
    QApplication::setApplicationName(QStringLiteral("chatdesk"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.2"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/ic_launcher.png")));

    chatdesk::AppConfig setup(QStringLiteral(CHATDESK_SITE_URL),
                              QStringLiteral(CHATDESK_SERVER_URL));
    chatdesk::MainWindow home;
    home.show();
    return QApplication::exec();
}
