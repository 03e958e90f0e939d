#pragma once

#include "core/MediaEntry.h"
#include "core/ServerNotice.h"
#include "core/TextMessage.h"

#include <deque>
#include <variant>

namespace chatdesk {

using ChatEntry = std::variant<TextMessage, ServerNotice, PictureEntry, AudioClipEntry,
                               VideoClipEntry, YouTubeEntry>;

// A room keeps every entry in the space of the largest kind, so a field added to any kind is paid
// by every entry of every room: rare fields go behind a shared record (ServerNotice).
static_assert(sizeof(ChatEntry) <= 7 * sizeof(void *));

// A room's entries, newest first.
using RoomEntries = std::deque<ChatEntry>;

} // namespace chatdesk
