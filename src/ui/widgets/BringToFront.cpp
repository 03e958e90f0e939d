/*
 * Clears only the minimised flag, so a maximised or full-screen window returns as such.
 */
#include "ui/widgets/BringToFront.h"

#include <QWidget>

namespace chatdesk {

void bringToFront(QWidget &window) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace chatdesk
