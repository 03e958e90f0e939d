#pragma once

#include <QPalette>

// Palettes a desktop hands a program through its platform theme, for checking that the
// program's own look stands whatever it is given.

// As qt6ct's "darker" scheme.
inline QPalette darkDesktopPalette() {
    QPalette palette(QColor(0xFFE0E0E0), QColor(0xFF4F4F4F), QColor(0xFF6F6F6F), QColor(0xFF2F2F2F),
                     QColor(0xFF3F3F3F), QColor(0xFFE0E0E0), QColor(0xFFFFFFFF), QColor(0xFF2A2A2A),
                     QColor(0xFF3A3A3A));
    palette.setColor(QPalette::ButtonText, QColor(0xFFE0E0E0));
    palette.setColor(QPalette::Highlight, QColor(0xFF2A82DA));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgba(0x80E0E0E0));
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF3A3A3A));
    palette.setColor(QPalette::ToolTipText, QColor(0xFFE0E0E0));
    return palette;
}

// White on black with yellow controls, as the high-contrast themes of desktops give.
inline QPalette highContrastDesktopPalette() {
    QPalette palette(Qt::white, Qt::black, Qt::white, Qt::white, Qt::white, Qt::white, Qt::white,
                     Qt::black, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::yellow);
    palette.setColor(QPalette::Highlight, Qt::cyan);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::PlaceholderText, Qt::yellow);
    return palette;
}
