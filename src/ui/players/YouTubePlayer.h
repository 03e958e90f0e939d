#pragma once

class QWidget;

namespace chatdesk {

// What the YouTube page asks of its player, which lives in the YouTube module: called through
// this class, a renamed or missing operation fails to build instead of silently doing nothing.
class YouTubePlayer {
public:
    // The player's view, which the page lays out and which owns the player.
    virtual QWidget *view() = 0;
    virtual void mute() = 0;

protected:
    ~YouTubePlayer() = default;
};

} // namespace chatdesk
