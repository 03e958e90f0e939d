#pragma once

#include <QLabel>

namespace chatdesk {

class Notifier;

// The line under the desktop notifications switch that says why no notification comes: shown
// while the switch is on and no notification service answers on the desktop. Without a notifier
// it never shows.
class NotificationServiceLine : public QLabel {
    Q_OBJECT
public:
    explicit NotificationServiceLine(Notifier *notifier, QWidget *parent = nullptr);

    // The switch as it stands; turned on, the desktop is asked again.
    void setSwitchedOn(bool on);

private:
    void follow();

    Notifier *_notifier;
    bool _on = false;
};

} // namespace chatdesk
