#include "core/WritingPreferences.h"

namespace chatdesk {

void WritingPreferences::setSpellChecking(bool on) {
    if (on == _spellChecking)
        return;
    _spellChecking = on;
    emit changed();
}

void WritingPreferences::setSpellLanguage(const QString &language) {
    if (language == _spellLanguage)
        return;
    _spellLanguage = language;
    emit changed();
}

void WritingPreferences::addPersonalWord(const QString &word) {
    if (word.isEmpty() || _personalWords.contains(word))
        return;
    _personalWords << word;
    emit changed();
}

void WritingPreferences::setPersonalWords(const QStringList &words) {
    if (words == _personalWords)
        return;
    _personalWords = words;
    emit changed();
}

} // namespace chatdesk
