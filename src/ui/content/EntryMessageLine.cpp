/*
 * Measures, draws and hit-tests a message through one cached layout, fetched by text, font and
 * width. Height, painting and tap areas agree only when they are asked for at the same width. The
 * line holds references to the message, style and cache, so all three must outlive it.
 */
#include "ui/content/EntryMessageLine.h"

#include "core/AppConfig.h"
#include "core/TextMessage.h"
#include "ui/content/EntryStyle.h"
#include "ui/content/EntryTextCache.h"

#include <QPainter>

namespace chatdesk {

EntryMessageLine::EntryMessageLine(const TextMessage &message, const EntryStyle &style,
                                   EntryTextCache &layouts)
    : _message(message), _style(style), _layouts(layouts) {}

// The first case that applies wins: a pending link takes the pending colour, not the link colour.
// A font colour that yields no value falls back to the subtitle colour.
QColor EntryMessageLine::color() const {
    // Not the sender's colour yet: the server has not had it.
    if (_message.isPending())
        return QColor::fromRgba(EntryStyle::pendingColor);
    if (_message.isHyperlink())
        return QColor::fromRgba(EntryStyle::linkColor);
    if (_message.fontColor().isEmpty())
        return QColor::fromRgba(EntryStyle::messageDefaultColor);
    return QColor::fromRgba(
        AppConfig::textColor(_message.fontColor()).value_or(EntryStyle::subtitleColor));
}

const EntryText &EntryMessageLine::text(int width) const {
    const QFont &font = _message.isHyperlink() ? _style.linkFont() : _style.messageFont();
    return _layouts.text(_message.text(), font, width);
}

int EntryMessageLine::height(int width) const {
    return text(width).height();
}

void EntryMessageLine::paint(QPainter &painter, const QRect &area) const {
    painter.setPen(color());
    text(area.width()).draw(painter, area.topLeft());
}

// A plain message is tapped as a link where it holds an address; it may hold none.
EntryTarget EntryMessageLine::target() const {
    return EntryTarget::Link;
}

// A link message answers on its lines, a plain one only on the addresses found in it, so the list
// may be empty.
QList<QRect> EntryMessageLine::targetRects(const QRect &area) const {
    QList<QRect> rects;
    const EntryText &layout = text(area.width());
    if (_message.isHyperlink()) {
        for (const QRectF &line : layout.lineRects())
            rects.append(line.translated(area.topLeft()).toAlignedRect());
        return rects;
    }
    for (const BareLink &link : layout.links()) {
        // An address wrapped over two lines gives a rectangle for each part. Rounding goes
        // outward, so 10.4 to 20.2 becomes 10 to 21 and no edge of the text is lost.
        for (const QRectF &part : layout.rangeRects(link.start, link.length))
            rects.append(part.translated(area.topLeft()).toAlignedRect());
    }
    return rects;
}

} // namespace chatdesk
