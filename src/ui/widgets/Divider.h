#pragma once

#include <QRgb>

class QFrame;

namespace chatdesk {

// A horizontal rule between list rows: a line of the color, centred in a band of the height.
QFrame *divider(int height, QRgb color);

} // namespace chatdesk
