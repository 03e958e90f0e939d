#pragma once

namespace chatdesk {

// A short sound from the multimedia module, owned by the object it was made for.
class SoundPlayer {
public:
    // Plays the sound now, or as soon as it is loaded.
    virtual void playWhenReady() = 0;

protected:
    ~SoundPlayer() = default;
};

} // namespace chatdesk
