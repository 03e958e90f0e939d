/*
 * Turns two inputs, the switch's state and the notifier's last answer, into a visible or hidden
 * label; setSwitchedOn() and serviceChanged both end in follow(), which alone sets the visibility
 * and the switch's description.
 */
#include "ui/settings/NotificationServiceLine.h"

#include "platform/Notifier.h"
#include "ui/widgets/Palette.h"

#include <utility>

namespace chatdesk {

namespace {
// Under the switch's title, past the row's icon: the row's padding, icon and spacing.
constexpr int titleIndent = 16 + 40 + 16;
constexpr int padding = 16;
} // namespace

NotificationServiceLine::NotificationServiceLine(Notifier *notifier, QWidget *theSwitch,
                                                 QWidget *parent)
    : QLabel(parent), _notifier(notifier), _switch(theSwitch) {
    setObjectName(QStringLiteral("notificationServiceLine"));
    setTextFormat(Qt::PlainText);
    setText(QStringLiteral("No notification service answers on this desktop."));
    setWordWrap(true);
    setContentsMargins(titleIndent, 0, padding, padding / 2);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(Palette::errorText));
    setPalette(palette);
    if (_notifier)
        connect(_notifier, &Notifier::serviceChanged, this, &NotificationServiceLine::follow);
    // `_on` is still false here, so the line starts hidden until setSwitchedOn(true).
    follow();
}

void NotificationServiceLine::setSwitchedOn(bool on) {
    // Stores the new state and compares the old one, so a repeated call with the same value does
    // not ask the desktop again.
    if (std::exchange(_on, on) == on)
        return;
    if (on && _notifier)
        _notifier->checkService();
    follow();
}

void NotificationServiceLine::follow() {
    const bool missing =
        _on && _notifier && _notifier->heardService() == Notifier::Service::Missing;
    setVisible(missing);
    _switch->setAccessibleDescription(missing ? text() : QString());
}

} // namespace chatdesk
