#pragma once

#include "core/TextEditingValue.h"

#include <QStringList>

namespace chatdesk {

class MessagePool;

// Completes the word before the caret to a nickname, and cycles through the nicknames that fit.
// A word may begin with "@", which stays; a nickname completed at the start of the input is
// followed by ", ", as one addresses someone, and elsewhere by a space.
class NicknameCompletion {
public:
    // The nicknames to offer in `roomId`, those who spoke there last first, then the other
    // users present in alphabetical order; only users present, never `self`.
    static QStringList candidates(const MessagePool &pool, const QString &roomId,
                                  const QString &self);

    // The word before the caret of `value`, where it starts, and whether it begins with "@".
    struct Word {
        int start = 0;
        QString prefix;
        bool at = false;
    };
    static Word wordBefore(const TextEditingValue &value);
    // The candidates that begin with `prefix`, in any letter case, in their order.
    static QStringList matching(const QStringList &candidates, const QString &prefix);

    // Starts completing the word before the caret of `value`; false when the word is empty or
    // no nickname begins with it. The first match is then in current().
    bool start(const TextEditingValue &value, const QStringList &candidates);
    // Puts `nickname` in place of the word before the caret, as a choice from a list would.
    static TextEditingValue complete(const TextEditingValue &value, const QString &nickname);
    // The input with the match on show.
    TextEditingValue current() const;
    // The next match (Tab again), the one before (Shift+Tab); both go round.
    TextEditingValue next();
    TextEditingValue previous();
    // Whether `value` is still what the last step left: any other edit ends the completion.
    bool continues(const TextEditingValue &value) const { return _active && value == current(); }
    void stop() { _active = false; }

private:
    static TextEditingValue replaced(const TextEditingValue &value, const Word &word,
                                     const QString &nickname);

    bool _active = false;
    TextEditingValue _original;
    Word _word;
    QStringList _matches;
    qsizetype _index = 0;
};

} // namespace chatdesk
