#include "core/WritingPreferences.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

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

void WritingPreferences::setTextScale(int percent) {
    const int nearest =
        *std::min_element(std::begin(textScales), std::end(textScales), [percent](int a, int b) {
            return std::abs(a - percent) < std::abs(b - percent);
        });
    if (nearest == _textScale)
        return;
    _textScale = nearest;
    emit changed();
}

void WritingPreferences::growText() {
    const auto *next = std::upper_bound(std::begin(textScales), std::end(textScales), _textScale);
    if (next != std::end(textScales))
        setTextScale(*next);
}

void WritingPreferences::shrinkText() {
    const auto *at = std::lower_bound(std::begin(textScales), std::end(textScales), _textScale);
    if (at != std::begin(textScales))
        setTextScale(*std::prev(at));
}

} // namespace chatdesk
