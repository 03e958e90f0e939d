#pragma once

#include "ui/content/EntryTarget.h"

#include <QList>
#include <QRect>

class QPainter;

namespace chatdesk {

// What an entry row shows under the nickname: the part that differs between entry kinds.
class EntrySubtitle {
public:
    virtual ~EntrySubtitle() = default;

    virtual int height(int width) const = 0;
    virtual void paint(QPainter &painter, const QRect &area) const = 0;
    // What a tap on the tappable part means, and where that part lies in `area`.
    virtual EntryTarget target() const = 0;
    virtual QList<QRect> targetRects(const QRect &area) const = 0;
};

} // namespace chatdesk
