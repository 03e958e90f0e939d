#pragma once

#include <QColor>
#include <QIcon>

namespace chatdesk {

// The chat screen's app bar pictures, drawn here rather than taken from a font or theme so that
// they look the same on every desktop.
namespace AppBarIcons {
QIcon padlock(bool closed, QColor color);
QIcon radio(bool filled, QColor color);
QIcon gear(QColor color);
QIcon logout(QColor color);
} // namespace AppBarIcons

} // namespace chatdesk
