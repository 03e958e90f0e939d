// Every question of the markup parser on one text, read from the input as UTF-16 code units in
// the machine's byte order, so that unpaired surrogates reach the parser as JSON text can carry
// them, and the addresses written in it as plain text. Each answer is held to what the parser
// and the address finder promise of it.

#include "core/BareLinks.h"
#include "core/MarkupParser.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

using namespace chatdesk;

namespace {

// Tag names match in ASCII letter case only: every other character stays as it is.
QString asciiLower(const QString &text) {
    QString lowered = text;
    for (QChar &c : lowered) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lowered;
}

void check(bool promise) {
    if (!promise)
        __builtin_trap();
}

void checkAnswer(const MarkupMatch &answer, const QString &tag, const QString &text) {
    check(answer[answer.flagKey].toBool() == answer.flag);
    check(answer.flag == answer.value.has_value());
    if (!answer.flag)
        return;
    const QString &value = *answer.value;
    const QString open = QLatin1Char('[') + tag + QLatin1Char(']');
    const QString close = QStringLiteral("[/") + tag + QLatin1Char(']');
    // At least one character, on one line.
    check(!value.isEmpty());
    for (const QChar c : value)
        check(c != u'\n' && c != u'\r' && c != QChar(0x2028) && c != QChar(0x2029));
    // Taken from the text itself, between its tags: nothing shifted, nothing replaced.
    check(asciiLower(text).contains(asciiLower(open + value + close)));
    // It ends at the first closing tag after its first character.
    check(asciiLower(value + close).indexOf(close, 1) == value.size());
}

// In order, apart, inside the text; each starts with its scheme, holds no space, and is a valid
// http or https address with a host.
void checkBareLinks(const QString &text) {
    qsizetype end = 0;
    for (const BareLink &link : bareLinks(text)) {
        check(link.start >= end && link.length > 0 && link.start + link.length <= text.size());
        end = link.start + link.length;
        const QString address = text.sliced(link.start, link.length);
        check(address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
              address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive));
        for (const QChar c : address)
            check(!c.isSpace());
        const QUrl url(address);
        check(url.isValid() && !url.host().isEmpty() &&
              (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size_t(text.size()) * sizeof(QChar));

    const MarkupParser parser;
    const bool bracket = text.contains(QLatin1Char('['));
    const auto answers = {
        std::pair{parser.findYouTube(text), QStringLiteral("youtube")},
        std::pair{parser.findPicture(text), QStringLiteral("pic")},
        std::pair{parser.findHyperlink(text), QStringLiteral("hp")},
        std::pair{parser.findAudioClip(text), QStringLiteral("audio")},
        std::pair{parser.findVideoClip(text), QStringLiteral("video")},
    };
    for (const auto &[answer, tag] : answers) {
        check(bracket || !answer.flag);
        checkAnswer(answer, tag, text);
    }
    checkBareLinks(text);
    return 0;
}
