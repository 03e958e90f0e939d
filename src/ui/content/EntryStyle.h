#pragma once

#include "ui/widgets/Palette.h"

#include <QFont>
#include <QFontMetrics>
#include <QRgb>

namespace chatdesk {

// Colors, and fonts at one text size, shared by the painters of chat entries. The fonts and the
// geometry that holds text grow with the size; the desktop's own scale factor applies on top,
// through the device pixel ratio.
class EntryStyle {
public:
    static constexpr QRgb rowBackground = Palette::entryRow;
    static constexpr QRgb mentionBackground = Palette::mentionBackground;
    static constexpr QRgb mentionBar = Palette::mentionBar;
    static constexpr int mentionBarWidth = 4;
    static constexpr QRgb black54 = Palette::secondaryText;
    static constexpr QRgb timeColor = Palette::timeText;
    static constexpr QRgb pendingColor = Palette::mutedText;
    static constexpr QRgb noticeColor = Palette::roomNoticeText;
    static constexpr QRgb linkColor = Palette::link;
    static constexpr QRgb progressColor = Palette::accent;
    static constexpr QRgb messageDefaultColor = Palette::plainText;
    // What the subtitle of a row has when an entry sets nothing of its own.
    static constexpr QRgb subtitleColor = black54;
    static constexpr int subtitlePixelSize = FontSize::subtitle;
    // The size the pixel sizes here are given at.
    static constexpr int standardPercent = 100;

    explicit EntryStyle(int percent = standardPercent);

    int percent() const { return _percent; }
    // A length given at the standard size, at this one.
    int scaled(int pixels) const { return FontSize::scaled(pixels, _percent); }

    // The sender's name, and a text message.
    const QFont &nicknameFont() const { return _nickname; }
    const QFont &messageFont() const { return _nickname; }
    // A link message: the row's own subtitle font, underlined.
    const QFont &linkFont() const { return _link; }
    // The time of a message and the line of a notice.
    const QFont &smallItalicFont() const { return _smallItalic; }

    const QFontMetrics &nicknameMetrics() const { return _nicknameMetrics; }
    const QFontMetrics &smallItalicMetrics() const { return _smallItalicMetrics; }

private:
    int _percent;
    QFont _nickname;
    QFont _link;
    QFont _smallItalic;
    QFontMetrics _nicknameMetrics;
    QFontMetrics _smallItalicMetrics;
};

} // namespace chatdesk
