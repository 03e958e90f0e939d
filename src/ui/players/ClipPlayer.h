#pragma once

class QWidget;

namespace chatdesk {

// What a clip page asks of its player, which lives in the multimedia module: called through this
// class, a renamed or missing operation fails to build instead of silently doing nothing.
class ClipPlayer {
public:
    // The player's view, which the page lays out and which owns the player.
    virtual QWidget *view() = 0;
    virtual void togglePlaying() = 0;
    // Stops the clip, and leaves the full screen where the player has one.
    virtual void stop() = 0;

protected:
    ~ClipPlayer() = default;
};

} // namespace chatdesk
