#pragma once

#include "ui/widgets/RebuildPass.h"

#include <QObject>

class QWidget;

namespace chatdesk {

class SettingsStore;
class Tray;
struct SharedState;

// The tray icon of the window: the count of unread messages on it, a click shows or hides the
// window, its menu shows the window, opens a room with unread messages, or quits. Where the
// desktop has a tray and the user asked for it, closing the window only hides it, and the chat
// stays connected; elsewhere the window closes as it always did.
class TrayController : public QObject {
    Q_OBJECT
public:
    // Watches `window`'s close, ahead of whatever else watches it.
    TrayController(QWidget &window, SharedState &shared, Tray &tray, SettingsStore &settings,
                   QObject *parent = nullptr);

    bool keepsRunningWhenClosed() const;

Q_SIGNALS:
    void quitWanted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();
    void toggleWindow();
    void bringToFront();

    QWidget &_window;
    SharedState &_shared;
    Tray &_tray;
    SettingsStore &_settings;
    RebuildPass _pass;
};

} // namespace chatdesk
