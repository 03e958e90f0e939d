#pragma once

#include "platform/ChatLogWriter.h"
#include "platform/DesktopUrlLauncher.h"
#include "platform/FileSettingsStore.h"
#include "platform/FreedesktopNotifier.h"
#include "platform/ProcessRestarter.h"
#include "platform/RememberedSignIn.h"
#include "platform/ScreenSaverWakeLock.h"
#include "platform/SystemKeyring.h"
#include "session/SharedState.h"
#include "ui/desktop/AttentionController.h"
#include "ui/desktop/ChatLogRecorder.h"
#include "ui/desktop/SystemTray.h"
#include "ui/services/ImageCache.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace chatdesk {

class LoginScreen;
class SingleInstance;
class TrayController;
class Navigator;
class SnackbarHost;
class SoundPlayer;

// The program's one window: the objects every screen works on, made once for the run, and the
// stack of screens with the login screen at the bottom.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int freedMemoryReleaseDelayMs = 1500;
    static constexpr int geometryKeepingDelayMs = 500;
    static constexpr int trayDelayMs = 1000;

    explicit MainWindow(const AppConfig &config, QWidget *parent = nullptr);
    ~MainWindow() override;

    SharedState &shared() { return _shared; }
    RememberedSignIn &memory() { return _memory; }
    SettingsStore &settings() { return _settings; }
    ChatLogWriter &logWriter() { return _logWriter; }
    // A later start of the program asks this window to come to the front; a restart lets go of
    // `instance` first, so that the new program takes over.
    void answerTo(SingleInstance &instance);
    // Shown, not minimised, raised and given the keyboard.
    void bringToFront();
    Navigator &navigator() { return *_navigator; }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void pushChatScreen(const QString &token);
    void playMessageSound();
    void restoreKept();
    void keepGeometry();

    SharedState _shared;
    ImageCache _images;
    DesktopUrlLauncher _launcher;
    ScreenSaverWakeLock _wakeLock;
    // What "Remember me" keeps. Read at start; nothing is written while it is off.
    FileSettingsStore _settings;
    SystemKeyring _keyring{QStringLiteral("chatdesk")};
    RememberedSignIn _memory;
    ProcessRestarter _restarter;
    FreedesktopNotifier _notifier;
    // Made when first wanted, by the multimedia module: the sound system need not start with the
    // window, nor its libraries load with the program.
    SoundPlayer *_messageSound = nullptr;
    AttentionController _attention;
    SystemTray _tray{QApplication::windowIcon()};
    ChatLogWriter _logWriter{ChatLogWriter::standardFolder()};
    ChatLogRecorder _logs;
    TrayController *_trayControl = nullptr;
    SingleInstance *_instance = nullptr;
    LoginScreen *_login;
    Navigator *_navigator;
    SnackbarHost *_snackbars;
    bool _keyboardToTakeBack = false;
    // Started when a screen closes; see the constructor.
    QTimer _freedMemoryRelease;
    // The geometry is kept a while after the window last moved or changed size, not only at the
    // end: a program that is killed or crashes ends without it.
    QTimer _geometryKeeping;
    int _screensOpen = 1;
};

} // namespace chatdesk
