/*
 * Turns a chat entry into one line of tab-separated fields and back. On the way out, appendTo()
 * picks the fields for the entry's kind and join() escapes each of them. On the way in, parse()
 * splits at the tabs before it undoes any escape; this order is right because an escaped field
 * holds no tab of its own. Both directions use the same kind words and the same test for control
 * characters, so a change to either must still read the logs already written.
 */
#include "core/ChatLogLine.h"

#include <QStringList>

#include <algorithm>

namespace chatdesk {

namespace {

const QChar separator = QLatin1Char('\t');
const QString messageKind = QStringLiteral("message");
const QString linkKind = QStringLiteral("link");
const QString noticeKind = QStringLiteral("notice");

// The C0 and C1 controls, DEL, and the line and paragraph separators. Writing and reading share
// this test: unescape() takes back a numbered sequence only for a character that passes it.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

// Declared without a body on purpose of the build: a media kind that gets no word of its own below
// cannot be linked into the log format.
template <class Media> QString mediaKind();
template <> QString mediaKind<PictureEntry>() {
    return QStringLiteral("picture");
}
template <> QString mediaKind<AudioClipEntry>() {
    return QStringLiteral("audio clip");
}
template <> QString mediaKind<VideoClipEntry>() {
    return QStringLiteral("video clip");
}
template <> QString mediaKind<YouTubeEntry>() {
    return QStringLiteral("YouTube video");
}

// Gives nothing unless `kind` is this media's word. Every instance has the same signature, which
// lets parse() try them from one list.
template <class Media>
std::optional<ChatEntry> mediaOf(const QString &kind, const QString &nickname, const QString &text,
                                 const QString &time) {
    if (kind != mediaKind<Media>())
        return std::nullopt;
    return ChatEntry(Media(Sender(QString(), nickname), text, time));
}

// `text` after `out`, with what a field must not hold as backslash sequences. What has to be
// escaped lies in the Basic Multilingual Plane, so the UTF-16 units tell it: the halves of a
// surrogate pair are neither a control nor a backslash.
void appendEscaped(QString &out, const QString &text) {
    const auto plain = [](QChar c) {
        // The subtraction wraps in 16 bits, so units below the space fail the comparison too: a
        // tab, 0x09, becomes 0xFFE9. "~", 0x7e, becomes 0x5e and passes, while DEL becomes 0x5f
        // and is left to isControl().
        const char16_t unit = c.unicode();
        // Printable ASCII, nearly all of a chat's text, in one comparison.
        if (char16_t(unit - 0x20) < 0x5f)
            return unit != u'\\';
        return !isControl(unit);
    };
    // Nearly every field of a chat has nothing to escape.
    if (std::all_of(text.cbegin(), text.cend(), plain)) {
        out += text;
        return;
    }
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            if (plain(c))
                out += c;
            else
                out += QStringLiteral("\\u{%1}").arg(uint(c.unicode()), 0, 16);
        }
    }
}

// The fields escaped after `line`, apart by the separator.
template <class... Fields> void join(QString &line, const Fields &...fields) {
    // Room for the unescaped text and the separators. Escapes can make the line longer, and the
    // string then grows by itself.
    line.reserve(line.size() + (fields.size() + ...) + qsizetype(sizeof...(fields)));
    // Counts from this call's first field, not from the start of `line`: text already there gets
    // no separator after it, so a caller that collects lines adds the line breaks itself.
    bool first = true;
    const auto append = [&](const QString &field) {
        if (!first)
            line += separator;
        first = false;
        appendEscaped(line, field);
    };
    (append(fields), ...);
}

} // namespace

QString ChatLogLine::unescape(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash that ends the text has nothing to escape and stays.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(i + 1);
        if (next == QLatin1Char('\\') || next == QLatin1Char('t') || next == QLatin1Char('n') ||
            next == QLatin1Char('r')) {
            out += next == QLatin1Char('t')   ? QChar('\t')
                   : next == QLatin1Char('n') ? QChar('\n')
                   : next == QLatin1Char('r') ? QChar('\r')
                                              : QChar('\\');
            // Steps over the second character of the pair, so that the second half of an escaped
            // backslash is not read as the start of another sequence.
            ++i;
            continue;
        }
        const qsizetype end = text.indexOf(QLatin1Char('}'), i);
        bool ok = false;
        const uint code = next == QLatin1Char('u') && i + 2 < text.size() &&
                                  text.at(i + 2) == QLatin1Char('{') && end > i + 3
                              ? text.mid(i + 3, end - i - 3).toUInt(&ok, 16)
                              : 0;
        if (ok && isControl(code)) {
            const char32_t character = code;
            out += QString::fromUcs4(&character, 1);
            // The loop's own step then moves past the closing brace.
            i = end;
        } else {
            // Only the backslash is taken here; the characters after it go through the loop as
            // ordinary text.
            out += c;
        }
    }
    return out;
}

QString ChatLogLine::format(const ChatEntry &entry, const QString &now) {
    QString line;
    appendTo(line, entry, now);
    return line;
}

bool ChatLogLine::appendTo(QString &out, const ChatEntry &entry, const QString &now) {
    return std::visit(
        [&out, &now](const auto &item) {
            using Kind = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<Kind, TextMessage>) {
                // Whether a message is a link is told by the kind word alone. A pending message
                // gets no mark, so that state is not in the log.
                join(out, item.time(), item.isHyperlink() ? linkKind : messageKind, item.nickname(),
                     item.text());
            } else if constexpr (std::is_same_v<Kind, ServerNotice>) {
                // Must come before join(), so that `out` is untouched when the answer is false.
                if (item.flag() == QLatin1String(fromLogFlag))
                    return false;
                // The room field is written even when there is no room name, which keeps a notice
                // at the five fields parse() asks for. An empty field is read back as no room
                // name.
                join(out, now, noticeKind, item.nickname(), item.flag(),
                     item.roomName().value_or(QString()));
            } else {
                join(out, item.time(), mediaKind<Kind>(), item.nickname(), item.source());
            }
            return true;
        },
        entry);
}

std::optional<ChatEntry> ChatLogLine::parse(const QString &line) {
    const QStringList raw = line.split(separator);
    // Time, kind, nickname and text are in every line that join() writes here. A fifth field
    // matters only to a notice; the other kinds ignore it.
    if (raw.size() < 4)
        return std::nullopt;
    QStringList fields;
    for (const QString &field : raw)
        fields << unescape(field);
    // References into the list, taken only once it is full, because appending could move its
    // elements.
    const QString &time = fields.at(0);
    const QString &kind = fields.at(1);
    const QString &nickname = fields.at(2);
    const QString &text = fields.at(3);
    if (kind == messageKind || kind == linkKind)
        return TextMessage(Sender(QString(), nickname), text, time, kind == linkKind);
    if (kind == noticeKind && fields.size() == 5)
        return ServerNotice(nickname, text, QString(),
                            fields.at(4).isEmpty() ? std::nullopt
                                                   : std::optional<QString>(fields.at(4)));
    // The kind words differ, so at most one of these answers; an unknown kind falls through to
    // nothing.
    for (const auto &media : {mediaOf<PictureEntry>, mediaOf<AudioClipEntry>,
                              mediaOf<VideoClipEntry>, mediaOf<YouTubeEntry>}) {
        if (auto entry = media(kind, nickname, text, time))
            return entry;
    }
    return std::nullopt;
}

} // namespace chatdesk
