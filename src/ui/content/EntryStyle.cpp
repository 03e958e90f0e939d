/*
 * Builds each font and its metrics once, on first use, from the application's font, and hands out
 * references to that same object from then on. A font set on the application after that first call
 * does not reach them.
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

const QFont &EntryStyle::nicknameFont() {
    static const QFont font = sized(FontSize::body);
    return font;
}

const QFont &EntryStyle::messageFont() {
    // The same object as the nickname's, so nicknameMetrics() measures message text too.
    return nicknameFont();
}

const QFont &EntryStyle::linkFont() {
    static const QFont font = sized(subtitlePixelSize, false, true);
    return font;
}

const QFont &EntryStyle::smallItalicFont() {
    static const QFont font = sized(FontSize::small, true);
    return font;
}

const QFontMetrics &EntryStyle::nicknameMetrics() {
    // The address stays the same for the whole run, which lets EntryRow put it in a cache key.
    static const QFontMetrics metrics(nicknameFont());
    return metrics;
}

const QFontMetrics &EntryStyle::smallItalicMetrics() {
    static const QFontMetrics metrics(smallItalicFont());
    return metrics;
}

} // namespace chatdesk
