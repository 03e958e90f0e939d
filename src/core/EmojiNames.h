#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace chatdesk {

// The emoji by their Unicode names ("thumbs up") and groups ("People & Body"), as Unicode's
// emoji-test.txt lists them, read into the program when it is built. Skin-tone variants are left
// out: each emoji is there once, in its plain form.
class EmojiNames {
public:
    struct Emoji {
        QString emoji;
        QString name;
        int group = 0;
    };

    EmojiNames() = delete;

    static QStringList groups();
    static QList<Emoji> inGroup(int group);
    // The emoji whose name has a word beginning with each word of `words`, in any letter case
    // ("_" counts as a space, as in ":thumbs_up"); those whose name begins with the first word
    // come first. At most `limit` of them, unless it is negative.
    static QList<Emoji> matching(const QString &words, int limit = -1);
};

} // namespace chatdesk
