#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRgb>

namespace chatdesk {

// Colors and fonts shared by the painters of chat entries.
class EntryStyle {
public:
    EntryStyle() = delete;

    static constexpr QRgb rowBackground = 0xFFFAFAFA;
    // A message that names the signed-in user: a warm background and a bar at its leading edge,
    // so that it stands out without relying on the color alone.
    static constexpr QRgb mentionBackground = 0xFFFFF3C4;
    static constexpr QRgb mentionBar = 0xFFFFB300;
    static constexpr int mentionBarWidth = 4;
    static constexpr QRgb black54 = 0x8A000000;
    static constexpr QRgb timeColor = 0xFF9E9E9E;
    static constexpr QRgb linkColor = 0xFF1976D2;
    static constexpr QRgb progressColor = 0xFF2196F3;
    static constexpr QRgb messageDefaultColor = 0xFF000000;
    // What the subtitle of a row has when an entry sets nothing of its own.
    static constexpr QRgb subtitleColor = black54;
    static constexpr int subtitlePixelSize = 14;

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
