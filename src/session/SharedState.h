#pragma once

#include "core/AppConfig.h"
#include "core/ChatStatus.h"
#include "core/MessagePool.h"
#include "core/NotificationSwitches.h"
#include "core/SentHistory.h"
#include "core/SignedInUser.h"
#include "core/TextEditingController.h"
#include "core/TypingState.h"
#include "core/WritingPreferences.h"
#include "session/ChatSession.h"

namespace chatdesk {

// The objects every screen works on, made once by the root view and lent to the screens.
struct SharedState {
    explicit SharedState(const AppConfig &appConfig) : config(appConfig) {}

    const AppConfig config;
    SignedInUser user;
    MessagePool pool{user};
    TypingState typingState;
    ChatStatus status;
    NotificationSwitches notifications;
    ChatSession session{config};
    TextEditingController input;
    // What the input bar sent, for Up and Down.
    SentHistory sent;
    // Spell checking, the personal words, the text size.
    WritingPreferences writing;
};

} // namespace chatdesk
