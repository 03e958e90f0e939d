#pragma once

#include <functional>

namespace chatdesk {

// Wait before each reconnection attempt: doubling from one second, jittered by up to half
// either way so that many clients dropped at once do not come back in lockstep, and capped at
// five seconds so that a user never waits long once the server is back.
class Backoff {
public:
    using Random = std::function<double()>; // returns [0,1)

    explicit Backoff(Random random = {});

    int next(); // delay for the next attempt in ms, advances the attempt count
    int attempts() const;
    void reset();

private:
    Random _random;
    int _attempts = 0;
};

} // namespace chatdesk
