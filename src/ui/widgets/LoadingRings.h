#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <utility>

namespace chatdesk {

// The turning of the rings a view draws where pictures are still loading: where in its turn a
// ring is now, and the frames that turn it. Each frame repaints what may hold a ring; the frames
// stop once one goes by with no ring drawn, and start again with the next. A member of the
// view, so that no frame comes once the view is gone.
class LoadingRings {
public:
    static constexpr int frameMs = 33;
    static constexpr int turnMs = 1333;

    // `repaint` paints what may hold a ring; it is called on every frame.
    explicit LoadingRings(std::function<void()> repaint) {
        _frames.setInterval(frameMs);
        QObject::connect(&_frames, &QTimer::timeout, [this, repaint = std::move(repaint)] {
            if (!std::exchange(_drawn, false)) {
                _frames.stop();
                return;
            }
            repaint();
        });
        _clock.start();
    }

    // Where the rings are in their turn, in [0, 1).
    qreal phase() const { return qreal(_clock.elapsed() % turnMs) / turnMs; }

    // A paint drew a ring still turning.
    void drawn() {
        _drawn = true;
        if (!_frames.isActive())
            _frames.start();
    }

private:
    QTimer _frames;
    QElapsedTimer _clock;
    bool _drawn = false;
};

} // namespace chatdesk
