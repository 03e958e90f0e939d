/*
 * Derives the fonts of one text size, and the metrics of two of them, from the application's font.
 */
#include "ui/content/EntryStyle.h"

#include "ui/widgets/Palette.h"

#include <QGuiApplication>

namespace chatdesk {

namespace {

QFont sized(int pixels, bool italic = false, bool underline = false) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixels);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

} // namespace

// Relies on the members' declaration order: scaled() reads _percent, and each metrics object is
// made from a font that must already exist.
EntryStyle::EntryStyle(int percent)
    : _percent(percent), _nickname(sized(scaled(FontSize::body))),
      _link(sized(scaled(subtitlePixelSize), false, true)),
      _smallItalic(sized(scaled(FontSize::small), true)), _nicknameMetrics(_nickname),
      _smallItalicMetrics(_smallItalic) {}

} // namespace chatdesk
