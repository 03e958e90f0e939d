#pragma once

#include <QRect>
#include <QString>

class QPainter;

namespace chatdesk {

class AvatarPainter;
class EntryStyle;
class EntrySubtitle;
class FittedLines;

// The row that a message or media entry is drawn as: the sender's avatar at the leading edge,
// the nickname with the entry's own content under it, the time at the trailing edge. Geometry
// is in the row's own coordinates for the given width. The lengths below are at the standard
// text size; a row scales them with its style's size, so that a larger text stays whole.
class EntryRow {
public:
    static constexpr int padding = 16;
    static constexpr int verticalPadding = 8;
    static constexpr int avatarSize = 45;
    static constexpr int gap = 16;
    static constexpr int minHeight = 72;
    // A row taller than the least height holds its avatar and time at this distance from the
    // top instead of centring them.
    static constexpr int tallRowInset = 16;
    // The nickname and the time are fitted through `fitted`, which keeps them for the next rows
    // of the same style.
    EntryRow(const QString &avatar, const QString &nickname, const QString &time,
             const EntrySubtitle &subtitle, int width, const EntryStyle &style,
             FittedLines &fitted);

    int height() const { return _height; }
    // Returns whether the avatar is still loading. A highlighted row names the signed-in user.
    bool paint(QPainter &painter, QPoint topLeft, AvatarPainter &avatars, qreal spinPhase,
               bool highlighted) const;

    QRect nicknameRect() const { return _nicknameRect; }
    QRect subtitleRect() const { return _subtitleRect; }
    QRect avatarRect() const { return _avatarRect; }
    QRect timeRect() const { return _timeRect; }

private:
    const QString &_avatar;
    const EntrySubtitle &_subtitle;
    const EntryStyle &_style;
    QString _nickname;
    QString _time;
    int _width;
    int _height = 0;
    QRect _avatarRect;
    QRect _nicknameRect;
    QRect _subtitleRect;
    QRect _timeRect;
};

} // namespace chatdesk
