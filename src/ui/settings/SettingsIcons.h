#pragma once

#include <QColor>
#include <QPixmap>

namespace chatdesk {

// The small pictures of the settings page and of the actions on a user, drawn here rather than
// taken from a theme so that they look the same on every desktop. Each is 24 x 24.
namespace SettingsIcons {
constexpr int side = 24;

QPixmap bell(QColor color);
QPixmap person(QColor color);
// A speech bubble: a notice on the desktop.
QPixmap speechBubble(QColor color);
QPixmap pictureInPicture(QColor color);
QPixmap link(QColor color);
QPixmap list(QColor color);
QPixmap arrowBack(QColor color);
} // namespace SettingsIcons

} // namespace chatdesk
