#include "ui/window/MainWindow.h"

#include "core/AppConfig.h"
#include "platform/FreedMemory.h"
#include "platform/SingleInstance.h"

#include "ui/chat/ChatScreen.h"
#include "ui/desktop/TrayController.h"
#include "ui/login/LoginScreen.h"
#include "ui/players/ClipPlayerHost.h"
#include "ui/players/PlayerModuleLoader.h"
#include "ui/widgets/BringToFront.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/Palette.h"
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
      _memory(_settings, _keyring, [this] { return _shared.config.siteUrl(); }),
      _notifier(QStringLiteral("chatdesk"), QStringLiteral(CHATDESK_APP_ID)),
      _attention(*this, _shared, _images, _notifier),
      _logs(_shared, _settings, _logWriter, [this] { return _shared.config.siteUrl(); }) {
    [[maybe_unused]] static const bool accessible = [] {
        QAccessible::installFactory(accessibleWindow);
        return true;
    }();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _login = new LoginScreen(_shared.config, _launcher);
    _navigator = new Navigator(_login);
    layout->addWidget(_navigator);
    _snackbars = new SnackbarHost(this);
    connect(_login, &LoginScreen::signedIn, this, &MainWindow::pushChatScreen);
    restoreKept();
    // Whether the desktop has a tray is a question to the session bus, which the program does
    // not reach before its window shows.
    QTimer::singleShot(trayDelayMs, this, [this] {
        _trayControl = new TrayController(*this, _shared, _tray, _settings, this);
        // Quit is what the user chose: not QApplication::quit(), which closes the window first,
        // and the chat screen would ask whether to leave.
        connect(_trayControl, &TrayController::quitWanted, this, [] { QCoreApplication::exit(0); });
    });
    connect(&_logs, &ChatLogRecorder::stopped, this, [this](const QString &reason) {
        simpleSnackbar(
            *_snackbars,
            QStringLiteral("The log could not be written (%1): logging is off").arg(reason),
            QColor::fromRgba(Palette::failureNotice));
    });
    // The user's own disconnect starts the program anew: that start waits for Submit.
    _restarter.setBeforeStart([this] {
        if (_settings.keeping())
            _memory.holdNextAutomaticSignIn();
        if (_instance)
            _instance->release();
    });
    _login->remember(_memory);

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

    _geometryKeeping.setSingleShot(true);
    _geometryKeeping.setInterval(geometryKeepingDelayMs);
    connect(&_geometryKeeping, &QTimer::timeout, this, &MainWindow::keepGeometry);

    connect(&_attention, &AttentionController::soundWanted, this, &MainWindow::playMessageSound);
    connect(&_attention, &AttentionController::alertWanted, this,
            [this] { QApplication::alert(this); });
}

namespace {
const QString geometryKey = QStringLiteral("window/geometry");
const QString spellCheckingKey = QStringLiteral("writing/spellChecking");
const QString spellLanguageKey = QStringLiteral("writing/spellLanguage");
const QString personalWordsKey = QStringLiteral("writing/personalWords");
const QString textScaleKey = QStringLiteral("writing/textScale");
} // namespace

void MainWindow::restoreKept() {
    NotificationSwitches &switches = _shared.notifications;
    switches.text = _settings.flag(NotificationSwitches::textKey, switches.text);
    switches.sound = _settings.flag(NotificationSwitches::soundKey, switches.sound);
    switches.desktop = _settings.flag(NotificationSwitches::desktopKey, switches.desktop);
    WritingPreferences &writing = _shared.writing;
    writing.setSpellChecking(_settings.flag(spellCheckingKey, writing.spellChecking()));
    if (const QString language = _settings.text(spellLanguageKey); !language.isEmpty())
        writing.setSpellLanguage(language);
    // One word a line: a dictionary's word holds no line break.
    if (const QString words = _settings.text(personalWordsKey); !words.isEmpty())
        writing.setPersonalWords(words.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    if (const QString scale = _settings.text(textScaleKey); !scale.isEmpty()) {
        bool number = false;
        const int percent = scale.toInt(&number);
        if (number)
            writing.setTextScale(percent);
        else
            _settings.reportNonsense(textScaleKey);
    }
    connect(&writing, &WritingPreferences::changed, this, [this] {
        const WritingPreferences &kept = _shared.writing;
        _settings.setValue(spellCheckingKey, kept.spellChecking());
        _settings.setValue(spellLanguageKey, kept.spellLanguage());
        _settings.setValue(personalWordsKey, kept.personalWords().join(QLatin1Char('\n')));
        // As text, as a file gives it back.
        _settings.setValue(textScaleKey, QString::number(kept.textScale()));
    });
    const QByteArray geometry = _settings.bytes(geometryKey);
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        if (!geometry.isEmpty())
            _settings.reportNonsense(geometryKey);
        resize(1100, 760);
    }
}

void MainWindow::answerTo(SingleInstance &instance) {
    _instance = &instance;
    connect(&instance, &SingleInstance::showRequested, this, &MainWindow::bringToFront);
}

void MainWindow::bringToFront() {
    chatdesk::bringToFront(*this);
}

void MainWindow::keepGeometry() {
    _settings.setValue(geometryKey, saveGeometry());
}

void MainWindow::closeEvent(QCloseEvent *event) {
    keepGeometry();
    QWidget::closeEvent(event);
}

// The screens hold references to the shared objects: they go first.
MainWindow::~MainWindow() {
    // A restart ends the program without closing the window.
    keepGeometry();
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
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        if (_settings.keeping())
            _geometryKeeping.start();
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
    ChatServices services{_images, _launcher, *_snackbars, _wakeLock, _restarter, &_notifier};
    services.signInAgain = [this](std::function<void(const QString &)> done) {
        return _login->renewSignIn(std::move(done));
    };
    services.memory = &_memory;
    services.trayAvailable = _tray.isAvailable();
    services.logFolder = _logWriter.folder();
    auto *chat = new ChatScreen(token, _shared, services);
    _navigator->push(chat, chat->appBar(), chat->leaveGuard());
}

} // namespace chatdesk
