#pragma once

#include "platform/Restarter.h"
#include "platform/WakeLock.h"

// A wake lock that only remembers what it was told.
class RecordingWakeLock : public chatdesk::WakeLock {
public:
    bool on = false;
    int enables = 0;
    void enable(bool turnOn) override {
        on = turnOn;
        enables += turnOn;
    }
    bool isOn() const override { return on; }
};

// A restarter that counts the restarts asked for instead of replacing the test.
class RecordingRestarter : public chatdesk::Restarter {
public:
    int restarts = 0;
    void restart() override { ++restarts; }
};
