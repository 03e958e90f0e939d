#include "ui/chat/ChatScreen.h"

#include "core/Diagnostics.h"
#include "platform/Restarter.h"
#include "platform/WakeLock.h"
#include "session/SharedState.h"
#include "ui/chat/AppBarIcons.h"
#include "ui/chat/InputBar.h"
#include "ui/chat/ReconnectBand.h"
#include "ui/chat/RoomTabs.h"
#include "ui/chat/TypingLine.h"
#include "ui/chat/UserListPane.h"
#include "ui/content/ContentPane.h"
#include "ui/media/MediaPages.h"
#include "ui/services/ImageCache.h"
#include "ui/settings/SettingsPage.h"
#include "ui/settings/UserActionsDialog.h"
#include "ui/widgets/FocusRingButton.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/QuestionDialog.h"
#include "ui/widgets/SnackbarHost.h"
#include "ui/widgets/SpokenNotice.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>

namespace chatdesk {

namespace {

// Makes a button without an icon; the caller or rebuild supplies it. Tab reaches the button but a
// click does not give it focus, so pressing one leaves the cursor in the message field.
QToolButton *appBarButton(const QString &name, const QString &accessibleName,
                          const QString &tooltip, QWidget *parent) {
    auto *button = new FocusRingButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    button->setToolTip(tooltip);
    // Reachable with Tab, as every control of the bar.
    button->setFocusPolicy(Qt::TabFocus);
    button->setIconSize({24, 24});
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The logo cut to an oval, for the app bar's title.
QLabel *logo() {
    QPixmap oval(120, 120);
    oval.fill(Qt::transparent);
    QPainter painter(&oval);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(oval.rect());
    painter.setClipPath(clip);
    painter.drawPixmap(oval.rect(), QPixmap(QStringLiteral(":/images/ic_launcher.png")));
    // Painting has to be finished before the pixmap's ratio is changed and the label takes it.
    painter.end();
    // At a ratio of 2 the 120 pixels cover 60 logical units, exactly the label's fixed size, and
    // stay sharp on dense screens.
    oval.setDevicePixelRatio(2);
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("chatLogo"));
    label->setFixedSize(60, 60);
    label->setPixmap(oval);
    return label;
}

} // namespace

ChatScreen::ChatScreen(const QString &token, SharedState &shared, ChatServices services,
                       QWidget *parent)
    : QWidget(parent), _siteUrl(shared.config.siteUrl()), _token(token), _shared(shared),
      _services(services) {
    // A diagnostic line, kept word for word as those who read it know it.
    diagnosticLine(QStringLiteral("reload"));
    _layouts = new QStackedLayout(this);

    _waiting = new QWidget;
    _waiting->setObjectName(QStringLiteral("waitingLayout"));
    _waiting->setAutoFillBackground(true);
    QPalette black = _waiting->palette();
    black.setColor(QPalette::Window, QColor::fromRgba(Palette::stage));
    black.setColor(QPalette::WindowText, QColor::fromRgba(Palette::stageText));
    _waiting->setPalette(black);
    auto *waitingColumn = new QVBoxLayout(_waiting);
    // A desktop has no system back button: the waiting screen offers its own, which leaves as the
    // chat screen's back control does.
    auto *back = new FocusRingButton;
    back->setObjectName(QStringLiteral("waitingBackControl"));
    back->setToolTip(QStringLiteral("Back"));
    back->setAccessibleName(QStringLiteral("Back"));
    back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    back->setIconSize({24, 24});
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->back();
    });
    waitingColumn->addWidget(back, 0, Qt::AlignLeft);
    waitingColumn->addStretch();
    waitingColumn->addWidget(new ProgressRing(2, QColor::fromRgba(Palette::stageText)), 0,
                             Qt::AlignHCenter);
    waitingColumn->addSpacing(15);
    _notice = new QLabel;
    _notice->setObjectName(QStringLiteral("connectionNotice"));
    _notice->setTextFormat(Qt::PlainText);
    _notice->setAlignment(Qt::AlignCenter);
    _notice->setWordWrap(true);
    waitingColumn->addWidget(_notice);
    waitingColumn->addStretch();
    _layouts->addWidget(_waiting);

    _connected = new QWidget;
    _connected->setObjectName(QStringLiteral("connectedLayout"));
    auto *column = new QVBoxLayout(_connected);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _roomTabs = new RoomTabs(shared);
    column->addWidget(_roomTabs);
    auto *band = new QHBoxLayout;
    band->setSpacing(0);
    auto *users = new UserListPane(shared, services.images);
    users->setFixedWidth(300);
    band->addWidget(users);
    _content = new ContentPane(shared, services.images, services.launcher, services.snackbars);
    auto *messages = new QVBoxLayout;
    messages->setSpacing(0);
    _reconnectBand = new ReconnectBand;
    messages->addWidget(_reconnectBand);
    messages->addWidget(_content, 1);
    band->addLayout(messages, 1);
    connect(_content, &ContentPane::mediaRequested, this, [this](const ChatEntry &entry) {
        MediaPages::open(*Navigator::of(this), entry, _services, _shared.config);
    });
    // As often as the pane tells of a new message.
    _spoken = new SpokenNotice(_connected);
    connect(_content, &ContentPane::entryAnnounced, _spoken, [this](int index) {
        _spoken->say(_content->itemName(_content->itemCount() - 1 - index));
    });
    column->addLayout(band, 1);
    auto *bottom = new QWidget;
    // The typing line over the input, whose height follows the text size.
    const auto bottomHeight = [bottom, &writing = shared.writing] {
        bottom->setFixedHeight(20 + FontSize::scaled(60, writing.textScale()));
    };
    bottomHeight();
    connect(&shared.writing, &WritingPreferences::changed, bottom, bottomHeight);
    auto *bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(0, 0, 0, 0);
    bottomColumn->setSpacing(0);
    bottomColumn->addWidget(new TypingLine(shared.typingState));
    auto *footer = new InputBar(shared);
    _input = footer->field();
    bottomColumn->addWidget(footer, 1);
    column->addWidget(bottom);
    _layouts->addWidget(_connected);

    _actions = new QWidget;
    auto *row = new QHBoxLayout(_actions);
    row->setContentsMargins(0, 0, 0, 0);
    _lock = appBarButton(QStringLiteral("lockControl"), QStringLiteral("Private room lock"),
                         QString(), _actions);
    connect(_lock, &QToolButton::clicked, this, &ChatScreen::pressLock);
    _stayConnected = appBarButton(
        QStringLiteral("stayConnectedControl"), QStringLiteral("Stay connected"),
        QStringLiteral(
            "If you disable this option, app will disconnect when you are not focusing it."),
        _actions);
    connect(_stayConnected, &QToolButton::clicked, this, &ChatScreen::pressStayConnected);
    auto *settings = appBarButton(QStringLiteral("settingsControl"), QStringLiteral("Settings"),
                                  QStringLiteral("App settings"), _actions);
    settings->setIcon(AppBarIcons::gear(QColor::fromRgba(Palette::settingsIcon)));
    connect(settings, &QToolButton::clicked, this, [this] {
        SettingsPage::push(*Navigator::of(this), _shared, _services.launcher, _services.notifier,
                           {_services.memory, _services.trayAvailable, _services.logFolder});
    });
    auto *disconnect =
        appBarButton(QStringLiteral("disconnectControl"), QStringLiteral("Disconnect"),
                     QStringLiteral("Press to disconnect"), _actions);
    disconnect->setIcon(AppBarIcons::logout(QColor::fromRgba(Palette::disconnectIcon)));
    connect(disconnect, &QToolButton::clicked, this, &ChatScreen::pressDisconnect);
    for (QToolButton *button : {_lock, _stayConnected, settings, disconnect})
        row->addWidget(button);
    // On or off is said by the icon to the eye and by the checked state to a screen reader; a
    // click only asks, so the state is put back until the answer changes it.
    for (QToolButton *toggle : {_lock, _stayConnected}) {
        toggle->setCheckable(true);
        connect(toggle, &QToolButton::clicked, this, &ChatScreen::showToggles);
    }

    connect(&shared.pool, &MessagePool::onlineChanged, &_rebuildPass, &RebuildPass::request);
    connect(&shared.status, &ChatStatus::changed, &_rebuildPass, &RebuildPass::request);
    addShortcuts();
    rebuild();
}

void ChatScreen::addShortcuts() {
    // Window-wide, so that they work from the app bar too; a shortcut of a hidden screen (under
    // a pushed page) or of a window behind a dialog does not fire.
    const auto add = [this](const QList<QKeySequence> &keys, auto action) {
        auto *shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    // The room a key goes to is said: the focus stays where it is, on no tab.
    const auto sayRoom = [this] {
        const int row = _roomTabs->rowOfKey(_shared.user.roomInFocus());
        if (row >= 0)
            _spoken->say(_roomTabs->itemName(row));
    };
    const auto next = [this, sayRoom] {
        _roomTabs->focusAlong(1);
        sayRoom();
    };
    const auto previous = [this, sayRoom] {
        _roomTabs->focusAlong(-1);
        sayRoom();
    };
    add({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, next);
    // A shifted Tab arrives as Backtab from most keyboards.
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
         QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        previous);
    for (int digit = 1; digit <= 9; ++digit) {
        add({QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + digit))}, [this, digit, sayRoom] {
            _roomTabs->focusTab(digit - 1);
            sayRoom();
        });
    }
    add({QKeySequence(Qt::CTRL | Qt::Key_L)}, [this] {
        if (_layouts->currentWidget() == _connected)
            _input->setFocus(Qt::ShortcutFocusReason);
    });
    // Ctrl+= is Ctrl++ without the Shift that most layouts need for the plus.
    WritingPreferences &writing = _shared.writing;
    add({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)},
        [&writing] { writing.growText(); });
    add({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [&writing] { writing.shrinkText(); });
    add({QKeySequence(Qt::CTRL | Qt::Key_0)},
        [&writing] { writing.setTextScale(WritingPreferences::standardTextScale); });
    // The panes scroll on the wheel and would take it first: the screen hears it before them.
    qApp->installEventFilter(this);
}

bool ChatScreen::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    auto *widget = static_cast<QWidget *>(watched);
    if (!(wheel->modifiers() & Qt::ControlModifier) || !isVisible() ||
        (widget != this && !isAncestorOf(widget)))
        return false;
    constexpr int notch = QWheelEvent::DefaultDeltasPerStep;
    _wheelRest += wheel->angleDelta().y();
    for (; _wheelRest >= notch; _wheelRest -= notch)
        _shared.writing.growText();
    for (; _wheelRest <= -notch; _wheelRest += notch)
        _shared.writing.shrinkText();
    return true;
}

// The logo is new on each call, but the row of buttons is the same widget each time and can stand
// in only one bar at once.
TitleBar ChatScreen::appBar() {
    TitleBar bar;
    bar.color = QColor::fromRgba(Palette::header);
    bar.titleWidget = logo();
    bar.actions = _actions;
    return bar;
}

// The guard captures this screen and may be called only while it lives. A no passes false on and
// changes nothing. A yes ends the session before answering, since the answer may let the navigator
// remove the screen. Going back also restarts the program; any other reason for leaving only
// disconnects.
Navigator::LeaveGuard ChatScreen::leaveGuard() {
    return [this](Navigator::Leave why, Navigator::Answer answer) {
        askQuestion(this, QStringLiteral("Do you want to disconnect?"),
                    [this, why, answer](bool yes) {
                        // A window that closes ends the program anyway: no new one is started.
                        if (yes)
                            endSession(why == Navigator::Leave::Back);
                        answer(yes);
                    });
    };
}

void ChatScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Show events come again whenever the widget reappears, for instance when a minimised window
    // is restored. Without the flag each of them would open another connection, as init makes a
    // new socket every time.
    if (!_opened) {
        _opened = true;
        openSession();
    }
}

void ChatScreen::openSession() {
    InitOptions options;
    // With an empty token both the address and the token stay unset, and init falls back on its
    // default address.
    if (!_token.isEmpty()) {
        options.url = _siteUrl;
        options.authToken = _token;
    }
    // init comes first because the handlers that events registers are for the socket it makes. The
    // session then holds on to this screen as its context, so the screen must stay alive while
    // events can still arrive.
    _shared.session.init(options);
    _shared.session.events(*this);
}

void ChatScreen::rebuild() {
    const bool online = _shared.pool.online();
    const ChatStatus &status = _shared.status;
    // While the connection comes back by itself the chat stays, with the notice over it; the
    // waiting screen is for a chat there is not yet, or no more.
    const bool chatShown = online || status.reconnecting();
    _notice->setText(status.notice());
    _reconnectBand->setNotice(status.notice());
    _reconnectBand->setVisible(!online && status.reconnecting());
    if (chatShown && _layouts->currentWidget() != _connected) {
        _layouts->setCurrentWidget(_connected);
        _input->setFocus();
    } else if (!chatShown) {
        _layouts->setCurrentWidget(_waiting);
    }
    // Pictures that failed while the connection was down may load now.
    if (online && !_shownOnline)
        _services.images.retryFailed();
    _shownOnline = online;
    if (Navigator *navigator = Navigator::of(this))
        navigator->setTitleBarVisible(this, chatShown);

    _lockShown = status.privateRoomsLocked();
    showToggles();
    const std::pair iconsFor{_lockShown, status.keepAwake()};
    if (_iconsDrawnFor != iconsFor) {
        _iconsDrawnFor = iconsFor;
        _lock->setIcon(_lockShown
                           ? AppBarIcons::padlock(true, QColor::fromRgba(Palette::lockedIcon))
                           : AppBarIcons::padlock(false, QColor::fromRgba(Palette::unlockedIcon)));
        // Kept as the site and its users know them: do not mend.
        _lock->setToolTip(_lockShown ? QStringLiteral("Unlock your private room")
                                     : QStringLiteral("Lock your private room."));
        _stayConnected->setIcon(
            status.keepAwake()
                ? AppBarIcons::radio(true, QColor::fromRgba(Palette::stayConnectedIcon))
                : AppBarIcons::radio(false, QColor::fromRgba(Palette::mayDisconnectIcon)));
    }
    if (online && status.keepAwake())
        _services.wakeLock.enable(true);
}

// Sets the checked states from the status, undoing a click that has not been answered. setChecked
// does not emit clicked, so this cannot open a question or call itself again.
void ChatScreen::showToggles() {
    _lock->setChecked(_shared.status.privateRoomsLocked());
    _stayConnected->setChecked(_shared.status.keepAwake());
}

void ChatScreen::pressLock() {
    const bool shown = _lockShown;
    askQuestion(this,
                shown ? QStringLiteral("Unlock your private room")
                      : QStringLiteral("Lock your private room."),
                [this, shown](bool yes) {
                    if (!yes)
                        return;
                    // The padlock changes only when the server hears of it.
                    if (!_shared.session.lockPrivateRooms(shown)) {
                        showNotice(QStringLiteral("Not connected: the lock stays as it was."));
                        return;
                    }
                    _shared.status.togglePrivateRoomsLock();
                });
}

void ChatScreen::pressStayConnected() {
    // Taken from the wake lock itself and held until the answer: if it was on at the press, a yes
    // calls enable(false). A no leaves both the lock and the status as they were.
    const bool on = _services.wakeLock.isOn();
    // Kept as the site and its users know them: do not mend.
    askQuestion(this,
                on ? QStringLiteral("Do you want app to disconnect itself?")
                   : QStringLiteral("Do you want the app stop disconnecting?"),
                [this, on](bool yes) {
                    if (!yes)
                        return;
                    _shared.status.toggleKeepAwake();
                    _services.wakeLock.enable(!on);
                });
}

// Ends as a confirmed step back does, with a restart, but without going through the navigator, so
// the leave guard does not ask a second time.
void ChatScreen::pressDisconnect() {
    askQuestion(this, QStringLiteral("Do you want to disconnect?"), [this](bool yes) {
        if (yes)
            endSession(true);
    });
}

// Disconnects before asking for the restart, so the old session is told to end first. A closing
// window passes false.
void ChatScreen::endSession(bool restart) {
    _shared.session.disconnect();
    if (restart)
        _services.restarter.restart();
}

bool ChatScreen::renewExpiredSession() {
    if (_renewed || !_services.signInAgain)
        return false;
    _renewed = true;
    QPointer<ChatScreen> self(this);
    return _services.signInAgain([self](const QString &token) {
        if (!self)
            return;
        if (token.isNull()) {
            self->_shared.status.setNoticeFromCode(QStringLiteral("Sessionexpired-error"));
            return;
        }
        self->_token = token;
        self->openSession();
    });
}

void ChatScreen::showNotice(const QString &text) {
    simpleSnackbar(_services.snackbars, text, QColor::fromRgba(Palette::chatNotice));
}

// The session calls this when a user record arrives, such as the answer to a tap in the user list.
// It must not wait for a choice, or the session's event handling would be held up, so it keeps the
// dialog for the next call to dismiss.
void ChatScreen::openUserActions(const QJsonObject &chosenUser) {
    // Records the user did not ask for may come one after another: the newest replaces the one
    // on show rather than stacking over it.
    if (_userActions)
        _userActions->dismiss();
    _userActions = UserActionsDialog::open(this, _shared, _services.images, chosenUser);
}

} // namespace chatdesk
