#pragma once

#include <QRect>
#include <QString>

class QPainter;

namespace chatdesk {

class AvatarPainter;
class EntrySubtitle;
class FittedLines;

// The row that a message or media entry is drawn as: the sender's avatar at the leading edge,
// the nickname with the entry's own content under it, the time at the trailing edge. Geometry
// is in the row's own coordinates for the given width.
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
    // The nickname and the time are fitted through `fitted`, which keeps them for the next rows.
    EntryRow(const QString &avatar, const QString &nickname, const QString &time,
             const EntrySubtitle &subtitle, int width, FittedLines &fitted);

    int height() const { return _height; }
    // The least height of a row whose content is `contentHeight` high.
    static int heightFor(int contentHeight);
    // Returns whether the avatar is still loading. A highlighted row names the signed-in user.
    bool paint(QPainter &painter, QPoint topLeft, AvatarPainter &avatars, qreal spinPhase,
               bool highlighted) const;

    QRect nicknameRect() const { return _nicknameRect; }
    QRect subtitleRect() const { return _subtitleRect; }

private:
    const QString &_avatar;
    const EntrySubtitle &_subtitle;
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
