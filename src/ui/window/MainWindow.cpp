#include "ui/window/MainWindow.h"

#include "platform/FreedMemory.h"

#include "ui/chat/ChatScreen.h"
#include "ui/login/LoginScreen.h"
#include "ui/players/ClipPlayerHost.h"
#include "ui/players/PlayerModuleLoader.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/SnackbarHost.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QVBoxLayout>

namespace chatdesk {

namespace {

// A plain top-level widget reads as a blank area; to a screen reader the window is a frame, named
// by its title.
QAccessibleInterface *accessibleWindow(const QString &className, QObject *object) {
    if (className == QLatin1String(MainWindow::staticMetaObject.className()) &&
        object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

MainWindow::MainWindow(const AppConfig &config, QWidget *parent)
    : QWidget(parent), _shared(config),
      _notifier(QStringLiteral("chatdesk"), QStringLiteral(CHATDESK_APP_ID)),
      _attention(*this, _shared, _images, _notifier) {
    [[maybe_unused]] static const bool accessible = [] {
        QAccessible::installFactory(accessibleWindow);
        return true;
    }();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *login = new LoginScreen(_shared.config, _launcher);
    _navigator = new Navigator(login);
    layout->addWidget(_navigator);
    _snackbars = new SnackbarHost(this);
    connect(login, &LoginScreen::signedIn, this, &MainWindow::pushChatScreen);
    resize(1100, 760);

    // A while after a screen closes, when its players and their threads are gone.
    _freedMemoryRelease.setParent(this);
    _freedMemoryRelease.setObjectName(QStringLiteral("freedMemoryRelease"));
    _freedMemoryRelease.setSingleShot(true);
    _freedMemoryRelease.setInterval(freedMemoryReleaseDelayMs);
    connect(&_freedMemoryRelease, &QTimer::timeout, this, &releaseFreedMemory);
    connect(_navigator, &Navigator::currentChanged, this, [this] {
        if (_navigator->depth() < _screensOpen)
            _freedMemoryRelease.start();
        _screensOpen = _navigator->depth();
    });

    connect(&_attention, &AttentionController::soundWanted, this, &MainWindow::playMessageSound);
    connect(&_attention, &AttentionController::alertWanted, this,
            [this] { QApplication::alert(this); });
}

// The screens hold references to the shared objects: they go first.
MainWindow::~MainWindow() {
    delete _navigator;
    delete _snackbars;
}

// The first OpenGL view on the window (a YouTube page's) needs another kind of native window, and
// Qt makes it again: it lets go of the keyboard first, while the desktop still gives it to the old
// window, and the new one would be left without it. It is asked back once the new one is there.
bool MainWindow::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        _keyboardToTakeBack = false;
        break;
    case QEvent::WindowDeactivate:
        _keyboardToTakeBack = windowHandle() && QGuiApplication::focusWindow() == windowHandle();
        break;
    case QEvent::WinIdChange:
        if (_keyboardToTakeBack && windowHandle() && isVisible()) {
            _keyboardToTakeBack = false;
            activateWindow();
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void MainWindow::playMessageSound() {
    if (!_messageSound) {
        const auto createSound = PlayerModuleLoader::entryPoint<CreateMessageSound>(
            PlayerModuleLoader::multimedia, createMessageSoundSymbol);
        if (!createSound)
            return;
        _messageSound = createSound(QUrl(QStringLiteral("qrc:/sounds/message.wav")), this);
    }
    _messageSound->playWhenReady();
}

void MainWindow::pushChatScreen(const QString &token) {
    auto *chat = new ChatScreen(
        token, _shared, {_images, _launcher, *_snackbars, _wakeLock, _restarter, &_notifier});
    _navigator->push(chat, chat->appBar(), chat->leaveGuard());
}

} // namespace chatdesk
