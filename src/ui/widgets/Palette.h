#pragma once

#include <QRgb>

namespace chatdesk {

// The program's named colours, for every screen.
class Palette {
public:
    Palette() = delete;

    // Buttons that act, switches that are on, rings that turn.
    static constexpr QRgb accent = 0xFF2196F3;
};

} // namespace chatdesk
