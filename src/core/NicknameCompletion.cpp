/*
 * Finds the word before the caret, picks the nicknames that begin with it and puts one in its
 * place. start keeps the input, the word and the matches; next and previous move only the index,
 * and current rebuilds the text from the kept input, so each step replaces the word first typed
 * and not the nickname shown last. These three need a start that returned true, since they index
 * into the matches. complete works without that state.
 */
#include "core/NicknameCompletion.h"

#include "core/EntryFacts.h"
#include "core/MessagePool.h"

#include <QSet>

#include <algorithm>

namespace chatdesk {

QStringList NicknameCompletion::candidates(const MessagePool &pool, const QString &roomId,
                                           const QString &self) {
    QStringList present;
    for (const PresentUser &user : pool.users()) {
        if (user.nickname() != self && !present.contains(user.nickname()))
            present << user.nickname();
    }
    // With Bob, ann and Cy present and the newest entries from Cy, then ann, the result is Cy,
    // ann, Bob.
    QStringList ordered;
    QSet<QString> seen;
    // A busy room holds thousands of entries; the walk ends once every user present is placed.
    for (const ChatEntry &entry : pool.entries(roomId)) {
        if (ordered.size() == present.size())
            break;
        const QString sender = senderOf(entry);
        if (!sender.isEmpty() && !seen.contains(sender) && present.contains(sender)) {
            seen.insert(sender);
            ordered << sender;
        }
    }
    QStringList rest;
    for (const QString &nickname : present) {
        if (!seen.contains(nickname))
            rest << nickname;
    }
    std::sort(rest.begin(), rest.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return ordered + rest;
}

NicknameCompletion::Word NicknameCompletion::wordBefore(const TextEditingValue &value) {
    const int caret = std::clamp(value.selectionEnd, 0, static_cast<int>(value.text.size()));
    int start = caret;
    while (start > 0 && !value.text.at(start - 1).isSpace())
        --start;
    Word word;
    word.start = start;
    word.prefix = value.text.mid(start, caret - start);
    // In "hi @an" with the caret at 6, start is 3 and the prefix becomes "an"; start still points
    // at the "@", so replaced has to count it again.
    if (word.prefix.startsWith(QLatin1Char('@'))) {
        word.at = true;
        word.prefix.remove(0, 1);
    }
    return word;
}

QStringList NicknameCompletion::matching(const QStringList &candidates, const QString &prefix) {
    QStringList matches;
    for (const QString &nickname : candidates) {
        if (nickname.startsWith(prefix, Qt::CaseInsensitive))
            matches << nickname;
    }
    return matches;
}

TextEditingValue NicknameCompletion::replaced(const TextEditingValue &value, const Word &word,
                                              const QString &nickname) {
    const int caret = word.start + static_cast<int>(word.prefix.size()) + (word.at ? 1 : 0);
    QString inserted = (word.at ? QStringLiteral("@") : QString()) + nickname;
    inserted += word.start == 0 && !word.at ? QStringLiteral(", ") : QStringLiteral(" ");
    const QString after = value.text.mid(caret);
    // A space already there is not doubled.
    if (after.startsWith(QLatin1Char(' ')))
        inserted.chop(1);
    // For "hi @an" and Anna, the insert is "@Anna " and the caret lands at 3 + 6 = 9; with " ok"
    // following, the insert loses its space and the existing one counts instead, 3 + 5 + 1 = 9.
    const int end = word.start + static_cast<int>(inserted.size()) +
                    (after.startsWith(QLatin1Char(' ')) ? 1 : 0);
    return {value.text.left(word.start) + inserted + after, end, end};
}

TextEditingValue NicknameCompletion::complete(const TextEditingValue &value,
                                              const QString &nickname) {
    return replaced(value, wordBefore(value), nickname);
}

bool NicknameCompletion::start(const TextEditingValue &value, const QStringList &candidates) {
    _active = false;
    const Word word = wordBefore(value);
    // A lone "@" goes on with an empty prefix, which every candidate matches.
    if (word.prefix.isEmpty() && !word.at)
        return false;
    _matches = matching(candidates, word.prefix);
    if (_matches.isEmpty())
        return false;
    _original = value;
    _word = word;
    _index = 0;
    _active = true;
    return true;
}

TextEditingValue NicknameCompletion::current() const {
    return replaced(_original, _word, _matches.at(_index));
}

TextEditingValue NicknameCompletion::next() {
    _index = (_index + 1) % _matches.size();
    return current();
}

TextEditingValue NicknameCompletion::previous() {
    // Adding the size first keeps the index from going negative: with three matches, 0 gives (0 +
    // 3 - 1) % 3 = 2.
    _index = (_index + _matches.size() - 1) % _matches.size();
    return current();
}

} // namespace chatdesk
