#pragma once

#include "AudioClipEntry.h"
#include "PictureEntry.h"
#include "ServerNotice.h"
#include "TextMessage.h"
#include "VideoClipEntry.h"
#include "YouTubeEntry.h"

#include <deque>
#include <variant>

namespace chatdesk {

using ChatEntry = std::variant<TextMessage, ServerNotice, PictureEntry, AudioClipEntry,
                               VideoClipEntry, YouTubeEntry>;

// A room's entries, newest first.
using RoomEntries = std::deque<ChatEntry>;

} // namespace chatdesk
