#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace chatdesk {

// One answer of the markup parser: a flag under its key, and the text between the tags of the
// last match under the value key (none when there was no match).
struct MarkupMatch {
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
class MarkupParser {
public:
    MarkupMatch findYouTube(const QString &text) const;
    MarkupMatch findPicture(const QString &text) const;
    MarkupMatch findHyperlink(const QString &text) const;
    MarkupMatch findAudioClip(const QString &text) const;
    MarkupMatch findVideoClip(const QString &text) const;
};

} // namespace chatdesk
