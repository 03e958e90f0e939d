#pragma once

#include <QColor>
#include <QIcon>

namespace chatdesk {

// The chat screen's app bar pictures, drawn here rather than taken from a font or theme so that
// they look the same on every desktop.
struct AppBarIcons {
    static QIcon padlock(bool closed, QColor color);
    static QIcon radio(bool filled, QColor color);
    static QIcon gear(QColor color);
    static QIcon logout(QColor color);
};

} // namespace chatdesk
