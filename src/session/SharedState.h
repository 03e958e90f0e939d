#pragma once

#include "core/ChatStatus.h"
#include "core/MessagePool.h"
#include "core/RoomTabsTick.h"
#include "core/TextEditingController.h"
#include "core/TypingState.h"
#include "session/ChatSession.h"

namespace chatdesk {

// The objects every screen works on, made once by the root view and lent to the screens.
struct SharedState {
    MessagePool pool;
    TypingState typingState;
    RoomTabsTick roomTabsTick;
    ChatStatus status;
    ChatSession socket;
    TextEditingController input;
};

} // namespace chatdesk
