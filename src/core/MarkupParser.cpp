#include "core/MarkupParser.h"

#include <QRegularExpression>

namespace chatdesk {

QVariant MarkupMatch::operator[](const QString &key) const {
    if (key == flagKey)
        return flag;
    if (key == valueKey)
        return value ? QVariant(*value) : QVariant();
    return {};
}

// PCRE refuses a subject with unpaired surrogates, which JSON text can carry. Each one is
// matched as U+FFFD instead: one code unit for one, so positions carry over to the original.
static QString matchableText(const QString &text) {
    if (text.isValidUtf16())
        return text;
    QString copy = text;
    for (qsizetype i = 0; i < copy.size(); ++i) {
        const QChar c = copy.at(i);
        if (c.isHighSurrogate() && i + 1 < copy.size() && copy.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            copy[i] = QChar::ReplacementCharacter;
    }
    return copy;
}

namespace {

// The tag patterns follow JavaScript's regular expressions, where a case-insensitive match of
// ASCII letters never folds in other characters and the dot stops at every line terminator.
// PCRE's caseless and dot rules differ at the edges, so both are spelled out here instead of
// left to options: each tag letter as a two-letter class, the dot as the class of everything
// but the four line terminators.
QRegularExpression tagPattern(QLatin1StringView tag) {
    QString name;
    for (const char c : tag)
        name += QStringLiteral("[%1%2]").arg(QChar(c).toLower(), QChar(c).toUpper());
    return QRegularExpression(
        QStringLiteral("\\[%1\\]([^\\n\\r\\x{2028}\\x{2029}]+?)\\[/%1\\]").arg(name));
}

// One tag of the markup, its pattern compiled once for every parser: compiling it per message
// would cost more than reading the message.
class Tag {
public:
    // `name` in lower case.
    explicit Tag(QLatin1StringView name) : _name(name), _pattern(tagPattern(name)) {}

    MarkupMatch lastMatch(const QString &text, const QString &flagKey,
                          const QString &valueKey) const {
        MarkupMatch answer{flagKey, false, valueKey, std::nullopt};
        // Most messages carry no markup at all, and a message with markup carries one or two
        // kinds of tags: the pattern runs only where its opening tag is.
        if (!opensIn(text))
            return answer;
        auto matches = _pattern.globalMatch(matchableText(text));
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            answer.flag = true;
            answer.value = text.mid(match.capturedStart(1), match.capturedLength(1));
        }
        return answer;
    }

private:
    // Whether the opening tag is written, its letters in either case as the pattern takes them.
    bool opensIn(const QString &text) const {
        const qsizetype length = _name.size() + 2;
        for (qsizetype at = text.indexOf(u'['); at >= 0 && at + length <= text.size();
             at = text.indexOf(u'[', at + 1)) {
            if (text.at(at + length - 1) != u']')
                continue;
            qsizetype i = 0;
            while (i < _name.size() && asciiLower(text.at(at + 1 + i)) == _name.at(i))
                ++i;
            if (i == _name.size())
                return true;
        }
        return false;
    }

    static char16_t asciiLower(QChar c) {
        const char16_t unit = c.unicode();
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit - u'A' + u'a') : unit;
    }

    QLatin1StringView _name;
    QRegularExpression _pattern;
};

} // namespace

MarkupMatch MarkupParser::findYouTube(const QString &text) const {
    static const Tag tag(QLatin1StringView("youtube"));
    return tag.lastMatch(text, QStringLiteral("isyoutube"), QStringLiteral("match"));
}
MarkupMatch MarkupParser::findPicture(const QString &text) const {
    static const Tag tag(QLatin1StringView("pic"));
    return tag.lastMatch(text, QStringLiteral("isapic"), QStringLiteral("url"));
}
MarkupMatch MarkupParser::findHyperlink(const QString &text) const {
    static const Tag tag(QLatin1StringView("hp"));
    return tag.lastMatch(text, QStringLiteral("ishyperlink"), QStringLiteral("url"));
}
MarkupMatch MarkupParser::findAudioClip(const QString &text) const {
    static const Tag tag(QLatin1StringView("audio"));
    return tag.lastMatch(text, QStringLiteral("isaudioclip"), QStringLiteral("audioclipURL"));
}
MarkupMatch MarkupParser::findVideoClip(const QString &text) const {
    static const Tag tag(QLatin1StringView("video"));
    return tag.lastMatch(text, QStringLiteral("isavideoclip"), QStringLiteral("videoclipURL"));
}

} // namespace chatdesk
