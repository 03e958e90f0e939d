#pragma once

#include "core/ChatEntry.h"
#include "ui/content/EntryStyle.h"
#include "ui/content/EntryTarget.h"
#include "ui/content/EntryTextCache.h"
#include "ui/content/FittedLines.h"

#include <QCache>
#include <QList>
#include <QRect>

#include <utility>

class QPainter;

namespace chatdesk {

class AvatarPainter;
class SignedInUser;

// Draws any chat entry as one row of a given width, and tells which part of it a point is on.
// Entries hold no drawing state: the painter keeps the text layouts of the rows last drawn.
class EntryPainter {
public:
    // The user is who a mention names.
    EntryPainter(AvatarPainter &avatars, const SignedInUser &user);

    // The text size, in percent of the standard one. A change lays out every row anew: the
    // heights a caller keeps are stale with it.
    int textScale() const { return _style.percent(); }
    void setTextScale(int percent);

    int height(const ChatEntry &entry, int width) const;
    // Whether the entry's drawing covers its whole row; a notice's box leaves the page around it.
    static bool coversRow(const ChatEntry &entry) {
        return !std::holds_alternative<ServerNotice>(entry);
    }
    // Draws the entry in `row` (whose height is height() at its width); returns whether a
    // picture in it is still loading. A message that names the signed-in user by nickname, sent
    // by someone else, is highlighted.
    bool paint(QPainter &painter, const ChatEntry &entry, const QRect &row, qreal spinPhase) const;
    // Where `target` lies in a row at the origin; empty when the entry has no such part.
    QList<QRect> targetRects(const ChatEntry &entry, int width, EntryTarget target) const;
    EntryTarget targetAt(const ChatEntry &entry, int width, QPoint point) const;
    // The address a tap at `point` opens, in a row at the origin; empty off a link.
    QString linkAt(const ChatEntry &entry, int width, QPoint point) const;
    // The laid-out text of a text message in a row at the origin, and in `at` where it is
    // drawn; null for the other kinds, which show no text of their own. Valid until the next
    // call on the painter.
    const EntryText *messageText(const ChatEntry &entry, int width, QPoint &at) const;
    // Asked once per text and nickname: a long message would otherwise be read to its end on
    // every paint.
    bool isMention(const ChatEntry &entry) const;

private:
    // A text is known by its storage, which the answer keeps alive, as with the layouts.
    using MentionKey = std::pair<const QChar *, qsizetype>;
    struct Mention {
        QString text;
        QString nickname;
        bool named;
    };

    AvatarPainter &_avatars;
    const SignedInUser &_user;
    EntryStyle _style;
    mutable EntryTextCache _layouts;
    mutable FittedLines _fitted;
    mutable QCache<MentionKey, Mention> _mentions;
};

} // namespace chatdesk
