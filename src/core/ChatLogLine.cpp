#include "core/ChatLogLine.h"

#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace chatdesk {

namespace {

const QChar separator = QLatin1Char('\t');
const QString messageKind = QStringLiteral("message");
const QString linkKind = QStringLiteral("link");
const QString noticeKind = QStringLiteral("notice");

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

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

template <class Media>
std::optional<ChatEntry> mediaOf(const QString &kind, const QString &nickname, const QString &text,
                                 const QString &time) {
    if (kind != mediaKind<Media>())
        return std::nullopt;
    return ChatEntry(Media(Sender(QString(), nickname), text, time));
}

// Fields escaped, one after another with the separator between them, in one allocation when no
// field needs an escape, as nearly every line of a chat does.
QString join(std::initializer_list<QString> fields) {
    qsizetype size = qsizetype(fields.size());
    for (const QString &field : fields)
        size += field.size();
    QString line;
    line.reserve(size);
    for (const QString &field : fields) {
        if (&field != fields.begin())
            line += separator;
        line += ChatLogLine::escape(field);
    }
    return line;
}

} // namespace

QString ChatLogLine::escape(const QString &text) {
    // What has to be escaped lies in the Basic Multilingual Plane, so the UTF-16 units tell it:
    // the halves of a surrogate pair are neither a control nor a backslash.
    const auto plain = [](QChar c) { return c != QLatin1Char('\\') && !isControl(c.unicode()); };
    if (std::all_of(text.cbegin(), text.cend(), plain))
        return text;
    QString out;
    out.reserve(text.size() + 8);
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
    return out;
}

QString ChatLogLine::unescape(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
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
            i = end;
        } else {
            out += c;
        }
    }
    return out;
}

QString ChatLogLine::format(const ChatEntry &entry, const QString &now) {
    return std::visit(
        [&now](const auto &item) -> QString {
            using Kind = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<Kind, TextMessage>) {
                return join({item.time(), item.isHyperlink() ? linkKind : messageKind,
                             item.nickname(), item.text()});
            } else if constexpr (std::is_same_v<Kind, ServerNotice>) {
                if (item.flag() == QLatin1String(fromLogFlag))
                    return QString();
                return join({now, noticeKind, item.nickname(), item.flag(),
                             item.roomName().value_or(QString())});
            } else {
                return join({item.time(), mediaKind<Kind>(), item.nickname(), item.source()});
            }
        },
        entry);
}

std::optional<ChatEntry> ChatLogLine::parse(const QString &line) {
    const QStringList raw = line.split(separator);
    if (raw.size() < 4)
        return std::nullopt;
    QStringList fields;
    for (const QString &field : raw)
        fields << unescape(field);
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
    for (const auto &media : {mediaOf<PictureEntry>, mediaOf<AudioClipEntry>,
                              mediaOf<VideoClipEntry>, mediaOf<YouTubeEntry>}) {
        if (auto entry = media(kind, nickname, text, time))
            return entry;
    }
    return std::nullopt;
}

} // namespace chatdesk
