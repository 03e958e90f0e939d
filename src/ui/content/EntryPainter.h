#pragma once

#include "ChatEntry.h"
#include "EntryTarget.h"
#include "EntryTextCache.h"

#include <QList>
#include <QRect>

class QPainter;

namespace chatdesk {

class AvatarPainter;

// Draws any chat entry as one row of a given width, and tells which part of it a point is on.
// Entries hold no drawing state: the painter keeps the text layouts of the rows last drawn.
class EntryPainter {
public:
    explicit EntryPainter(AvatarPainter &avatars);

    int height(const ChatEntry &entry, int width) const;
    // A close guess of height() that lays out no text, for entries nobody has looked at yet.
    static int estimateHeight(const ChatEntry &entry, int width);
    // Draws the entry in `row` (whose height is height() at its width); returns whether a
    // picture in it is still loading. A message that names the signed-in user by nickname, sent
    // by someone else, is highlighted.
    bool paint(QPainter &painter, const ChatEntry &entry, const QRect &row, qreal spinPhase) const;
    // Where `target` lies in a row at the origin; empty when the entry has no such part.
    QList<QRect> targetRects(const ChatEntry &entry, int width, EntryTarget target) const;
    EntryTarget targetAt(const ChatEntry &entry, int width, QPoint point) const;
    static bool isMention(const ChatEntry &entry);

private:
    AvatarPainter &_avatars;
    mutable EntryTextCache _layouts;
};

} // namespace chatdesk
