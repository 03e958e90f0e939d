// Writes the settings page (for a guest and for a member), the actions on a user as an
// administrator who is also staff sees them, and the chosen user's profile card to PNGs in the
// folder named on the command line. The pictures come from a tiny local server.
#include "platform/UrlLauncher.h"
#include "session/SharedState.h"
#include "support/ImageServer.h"
#include "support/TestConfig.h"
#include "ui/services/ImageCache.h"
#include "ui/settings/ProfileCard.h"
#include "ui/settings/SettingsPage.h"
#include "ui/settings/UserActionList.h"
#include "ui/settings/UserActionsDialog.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/Palette.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace chatdesk;

namespace {

// Refuses every address, so nothing opens outside the program while the pages are drawn.
class NoLauncher : public UrlLauncher {
public:
    bool canLaunch(const QUrl &) override { return false; }
    bool launch(const QUrl &) override { return false; }
};

QByteArray samplePortrait() {
    QImage image(256, 256, QImage::Format_ARGB32);
    QPainter painter(&image);
    // The radius of 180 falls short of the bottom corners, which lie about 202 from the centre;
    // they take the plain end colour.
    QRadialGradient gradient(128, 100, 180);
    gradient.setColorAt(0, QColor(0xFFCC80));
    gradient.setColorAt(1, QColor(0x6A1B9A));
    // A new QImage of this kind holds undefined pixels, so the fill has to cover the whole
    // rectangle before the shapes are drawn.
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3E2723));
    painter.drawEllipse(QPointF(128, 100), 48, 48);
    // The shoulders reach from y = 170 to 350, so the image edge cuts them off at 256. The head
    // ends at 148, which leaves a gap of 22 pixels.
    painter.drawEllipse(QPointF(128, 260), 96, 90);
    painter.end();
    return ImageServer::png(image);
}

// The nickname and uid are the same on every call, so the shots show one user whose rank changes.
// Registration goes into the public part, the admin and staff flags into the private one.
void signIn(SignedInUser &user, bool isRegistered, bool admin, bool staff) {
    user.setData(QJsonObject{
        {"public", QJsonObject{{"nickname", "ann"},
                               {"connected", true},
                               {"uid", "u-ann"},
                               {"isreg", isRegistered},
                               {"avatar", ""},
                               {"chanid", "main"},
                               {"channel", "Lobby"}}},
        {"private",
         QJsonObject{{"isAdmin", admin}, {"isamod", false}, {"isaspy", false}, {"isstaff", staff}}},
    });
}

bool save(QWidget &window, const QString &path) {
    const bool saved = window.grab().save(path, "PNG");
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    ImageServer server;
    server.serve(QStringLiteral("/bob-full.png"), {200, "image/png", samplePortrait(), {}, false});
    const QString portrait = server.url(QStringLiteral("/bob-full.png")).toString();

    QTemporaryDir disk;
    ImageCache images(disk.path());
    NoLauncher launcher;
    SharedState shared{unreachableConfig()};

    QWidget window;
    window.resize(360, 690);
    auto *home = new QLabel(QStringLiteral("the chat"));
    home->setAlignment(Qt::AlignCenter);
    // A label does not paint its own background by default; with this set it fills itself with the
    // palette's Window colour, chosen below.
    home->setAutoFillBackground(true);
    QPalette homeColors = home->palette();
    homeColors.setColor(QPalette::Window, QColor::fromRgba(Palette::page));
    home->setPalette(homeColors);
    auto *navigator = new Navigator(home);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(navigator);
    window.show();

    // `ok &= save(...)` always runs the save, so a failed picture does not stop the ones after it.
    bool ok = true;
    signIn(shared.user, false, false, false);
    SettingsPage::push(*navigator, shared, launcher);
    ok &= save(window, folder.filePath(QStringLiteral("settings-guest.png")));
    // Back to the home label, so that the next settings page is not stacked on this one.
    navigator->pop();

    signIn(shared.user, true, false, false);
    // Set before the page is pushed, and left off for the rest of the run.
    shared.notifications.sound = false;
    SettingsPage::push(*navigator, shared, launcher);
    ok &= save(window, folder.filePath(QStringLiteral("settings-member.png")));
    navigator->pop();

    signIn(shared.user, true, true, true);
    const QJsonObject bob{{"uid", "u-bob"},         {"nickname", "bob"},
                          {"fullavatar", portrait}, {"isreg", true},
                          {"is_vip", true},         {"quote", "Out walking the dog, back soon."},
                          {"ip", "203.0.113.7"}};
    UserActionsDialog *actions = UserActionsDialog::open(home, shared, images, bob);
    // The handler and its timers hold references to locals of `main`, which stay alive because
    // `app.exec()` runs until the exit below.
    QObject::connect(&images, &ImageCache::resolved, &app, [&](const QString &) {
        // The short delay lets widgets that react to the same signal repaint before the window is
        // grabbed.
        QTimer::singleShot(100, &app, [&] {
            ok &= save(window, folder.filePath(QStringLiteral("useractions-admin.png")));
            const QList<QPushButton *> rows =
                actions->options()->findChildren<QPushButton *>(QStringLiteral("option"));
            // The last row has to be the one that leads to the profile card, as the next picture
            // is saved under that name. `last()` also needs a list that is not empty.
            rows.last()->click();
            QTimer::singleShot(100, &app, [&] {
                ok &= save(window, folder.filePath(QStringLiteral("profile.png")));
                app.exit(ok ? 0 : 1);
            });
        });
    });
    // The picture is thrown away; the grab is there to make the window paint once, after the
    // handler is connected.
    window.grab();
    // Returns the code given to `app.exit`, so a failed save in any of the four shots ends in 1.
    return app.exec();
}
