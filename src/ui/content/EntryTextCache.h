#pragma once

#include "ui/content/EntryText.h"

#include <QCache>
#include <QFont>
#include <QString>

namespace chatdesk {

// The text layouts of the entries last drawn, one per text and width. Laying out a message
// costs far more than drawing it, and a pane asks for the same rows on every paint and every
// pointer move.
class EntryTextCache {
public:
    // Some windows of rows, even of a tall screen at the smallest text size, so that scrolling
    // back and forth lays out nothing twice. A layout keeps its glyphs: some KiB for a line of
    // chat, which more layouts kept would pay for while a flood goes by.
    static constexpr int maxLayouts = 128;

    EntryTextCache();

    // The layout of `text` in `font` at `width`, made on the first request. A text is known by
    // its storage, which the cache keeps alive: two entries show the same layout only when
    // they hold the same string.
    const EntryText &text(const QString &text, const QFont &font, int width);

    void clear() { _layouts.clear(); }

private:
    struct Key {
        const QChar *characters;
        qsizetype size;
        int width;
        QString fontKey;
        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &key, size_t seed = 0) {
            return qHashMulti(seed, key.characters, key.size, key.width, key.fontKey);
        }
    };
    struct Layout {
        QString text; // holds the storage the key points at
        EntryText layout;
    };

    QCache<Key, Layout> _layouts;
};

} // namespace chatdesk
