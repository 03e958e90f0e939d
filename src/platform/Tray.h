#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace chatdesk {

// An icon in the desktop's tray (on Linux a StatusNotifierItem, which Qt speaks), with a count
// on it and a menu: Show, the rooms with unread messages, Quit.
class Tray : public QObject {
    Q_OBJECT
public:
    struct Room {
        QString id;
        QString name;
        int unread = 0;
        bool operator==(const Room &) const = default;
    };

    // The setting "Keep running in the tray when the window is closed", off unless set.
    static constexpr const char *keepRunningKey = "tray/keepRunning";

    using QObject::QObject;

    // Whether the desktop shows tray icons at all; without, the icon never shows.
    virtual bool isAvailable() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void show(int unread, const QList<Room> &roomsWithUnread) = 0;

Q_SIGNALS:
    // The icon itself was clicked.
    void clicked();
    void showChosen();
    void roomChosen(const QString &roomId);
    void quitChosen();
};

} // namespace chatdesk
