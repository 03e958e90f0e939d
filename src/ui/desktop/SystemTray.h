#pragma once

#include "platform/Tray.h"

#include <QIcon>

class QMenu;
class QSystemTrayIcon;

namespace chatdesk {

// The tray icon through QSystemTrayIcon: a StatusNotifierItem on the session bus where the
// desktop has a host for it, else an XEmbed tray icon. Made when first shown.
class SystemTray : public Tray {
    Q_OBJECT
public:
    explicit SystemTray(QIcon icon, QObject *parent = nullptr);
    ~SystemTray() override;

    bool isAvailable() const override;
    void setVisible(bool visible) override;
    void show(int unread, const QList<Room> &roomsWithUnread) override;

    // The icon with the count drawn on it.
    static QIcon iconWithCount(const QIcon &icon, int count);

private:
    void make();

    QIcon _icon;
    QSystemTrayIcon *_tray = nullptr;
    QMenu *_menu = nullptr;
    int _unread = 0;
    QList<Room> _rooms;
};

} // namespace chatdesk
