#pragma once

#include "AppSocket.h"
#include "Messages.h"
#include "StateFeatures.h"
#include "TabsState.h"
#include "TextEditingController.h"
#include "Typingstate.h"

namespace chatdesk {

// The objects every screen works on, made once by the root view and lent to the screens.
struct SharedState {
    Messages messages;
    Typingstate typingstate;
    TabsState tabsState;
    StateFeatures features;
    AppSocket socket;
    TextEditingController input;
};

} // namespace chatdesk
