#pragma once

#include "ChatSession.h"
#include "ChatStatus.h"
#include "MessagePool.h"
#include "RoomTabsTick.h"
#include "TextEditingController.h"
#include "TypingState.h"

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
