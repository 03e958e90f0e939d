#pragma once

#include "AudioPlaceHolder.h"
#include "ChatuMsgs.h"
#include "Pictureplaceholder.h"
#include "ServerNotice.h"
#include "VideoclipPlaceHolder.h"
#include "Youtubeplayer.h"

#include <deque>
#include <variant>

namespace chatdesk {

using ChatEntry = std::variant<ChatuMsgs, ServerNotice, Pictureplaceholder, AudioPlaceHolder,
                               VideoclipPlaceHolder, Youtubeplayer>;

// A room's entries, newest first.
using RoomEntries = std::deque<ChatEntry>;

} // namespace chatdesk
