#pragma once

namespace chatdesk {

class ImageCache;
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
};

} // namespace chatdesk
