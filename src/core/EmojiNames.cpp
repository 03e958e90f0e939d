/*
 * Answers emoji lookups by walking a table built into the program from start to end, so results
 * keep the table's order within each list. Records stay plain C strings until a lookup needs them
 * as QString.
 */
#include "core/EmojiNames.h"

namespace chatdesk {

namespace {

struct EmojiRecord {
    const char *emoji;
    const char *name;
    int group;
};

#include "core/EmojiTable.inc"

EmojiNames::Emoji emojiOf(const EmojiRecord &record) {
    return {QString::fromUtf8(record.emoji), QString::fromUtf8(record.name), record.group};
}

// Tries every place where `word` occurs, not just the first, and accepts one with no letter or
// digit before it. In "thumbs up", "up" is found at 7 after a space and fits; "umbs" at 2 follows
// an "h" and does not.
bool hasWordStartingWith(const QString &name, const QString &word) {
    for (qsizetype at = name.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = name.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        if (at == 0 || !name.at(at - 1).isLetterOrNumber())
            return true;
    }
    return false;
}

} // namespace

QStringList EmojiNames::groups() {
    QStringList names;
    for (const char *group : emojiGroupNames)
        names << QString::fromUtf8(group);
    return names;
}

QList<EmojiNames::Emoji> EmojiNames::inGroup(int group) {
    QList<Emoji> found;
    for (const EmojiRecord &record : emojiRecords) {
        if (record.group == group)
            found << emojiOf(record);
    }
    return found;
}

QList<EmojiNames::Emoji> EmojiNames::matching(const QString &words, int limit) {
    const QStringList wanted =
        QString(words).replace(QLatin1Char('_'), QLatin1Char(' ')).split(' ', Qt::SkipEmptyParts);
    // A limit of 0 has to be answered here, because the checks below take only a positive limit as
    // one.
    if (wanted.isEmpty() || limit == 0)
        return {};
    QList<Emoji> first;
    QList<Emoji> others;
    for (const EmojiRecord &record : emojiRecords) {
        const QString name = QString::fromUtf8(record.name);
        bool fits = true;
        for (const QString &word : wanted)
            fits = fits && hasWordStartingWith(name, word);
        if (!fits)
            continue;
        if (name.startsWith(wanted.first(), Qt::CaseInsensitive)) {
            first << emojiOf(record);
            // Stopping early is right only for this list: nothing found later could come before
            // these. The others must wait until the whole table has been read.
            if (limit > 0 && first.size() == limit)
                return first;
        } else {
            others << emojiOf(record);
        }
    }
    first += others;
    if (limit > 0 && first.size() > limit)
        first.resize(limit);
    return first;
}

} // namespace chatdesk
