/*
 * Shows the unread count as a badge and a tooltip on the desktop's tray icon, and turns clicks and
 * menu choices into the signals of Tray. The count and rooms are stored even before the icon
 * exists, and make() replays them once it is created. Each later show() builds the menu anew.
 */
#include "ui/desktop/SystemTray.h"

#include "ui/widgets/Palette.h"

#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

namespace chatdesk {

namespace {
constexpr int iconSide = 64;
// More than this reads as "99+": the badge has room for three characters.
constexpr int largestCount = 99;
} // namespace

SystemTray::SystemTray(QIcon icon, QObject *parent) : Tray(parent), _icon(std::move(icon)) {}

SystemTray::~SystemTray() {
    // The icon is a child of this object, but setContextMenu takes no ownership, so the menu is
    // deleted here; it is null when make() never ran, which delete accepts.
    delete _menu;
}

bool SystemTray::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTray::make() {
    if (_tray)
        return;
    _tray = new QSystemTrayIcon(_icon, this);
    _tray->setToolTip(QStringLiteral("chatdesk"));
    // The menu has no parent widget; it goes with the tray.
    _menu = new QMenu;
    _tray->setContextMenu(_menu);
    connect(_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick)
                    Q_EMIT clicked();
            });
    show(_unread, _rooms);
}

void SystemTray::setVisible(bool visible) {
    // Hiding an icon that was not made yet makes none.
    if (visible)
        make();
    if (_tray)
        _tray->setVisible(visible);
}

void SystemTray::show(int unread, const QList<Room> &roomsWithUnread) {
    _unread = unread;
    _rooms = roomsWithUnread;
    if (!_tray)
        return;
    _tray->setIcon(iconWithCount(_icon, unread));
    _tray->setToolTip(unread > 0 ? QStringLiteral("chatdesk: %1 unread").arg(unread)
                                 : QStringLiteral("chatdesk"));
    // clear() deletes the actions the menu owns, and their connections with them, so rebuilding
    // does not pile up handlers.
    _menu->clear();
    connect(_menu->addAction(QStringLiteral("Show")), &QAction::triggered, this, &Tray::showChosen);
    if (!roomsWithUnread.isEmpty())
        _menu->addSeparator();
    for (const Room &room : roomsWithUnread) {
        // A room's name is the server's text: an & in it would make a shortcut.
        QString name = room.name;
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The id is copied into the handler, since the list may be gone by the time the user
        // chooses.
        connect(_menu->addAction(QStringLiteral("%1 (%2)").arg(name).arg(room.unread)),
                &QAction::triggered, this, [this, id = room.id] { Q_EMIT roomChosen(id); });
    }
    _menu->addSeparator();
    connect(_menu->addAction(QStringLiteral("Quit")), &QAction::triggered, this, &Tray::quitChosen);
}

QIcon SystemTray::iconWithCount(const QIcon &icon, int count) {
    if (count <= 0)
        return icon;
    QPixmap picture = icon.pixmap(iconSide, iconSide);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // On the 64 pixel side the badge starts at 25.6, is 38.4 wide and 28.8 high, which gives ends
    // rounded by 14.4 and a font of 20 pixels.
    const QRectF badge(iconSide * 0.4, 0, iconSide * 0.6, iconSide * 0.45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(Palette::unreadBadge));
    painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    QFont font = painter.font();
    font.setPixelSize(int(badge.height() * 0.7));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter,
                     count > largestCount ? QStringLiteral("99+") : QString::number(count));
    return QIcon(picture);
}

} // namespace chatdesk
