#pragma once

#include <QCache>
#include <QString>

class QFontMetrics;

namespace chatdesk {

// The nicknames and times that rows fitted to the room they have: on one line, cut to that room,
// with the width they then take. Rows show the same ones over and over, and fitting one lays it
// out twice, so the rows last made keep theirs, up to a count of characters, so that a server's
// overlong names hold no more than that. Owned by whoever makes the rows, on the GUI thread.
class FittedLines {
public:
    // Lines as given and as shown, in all.
    static constexpr qsizetype maxCharacters = 1 << 16;

    struct Line {
        QString text;
        int width;
    };

    Line fit(const QString &line, const QFontMetrics &metrics, int room);
    void clear() { _lines.clear(); }
    // The characters kept now.
    qsizetype charactersKept() const;

private:
    struct Key {
        QString line;
        const QFontMetrics *metrics;
        int room;
        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &key, size_t seed = 0) {
            return qHashMulti(seed, key.line, key.metrics, key.room);
        }
    };

    QCache<Key, Line> _lines{maxCharacters};
};

} // namespace chatdesk
