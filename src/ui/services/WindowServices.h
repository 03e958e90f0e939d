#pragma once

namespace chatdesk {

class ImageCache;
class Notifier;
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
};

} // namespace chatdesk
