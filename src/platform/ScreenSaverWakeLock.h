#pragma once

#include "platform/LazyBus.h"
#include "platform/WakeLock.h"

#include <QObject>

#include <optional>

namespace chatdesk {

// The desktop's screen saver inhibition (org.freedesktop.ScreenSaver on the session bus).
// The state it reports is the one the user asked for: without a bus or a screen saver service
// the lock still answers as the user set it, so that the chat screen's questions and flag stay in
// step with the user's choices.
class ScreenSaverWakeLock : public QObject, public WakeLock {
    Q_OBJECT
public:
    // The bus is reached when the lock is first turned on.
    explicit ScreenSaverWakeLock(LazyBus bus = {}, QObject *parent = nullptr);
    ~ScreenSaverWakeLock() override;

    void enable(bool on) override;
    bool isOn() const override { return _on; }

    // True while the screen saver holds our inhibition (tests and diagnostics).
    bool isInhibiting() const { return _cookie.has_value(); }

signals:
    // The screen saver answered a request (or failed to).
    void settled();

private:
    void inhibit();
    void uninhibit();
    void reportUnavailable(const QString &reason);

    LazyBus _bus;
    bool _on = false;
    bool _inhibitPending = false;
    bool _reported = false;
    std::optional<uint> _cookie;
};

} // namespace chatdesk
