#pragma once

#include "core/ChatEntry.h"
#include "ui/services/WindowServices.h"

namespace chatdesk {

class AppConfig;
class Navigator;

// Opens the page of a tapped media entry above the chat.
class MediaPages {
public:
    // Pushes the page for `entry` on `navigator`; an entry without media opens nothing.
    static void open(Navigator &navigator, const ChatEntry &entry, const ChatServices &services,
                     const AppConfig &config);
};

} // namespace chatdesk
