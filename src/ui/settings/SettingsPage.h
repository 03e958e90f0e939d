#pragma once

#include "ui/widgets/Palette.h"

#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace chatdesk {

class AppConfig;
class Navigator;
class NotificationServiceLine;
class Notifier;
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

    // `notifier` says whether the desktop shows notifications at all; none: not known.
    SettingsPage(SharedState &shared, UrlLauncher &launcher, Notifier *notifier = nullptr,
                 QWidget *parent = nullptr);

    // Shows a new page above the current screen, under its centred "Settings" title bar.
    static SettingsPage *push(Navigator &navigator, SharedState &shared, UrlLauncher &launcher,
                              Notifier *notifier = nullptr);

    // The site's page where the member `nickname` changes their picture; none for a nickname
    // that would name another page of the site.
    std::optional<QUrl> profilePictureUrl(const QString &nickname) const;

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

    const AppConfig &_config;
    const SignedInUser &_user;
    NotificationSwitches &_switches;
    UrlLauncher &_launcher;
    SwitchRow _audio;
    SwitchRow _notices;
    SwitchRow _desktopNotices;
    NotificationServiceLine *_serviceLine;
};

} // namespace chatdesk
