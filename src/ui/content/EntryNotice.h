#pragma once

#include "ui/widgets/Palette.h"

#include <QRect>
#include <QRgb>
#include <QString>

class QPainter;

namespace chatdesk {

class AvatarPainter;
class EntryStyle;
class ServerNotice;

// A line about the room (the welcome, a join, a leave) in a rounded box of its own. The lengths
// below are at the standard text size, scaled with the style's.
class EntryNotice {
public:
    static constexpr int margin = 5;
    static constexpr int boxHeight = 45;
    static constexpr int radius = 30;
    static constexpr int innerPadding = 5;
    static constexpr int avatarSize = 30;
    static constexpr int avatarGap = 5;
    static constexpr int height = boxHeight + 2 * margin;
    static constexpr QRgb lightBlue = Palette::joinNotice;
    static constexpr QRgb lightGrey = Palette::otherNotice;

    EntryNotice(const ServerNotice &notice, const EntryStyle &style);

    // The row's height at the style's size: `height` at the standard one.
    static int heightIn(const EntryStyle &style);

    QRgb background() const;
    bool showsAvatar() const;
    void paint(QPainter &painter, const QRect &row, AvatarPainter &avatars) const;

private:
    const ServerNotice &_notice;
    const EntryStyle &_style;
};

} // namespace chatdesk
