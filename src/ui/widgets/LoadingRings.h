#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace chatdesk {

// The turning of the rings a view draws where pictures are still loading: where in its turn a
// ring is now, and the frames that turn it, which run only while a ring is on view. A member of
// the view, so that no frame comes once the view is gone.
class LoadingRings {
public:
    static constexpr int frameMs = 33;
    static constexpr int turnMs = 1333;

    // `repaint` paints what may hold a ring; it is called on every frame.
    explicit LoadingRings(std::function<void()> repaint) {
        _frames.setInterval(frameMs);
        QObject::connect(&_frames, &QTimer::timeout, std::move(repaint));
        _clock.start();
    }

    // Where the rings are in their turn, in [0, 1).
    qreal phase() const { return qreal(_clock.elapsed() % turnMs) / turnMs; }

    // After a paint: whether it drew a ring still turning. A paint of part of the view that
    // drew none says nothing of the rest, which `whole` tells.
    void painted(bool loading, bool whole = true) {
        if (loading && !_frames.isActive())
            _frames.start();
        else if (!loading && whole)
            _frames.stop();
    }

private:
    QTimer _frames;
    QElapsedTimer _clock;
};

} // namespace chatdesk
