#pragma once

namespace chatdesk {

// The switches of the settings page that say how the chat draws attention; all on at start.
struct NotificationSwitches {
    // The "has join the room" and "left" notices in the default room.
    bool text = true;
    bool sound = true;
    bool desktop = true;
};

} // namespace chatdesk
