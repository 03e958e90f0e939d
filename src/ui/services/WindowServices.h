#pragma once

#include <QString>

#include <functional>

namespace chatdesk {

class ImageCache;
class Notifier;
class RememberedSignIn;
class Restarter;
class SnackbarHost;
class UrlLauncher;
class WakeLock;

// The window's platform pieces that the chat screen and its panes use.
struct ChatServices {
    ImageCache &images;
    UrlLauncher &launcher;
    SnackbarHost &snackbars;
    WakeLock &wakeLock;
    Restarter &restarter;
    // What the settings page asks whether the desktop shows notifications.
    Notifier *notifier = nullptr;
    // Signs the remembered user in again and gives the new token (null when refused); false when
    // no one is remembered. Unset, an expired session shows its notice at once.
    std::function<bool(std::function<void(const QString &token)>)> signInAgain = {};
    // What "Remember me" keeps, for the settings page; none in a chat that keeps nothing.
    RememberedSignIn *memory = nullptr;
    // Whether the desktop shows a tray icon, which the settings page then offers to keep running.
    bool trayAvailable = false;
    // Where the chat logs are, which "Forget me" removes.
    QString logFolder = {};
};

} // namespace chatdesk
