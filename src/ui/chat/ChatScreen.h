#pragma once

#include "session/SessionContext.h"
#include "ui/services/WindowServices.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/RebuildPass.h"
#include "ui/widgets/TitleBar.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QStackedLayout;
class QToolButton;

namespace chatdesk {

class ContentPane;
class ReconnectBand;
class RoomTabs;
class SpokenNotice;
class UserActionsDialog;
struct SharedState;

// The screen a signed-in user chats on. It opens the connection the first time it shows, then
// follows the pool's online flag: the chat itself while online, and while the connection comes
// back by itself with the notice in a band over the messages; a black waiting screen with the
// connection notice otherwise. Leaving it always asks first, since leaving ends the session.
// Keys: Ctrl+Tab / Ctrl+Shift+Tab and Ctrl+PgDown / Ctrl+PgUp go to the next / previous room,
// Alt+1 to Alt+9 to the room of that tab, Ctrl+L to the message input. Ctrl++ (or Ctrl+=),
// Ctrl+- and Ctrl+0, and Ctrl with the wheel anywhere on the screen, make the chat's text larger,
// smaller and its standard size.
class ChatScreen : public QWidget, public SessionContext {
    Q_OBJECT
public:
    ChatScreen(const QString &token, SharedState &shared, ChatServices services,
               QWidget *parent = nullptr);

    // The app bar the navigator shows above the screen while it is online.
    TitleBar appBar();
    Navigator::LeaveGuard leaveGuard();

    SharedState &shared() override { return _shared; }
    void openUserActions(const QJsonObject &chosenUser) override;
    void showNotice(const QString &text) override;
    bool renewExpiredSession() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openSession();
    void addShortcuts();
    void rebuild();
    void showToggles();
    void pressLock();
    void pressStayConnected();
    void pressDisconnect();
    void endSession(bool restart);

    QString _siteUrl;
    QString _token;
    SharedState &_shared;
    ChatServices _services;
    bool _opened = false;
    // An expired session is renewed once; expiring again, it says so.
    bool _renewed = false;
    // The lock state the lock control shows since the last rebuild; a press acts on it.
    bool _lockShown = true;
    // The lock and stay-connected states the app bar's icons were last drawn for: drawing them
    // is most of a rebuild's cost, and a message changes neither.
    std::optional<std::pair<bool, bool>> _iconsDrawnFor;
    // What a wheel turned short of a notch, as a touchpad turns it, towards the next step.
    int _wheelRest = 0;

    QStackedLayout *_layouts;
    RoomTabs *_roomTabs;
    QWidget *_waiting;
    QLabel *_notice;
    QWidget *_connected;
    ContentPane *_content;
    ReconnectBand *_reconnectBand;
    // Whether the last rebuild found the chat online.
    bool _shownOnline = false;
    QLineEdit *_input;
    // What a screen reader is told wherever the focus is: a new message, a room changed by a key.
    SpokenNotice *_spoken;
    QWidget *_actions;
    QToolButton *_lock;
    QToolButton *_stayConnected;
    QPointer<UserActionsDialog> _userActions;
    RebuildPass _rebuildPass{[this] { rebuild(); }};
};

} // namespace chatdesk
