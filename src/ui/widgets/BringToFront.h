#pragma once

class QWidget;

namespace chatdesk {

// Shows `window` again, not minimised, above the others and with the keyboard, as far as the
// desktop lets a program do that.
void bringToFront(QWidget &window);

} // namespace chatdesk
