#pragma once

#include "ui/widgets/Palette.h"

#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace chatdesk {

class Navigator;
class RememberedSignIn;
class SignedInUser;
class ToggleSwitch;
class UrlLauncher;
struct NotificationSwitches;
struct SharedState;

// Where the signed-in user turns the sound, the join/leave notices and the desktop notifications
// on and off, reaches the site's page for their picture (members only) and picks the color others
// see their text in. The page keeps nothing: the switches are the shared state's, read again
// after every change.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb activeIconColor = Palette::activeIcon;
    static constexpr QRgb inactiveIconColor = Palette::inactiveIcon;
    static constexpr QRgb linkIconColor = Palette::linkIcon;
    static constexpr QRgb footerColor = Palette::footerText;

    // With `memory`, the page also offers "Forget me".
    SettingsPage(SharedState &shared, UrlLauncher &launcher, QWidget *parent = nullptr,
                 RememberedSignIn *memory = nullptr);

    // Shows a new page above the current screen, under its centred "Settings" title bar.
    static SettingsPage *push(Navigator &navigator, SharedState &shared, UrlLauncher &launcher,
                              RememberedSignIn *memory = nullptr);

    // The site's page where the member `nickname` changes their picture; none for a nickname
    // that would name another page of the site.
    static std::optional<QUrl> profilePictureUrl(const QString &nickname);

private:
    struct SwitchRow {
        QLabel *icon;
        QLabel *title;
        ToggleSwitch *toggle;
        QPushButton *tile = nullptr;
    };

    SwitchRow addSwitchRow(QVBoxLayout *column, const QString &name);
    QWidget *profilePictureRow();
    QWidget *getAppVersion();
    void rebuild();
    void openProfilePicturePage();
    // Kept across runs while "Remember me" is on.
    void keep(const QString &key, const QVariant &value);
    QWidget *forgetMeRow();
    void forgetMe();

    const SignedInUser &_user;
    NotificationSwitches &_switches;
    UrlLauncher &_launcher;
    RememberedSignIn *_memory;
    SwitchRow _audio;
    SwitchRow _notices;
    SwitchRow _desktopNotices;
};

} // namespace chatdesk
