#include "core/Mentions.h"

namespace chatdesk {

namespace {
bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark();
}
} // namespace

bool mentions(const QString &text, const QString &nickname) {
    const QString name = nickname.trimmed();
    if (name.isEmpty())
        return false;
    for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + name.size();
        // Only a word edge of the nickname needs a word edge in the text: "ann." is named in
        // "ann.!" as it is in "ann. ok".
        const bool startsWord =
            at == 0 || !isWordCharacter(name.front()) || !isWordCharacter(text.at(at - 1));
        const bool endsWord =
            end == text.size() || !isWordCharacter(name.back()) || !isWordCharacter(text.at(end));
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace chatdesk
