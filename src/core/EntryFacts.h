#pragma once

#include "core/ChatEntry.h"

#include <QString>

namespace chatdesk {

// What an entry says of itself, in the program's own words: the message pane, its copies, the
// screen reader and the desktop notification all write an entry the same way.

// Who sent the entry; empty for a notice, which no user sent.
QString senderOf(const ChatEntry &entry);

// The address behind a media entry: a picture's or a clip's as it came, a YouTube video's watch
// page when the entry holds only the video's id; empty for a message or a notice.
QString addressOf(const ChatEntry &entry);

// The sentence a notice shows, with the names (and a connection notice's time) written into it
// as given.
QString noticeSentence(const QString &flag, const QString &nickname, const QString &roomName,
                       const QString &time = QString());
QString noticeText(const ServerNotice &notice);

// The text an entry shows whole: a message's, a notice's sentence, a media entry's address.
QString textOf(const ChatEntry &entry);

// What a media entry holds, as a sentence says it ("picture", "YouTube video"); empty for a
// message or a notice.
QString kindName(const ChatEntry &entry);

// The entry as a screen reader says it: who, when and what, and that a pending message is not
// sent yet.
QString spokenText(const ChatEntry &entry);

// When the entry happened as its row shows it: a pending message's time says it is not sent yet.
QString shownTime(const ChatEntry &entry);

} // namespace chatdesk
