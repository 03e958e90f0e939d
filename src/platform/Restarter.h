#pragma once

namespace chatdesk {

// Replaces the running program with a fresh instance of itself.
class Restarter {
public:
    virtual ~Restarter() = default;

    // Returns at once when the new instance could not be started; the failure is reported and
    // the program goes on.
    virtual void restart() = 0;
};

} // namespace chatdesk
