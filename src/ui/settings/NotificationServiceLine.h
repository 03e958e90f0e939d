#pragma once

#include <QLabel>

namespace chatdesk {

class Notifier;

// The line under the desktop notifications switch that says why no notification comes: shown
// while the switch is on and no notification service answers on the desktop, and meanwhile the
// switch's accessible description, so that a screen reader says it on the switch. Without a
// notifier it never shows.
class NotificationServiceLine : public QLabel {
    Q_OBJECT
public:
    NotificationServiceLine(Notifier *notifier, QWidget *theSwitch, QWidget *parent = nullptr);

    // The switch as it stands; turned on, the desktop is asked again.
    void setSwitchedOn(bool on);

private:
    void follow();

    Notifier *_notifier;
    QWidget *_switch;
    bool _on = false;
};

} // namespace chatdesk
