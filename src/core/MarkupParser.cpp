#include "core/MarkupParser.h"

namespace chatdesk {

QVariant MarkupMatch::operator[](const QString &key) const {
    if (key == flagKey)
        return flag;
    if (key == valueKey)
        return value ? QVariant(*value) : QVariant();
    return {};
}

// The tag patterns follow JavaScript's regular expressions, where a case-insensitive match of
// ASCII letters never folds in other characters and the dot stops at every line terminator.
// PCRE's caseless and dot rules differ at the edges, so both are spelled out here instead of
// left to options: each tag letter as a two-letter class, the dot as the class of everything
// but the four line terminators.
static QRegularExpression tagPattern(const QString &tag) {
    QString name;
    for (const QChar c : tag)
        name += QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper());
    return QRegularExpression(
        QStringLiteral("\\[%1\\]([^\\n\\r\\x{2028}\\x{2029}]+?)\\[/%1\\]").arg(name));
}

// Every message gets a parser of its own, but compiling five patterns per message would cost
// more than reading the message: the parsers share one compiled copy of each.
MarkupParser::MarkupParser() {
    static const QRegularExpression youtube = tagPattern(QStringLiteral("youtube"));
    static const QRegularExpression pic = tagPattern(QStringLiteral("pic"));
    static const QRegularExpression hp = tagPattern(QStringLiteral("hp"));
    static const QRegularExpression audio = tagPattern(QStringLiteral("audio"));
    static const QRegularExpression video = tagPattern(QStringLiteral("video"));
    _youTubePattern = youtube;
    _picturePattern = pic;
    _hyperlinkPattern = hp;
    _audioClipPattern = audio;
    _videoClipPattern = video;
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

MarkupMatch MarkupParser::lastMatch(const QRegularExpression &pattern, QLatin1StringView openingTag,
                                    const QString &text, const QString &flagKey,
                                    const QString &valueKey) {
    MarkupMatch answer{flagKey, false, valueKey, std::nullopt};
    // Most messages carry no markup at all, and a message with markup carries one or two kinds
    // of tags: a pattern runs only where its opening tag is. Qt's letter case folds every ASCII
    // letter as the pattern does, and a few other letters besides, which the pattern then turns
    // down.
    if (!text.contains(openingTag, Qt::CaseInsensitive))
        return answer;
    auto matches = pattern.globalMatch(matchableText(text));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        answer.flag = true;
        answer.value = text.mid(match.capturedStart(1), match.capturedLength(1));
    }
    return answer;
}

MarkupMatch MarkupParser::findYouTube(const QString &text) const {
    return lastMatch(_youTubePattern, QLatin1StringView("[youtube]"), text,
                     QStringLiteral("isyoutube"), QStringLiteral("match"));
}
MarkupMatch MarkupParser::findPicture(const QString &text) const {
    return lastMatch(_picturePattern, QLatin1StringView("[pic]"), text, QStringLiteral("isapic"),
                     QStringLiteral("url"));
}
MarkupMatch MarkupParser::findHyperlink(const QString &text) const {
    return lastMatch(_hyperlinkPattern, QLatin1StringView("[hp]"), text,
                     QStringLiteral("ishyperlink"), QStringLiteral("url"));
}
MarkupMatch MarkupParser::findAudioClip(const QString &text) const {
    return lastMatch(_audioClipPattern, QLatin1StringView("[audio]"), text,
                     QStringLiteral("isaudioclip"), QStringLiteral("audioclipURL"));
}
MarkupMatch MarkupParser::findVideoClip(const QString &text) const {
    return lastMatch(_videoClipPattern, QLatin1StringView("[video]"), text,
                     QStringLiteral("isavideoclip"), QStringLiteral("videoclipURL"));
}

} // namespace chatdesk
