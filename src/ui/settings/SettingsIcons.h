#pragma once

#include <QColor>
#include <QPixmap>

namespace chatdesk {

// The small pictures of the settings page and of the actions on a user, drawn here rather than
// taken from a theme so that they look the same on every desktop. Each is 24 x 24.
struct SettingsIcons {
    static constexpr int side = 24;

    static QPixmap bell(QColor color);
    static QPixmap person(QColor color);
    // A speech bubble: a notice on the desktop.
    static QPixmap speechBubble(QColor color);
    static QPixmap pictureInPicture(QColor color);
    static QPixmap link(QColor color);
    static QPixmap list(QColor color);
    static QPixmap arrowBack(QColor color);
};

} // namespace chatdesk
