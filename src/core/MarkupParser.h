#pragma once

#include <QRegularExpression>
#include <QString>
#include <QVariant>

#include <optional>

namespace chatdesk {

// One answer of the markup parser: a flag under its key, and the text between the tags of the
// last match under the value key (none when there was no match).
struct ParserAnswer {
    QString flagKey;
    bool flag = false;
    QString valueKey;
    std::optional<QString> value;

    // The answer read as a map: a bool under the flag key, the text or a null QVariant under the
    // value key, an invalid QVariant under any other key.
    QVariant operator[](const QString &key) const;
};

// Recognises the bracket markup of chat messages: [youtube], [pic], [hp], [audio], [video].
// Tag names match in any letter case; a tag's content is at least one character, ends at the
// first closing tag and never spans a line break; when a tag occurs several times, the last one
// wins.
class Parser {
public:
    Parser();

    ParserAnswer isyoutube(const QString &text) const;
    ParserAnswer ispicture(const QString &text) const;
    ParserAnswer ishyperlink(const QString &text) const;
    ParserAnswer isaudioclip(const QString &text) const;
    ParserAnswer isvideoclip(const QString &text) const;

private:
    static ParserAnswer lastMatch(const QRegularExpression &pattern, const QString &text,
                                  const QString &flagKey, const QString &valueKey);

    QRegularExpression youtubepattern;
    QRegularExpression picpattern;
    QRegularExpression hppattern;
    QRegularExpression audiopattern;
    QRegularExpression videopattern;
};

} // namespace chatdesk
