#pragma once

namespace chatdesk {

// Keeps the display awake while the user wants to stay connected; the chat screen only turns it
// on and off and asks for its state.
class WakeLock {
public:
    virtual ~WakeLock() = default;

    // Turning it on while it is on (and off while off) changes nothing.
    virtual void enable(bool on) = 0;
    virtual bool isOn() const = 0;
};

} // namespace chatdesk
