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
class RememberedSignIn;
class SignedInUser;
class ToggleSwitch;
class UrlLauncher;
struct NotificationSwitches;
struct SharedState;

// What the settings page offers of what "Remember me" keeps: "Forget me", and the switches that
// live in the settings store. Without a memory it offers none of them.
struct SettingsKeeping {
    RememberedSignIn *memory = nullptr;
    // The desktop shows a tray icon: the window may keep running there.
    bool tray = false;
    // The chat logs, which "Forget me" removes.
    QString logFolder = {};
};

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
                 QWidget *parent = nullptr, SettingsKeeping keeping = {});

    // Shows a new page above the current screen, under its centred "Settings" title bar.
    static SettingsPage *push(Navigator &navigator, SharedState &shared, UrlLauncher &launcher,
                              Notifier *notifier = nullptr, SettingsKeeping keeping = {});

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
    // Kept across runs while "Remember me" is on.
    void keep(const QString &key, const QVariant &value);
    QWidget *forgetMeRow();
    // A switch row, and its divider, of a setting held in the settings store, off unless set.
    void addStoredSwitch(QVBoxLayout *column, const QString &name, const QString &key,
                         const QString &title);
    void forgetMe();

    const AppConfig &_config;
    const SignedInUser &_user;
    NotificationSwitches &_switches;
    UrlLauncher &_launcher;
    RememberedSignIn *_memory;
    QString _logFolder;
    SwitchRow _audio;
    SwitchRow _notices;
    SwitchRow _desktopNotices;
    NotificationServiceLine *_serviceLine;
    struct StoredSwitch {
        SwitchRow row;
        QString key;
        QString title;
    };
    QList<StoredSwitch> _storedSwitches;
};

} // namespace chatdesk
