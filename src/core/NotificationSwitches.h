#pragma once

namespace chatdesk {

// The switches of the settings page that say how the chat draws attention; all on at start.
struct NotificationSwitches {
    // Their names among the settings "Remember me" keeps.
    static constexpr const char *textKey = "switches/text";
    static constexpr const char *soundKey = "switches/sound";
    static constexpr const char *desktopKey = "switches/desktop";

    // The "has join the room" and "left" notices in the default room.
    bool text = true;
    bool sound = true;
    bool desktop = true;
};

} // namespace chatdesk
