#pragma once

#include "ui/content/EntrySubtitle.h"
#include "ui/content/EntryText.h"

#include <QColor>

namespace chatdesk {

class EntryStyle;
class EntryTextCache;
class TextMessage;

// A text message in its sender's color, or a link in the link style, wrapped to the width. The
// addresses written in a message answer taps as links do.
class EntryMessageLine : public EntrySubtitle {
public:
    EntryMessageLine(const TextMessage &message, const EntryStyle &style, EntryTextCache &layouts);

    int height(int width) const override;
    void paint(QPainter &painter, const QRect &area) const override;
    EntryTarget target() const override;
    QList<QRect> targetRects(const QRect &area) const override;

    QColor color() const;
    // The message laid out at `width`.
    const EntryText &text(int width) const;

private:
    const TextMessage &_message;
    const EntryStyle &_style;
    EntryTextCache &_layouts;
};

} // namespace chatdesk
