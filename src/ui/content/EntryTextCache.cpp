/*
 * Keeps laid-out texts under their storage, size, width and font, and drops those least recently
 * used once there are more than maxLayouts. A returned reference holds only until a later call
 * drops its layout.
 */
#include "ui/content/EntryTextCache.h"

namespace chatdesk {

EntryTextCache::EntryTextCache() : _layouts(maxLayouts) {}

const EntryText &EntryTextCache::text(const QString &text, const QFont &font, int width) {
    const Key key{text.constData(), text.size(), width, font.key()};
    if (const Layout *found = _layouts.object(key))
        return found->layout;
    auto *made = new Layout{text, EntryText(text, font, width)};
    const EntryText &layout = made->layout;
    // The cache owns the layout from here; at the default cost of 1 it always fits.
    _layouts.insert(key, made);
    return layout;
}

} // namespace chatdesk
