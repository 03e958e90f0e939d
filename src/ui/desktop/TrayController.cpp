#include "ui/desktop/TrayController.h"

#include "platform/SettingsStore.h"
#include "platform/Tray.h"
#include "session/SharedState.h"
#include "ui/desktop/AttentionController.h"
#include "ui/widgets/BringToFront.h"

#include <QEvent>
#include <QWidget>

namespace chatdesk {

TrayController::TrayController(QWidget &window, SharedState &shared, Tray &tray,
                               SettingsStore &settings, QObject *parent)
    : QObject(parent), _window(window), _shared(shared), _tray(tray), _settings(settings),
      _pass([this] { update(); }) {
    if (!tray.isAvailable())
        return;
    connect(&shared.pool, &MessagePool::tabsChanged, &_pass, &RebuildPass::request);
    connect(&shared.pool, &MessagePool::unreadChanged, &_pass, &RebuildPass::request);
    connect(&shared.user, &SignedInUser::focusChanged, &_pass, &RebuildPass::request);
    connect(&tray, &Tray::clicked, this, &TrayController::toggleWindow);
    connect(&tray, &Tray::showChosen, this, &TrayController::bringToFront);
    connect(&tray, &Tray::roomChosen, this, [this](const QString &roomId) {
        _shared.pool.focusRoom(roomId);
        bringToFront();
    });
    connect(&tray, &Tray::quitChosen, this, &TrayController::quitWanted);
    window.installEventFilter(this);
    update();
    tray.setVisible(true);
}

bool TrayController::keepsRunningWhenClosed() const {
    return _tray.isAvailable() && _settings.flag(QLatin1String(Tray::keepRunningKey), false);
}

void TrayController::update() {
    int unread = 0;
    QList<Tray::Room> rooms;
    for (const RoomTab &tab : AttentionController::countedTabs(_shared)) {
        if (tab.unreadCount() <= 0)
            continue;
        unread += tab.unreadCount();
        rooms << Tray::Room{tab.id(), tab.roomName(), tab.unreadCount()};
    }
    _tray.show(unread, rooms);
}

// Whether the window has the keyboard is no guide: a click on the panel takes it away first.
void TrayController::toggleWindow() {
    if (_window.isVisible() && !(_window.windowState() & Qt::WindowMinimized))
        _window.hide();
    else
        bringToFront();
}

void TrayController::bringToFront() {
    chatdesk::bringToFront(_window);
}

// Hidden, the window keeps the chat; nothing asks, since nothing ends.
bool TrayController::eventFilter(QObject *watched, QEvent *event) {
    // The navigator starts watching the window when it shows; the last filter installed is
    // asked first, and this one must come before the navigator asks whether to leave the chat.
    if (watched == &_window && event->type() == QEvent::Show) {
        _window.removeEventFilter(this);
        _window.installEventFilter(this);
    }
    if (watched == &_window && event->type() == QEvent::Close && keepsRunningWhenClosed()) {
        event->ignore();
        _window.hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace chatdesk
