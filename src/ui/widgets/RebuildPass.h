#pragma once

#include <QObject>

#include <functional>

namespace chatdesk {

// A view's rebuild, run once on the next pass of the event loop however many changes asked for
// it meanwhile: a flood of messages costs one rebuild per pass, not one per message. A member of
// the view, so that nothing runs once the view is gone.
class RebuildPass : public QObject {
public:
    explicit RebuildPass(std::function<void()> rebuild) : _rebuild(std::move(rebuild)) {}

    // The view is stale: it rebuilds on the next pass.
    void request() {
        if (_pending)
            return;
        _pending = true;
        QMetaObject::invokeMethod(
            this, [this] { runPending(); }, Qt::QueuedConnection);
    }

    // Rebuilds now if a change is waiting, for a caller that needs the view current at once.
    void runPending() {
        if (!_pending)
            return;
        _pending = false;
        _rebuild();
    }

private:
    std::function<void()> _rebuild;
    bool _pending = false;
};

} // namespace chatdesk
