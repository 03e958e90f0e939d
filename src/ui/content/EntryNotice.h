#pragma once

#include "ui/widgets/Palette.h"

#include <QRect>
#include <QRgb>
#include <QString>

class QPainter;

namespace chatdesk {

class AvatarPainter;
class ServerNotice;

// A line about the room (the welcome, a join, a leave) in a rounded box of its own.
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

    explicit EntryNotice(const ServerNotice &notice);

    QRgb background() const;
    bool showsAvatar() const;
    void paint(QPainter &painter, const QRect &row, AvatarPainter &avatars) const;

private:
    const ServerNotice &_notice;
};

} // namespace chatdesk
