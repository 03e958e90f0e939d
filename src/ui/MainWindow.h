#pragma once

#include "DesktopUrlLauncher.h"
#include "ImageCache.h"
#include "ProcessRestarter.h"
#include "ScreenSaverWakeLock.h"
#include "SharedState.h"

#include <QWidget>

namespace chatdesk {

class Navigator;
class SnackbarHost;

// The program's one window: the objects every screen works on, made once for the run, and the
// stack of screens with the login screen at the bottom.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    SharedState &shared() { return _shared; }
    Navigator &navigator() { return *_navigator; }

private:
    void pushChatScreen(const QString &token);

    SharedState _shared;
    ImageCache _images;
    DesktopUrlLauncher _launcher;
    ScreenSaverWakeLock _wakeLock;
    ProcessRestarter _restarter;
    Navigator *_navigator;
    SnackbarHost *_snackbars;
};

} // namespace chatdesk
