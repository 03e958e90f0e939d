/*
 * Puts chat entries into words for display, copying and speech. Each function takes the whole
 * variant and chooses by the kind it holds. The larger ones build on the smaller: textOf() goes to
 * noticeText() or addressOf(), and spokenText() joins the nickname, shownTime() and either the
 * text or the kind's name. A change of wording in a small one therefore shows up in the others.
 */
#include "core/EntryFacts.h"

#include "core/ChatLogLine.h"

#include <QUrl>

namespace chatdesk {

QString senderOf(const ChatEntry &entry) {
    return std::visit(
        [](const auto &item) -> QString {
            // A notice does have a nickname, but it is the user the notice speaks of, not a
            // sender.
            if constexpr (std::is_same_v<std::decay_t<decltype(item)>, ServerNotice>)
                return QString();
            else
                return item.nickname();
        },
        entry);
}

QString addressOf(const ChatEntry &entry) {
    return std::visit(
        [](const auto &item) -> QString {
            using Kind = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<Kind, ServerNotice> || std::is_same_v<Kind, TextMessage>) {
                return QString();
            } else {
                const QString &source = item.source();
                const QString scheme = QUrl(source).scheme().toLower();
                // Without an http or https scheme the source is taken as a video id. It is trimmed
                // and percent-encoded, so that a character such as "&" stays part of the id, as
                // "%26", and cannot begin another parameter of the address.
                if constexpr (std::is_same_v<Kind, YouTubeEntry>) {
                    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
                        return QStringLiteral("https://www.youtube.com/watch?v=") +
                               QString::fromLatin1(QUrl::toPercentEncoding(source.trimmed()));
                }
                // Reached by pictures and clips whatever their scheme, and by a YouTube entry that
                // already holds a web address.
                return source;
            }
        },
        entry);
}

// The flag alone picks the sentence, and arguments it has no use for are ignored. An unknown flag
// gives an empty text, which noticeText(), textOf() and spokenText() pass on as it is.
QString noticeSentence(const QString &flag, const QString &nickname, const QString &roomName,
                       const QString &time) {
    if (flag == QLatin1String("connected"))
        return QStringLiteral("Welcome ") + nickname + QStringLiteral(", you are in room ") +
               roomName + QStringLiteral("..");
    if (flag == QLatin1String("join"))
        // Kept as the site and its users know it: do not mend.
        return nickname + QStringLiteral(" has join the room..");
    if (flag == QLatin1String("left"))
        return nickname + QStringLiteral(" has left the room..");
    if (flag == ServerNotice::connectionLost)
        return QStringLiteral("Connection lost at ") + time;
    if (flag == ServerNotice::reconnected)
        return QStringLiteral("Reconnected at ") + time +
               QStringLiteral(", messages sent in between are not shown");
    if (flag == QLatin1String(ChatLogLine::fromLogFlag))
        return QStringLiteral("Earlier, from your log");
    return QString();
}

// A missing room name goes in as empty text, so a "connected" notice without one reads "Welcome
// Ann, you are in room ..".
QString noticeText(const ServerNotice &notice) {
    return noticeSentence(notice.flag(), notice.nickname(), notice.roomName().value_or(QString()),
                          notice.time());
}

// Whatever is neither a message nor a notice is taken as media, so a new kind of entry needs a
// look here as well as in addressOf().
QString textOf(const ChatEntry &entry) {
    if (const auto *message = std::get_if<TextMessage>(&entry))
        return message->text();
    if (const auto *notice = std::get_if<ServerNotice>(&entry))
        return noticeText(*notice);
    return addressOf(entry);
}

// These words are for people. The log has its own set in ChatLogLine.cpp, so rewording one here
// leaves written logs readable.
QString kindName(const ChatEntry &entry) {
    return std::visit(
        [](const auto &item) -> QString {
            using Kind = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<Kind, PictureEntry>)
                return QStringLiteral("picture");
            else if constexpr (std::is_same_v<Kind, AudioClipEntry>)
                return QStringLiteral("audio clip");
            else if constexpr (std::is_same_v<Kind, VideoClipEntry>)
                return QStringLiteral("video clip");
            else if constexpr (std::is_same_v<Kind, YouTubeEntry>)
                return QStringLiteral("YouTube video");
            else
                return QString();
        },
        entry);
}

namespace {

const QString pendingNote = QStringLiteral("not sent yet");

// Only a text message can be pending; for every other kind the answer is false.
bool isPending(const ChatEntry &entry) {
    const auto *message = std::get_if<TextMessage>(&entry);
    return message && message->isPending();
}

} // namespace

// A message stamped 14:02 that is still pending shows "14:02, not sent yet". The note belongs to
// the time, so spokenText() gets it without asking about pending itself.
QString shownTime(const ChatEntry &entry) {
    return std::visit(
        [&entry](const auto &item) -> QString {
            if constexpr (std::is_same_v<std::decay_t<decltype(item)>, ServerNotice>)
                return item.time();
            else
                return isPending(entry) ? item.time() + QStringLiteral(", ") + pendingNote
                                        : item.time();
        },
        entry);
}

QString spokenText(const ChatEntry &entry) {
    return std::visit(
        [&entry](const auto &item) -> QString {
            using Kind = std::decay_t<decltype(item)>;
            // Said without a name and time in front, since the sentence already carries those it
            // needs.
            if constexpr (std::is_same_v<Kind, ServerNotice>) {
                return noticeText(item);
            } else {
                // Media is spoken by its kind instead of its address: "Ann, 14:02: picture", where
                // a message gives "Ann, 14:02: hello".
                const QString what =
                    std::is_same_v<Kind, TextMessage> ? textOf(entry) : kindName(entry);
                return item.nickname() + QStringLiteral(", ") + shownTime(entry) +
                       QStringLiteral(": ") + what;
            }
        },
        entry);
}

} // namespace chatdesk
