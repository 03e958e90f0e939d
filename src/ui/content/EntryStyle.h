#pragma once

#include "ui/widgets/Palette.h"

#include <QFont>
#include <QFontMetrics>
#include <QRgb>

namespace chatdesk {

// Colors and fonts shared by the painters of chat entries.
class EntryStyle {
public:
    EntryStyle() = delete;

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

    // The sender's name, and a text message.
    static const QFont &nicknameFont();
    static const QFont &messageFont();
    // A link message: the row's own subtitle font, underlined.
    static const QFont &linkFont();
    // The time of a message and the line of a notice.
    static const QFont &smallItalicFont();

    static const QFontMetrics &nicknameMetrics();
    static const QFontMetrics &smallItalicMetrics();
};

} // namespace chatdesk
