#pragma once

#include "core/ChatEntry.h"

#include <QString>

#include <optional>

namespace chatdesk {

// One entry as one line of a room's log: time, kind, nickname and text (a media entry's address,
// a notice's flag word) apart by tabs. Each field is escaped, so that no message can start a line
// of its own or a field of its own: a backslash, a tab, a line break and every other control
// character (line and paragraph separators included) are written as backslash sequences.
class ChatLogLine {
public:
    ChatLogLine() = delete;

    // The kind of line that stands for the divider above the chat of this run.
    static constexpr const char *fromLogFlag = "fromLog";

    // A field as format() wrote it, escapes undone; an unknown sequence is kept as it stands.
    static QString unescape(const QString &text);

    // `now` is the time of day for an entry that carries none (a notice). Empty for an entry that
    // has no place in a log (the divider).
    static QString format(const ChatEntry &entry, const QString &now);
    // The same line after `out`; false, with nothing added, for an entry that has no place.
    static bool appendTo(QString &out, const ChatEntry &entry, const QString &now);
    // The entry a line stands for; none for a line that is not one of ours.
    static std::optional<ChatEntry> parse(const QString &line);
};

} // namespace chatdesk
