#pragma once

#include "core/MediaEntry.h"
#include "core/ServerNotice.h"
#include "core/TextMessage.h"

#include <deque>
#include <variant>

namespace chatdesk {

using ChatEntry = std::variant<TextMessage, ServerNotice, PictureEntry, AudioClipEntry,
                               VideoClipEntry, YouTubeEntry>;

// A room's entries, newest first.
using RoomEntries = std::deque<ChatEntry>;

} // namespace chatdesk
