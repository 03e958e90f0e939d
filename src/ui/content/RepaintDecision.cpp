/*
 * Compares the view now with the one last drawn to choose between no build, a move of the pixels
 * and a whole paint. An empty _drawn means that the pixels are not known, so no move is offered.
 * The frame clock starts in painting(), not when wholePaint() agrees, so the pane must report its
 * paints.
 */
#include "ui/content/RepaintDecision.h"

namespace chatdesk {

RepaintDecision::RepaintDecision() {
    _due.setSingleShot(true);
    // Not early: the frame before would still be showing.
    _due.setTimerType(Qt::PreciseTimer);
    connect(&_due, &QTimer::timeout, this, &RepaintDecision::wholePaintDue);
}

bool RepaintDecision::build(const Room &now) {
    if (_built == now)
        return false;
    _built = now;
    return true;
}

void RepaintDecision::forgetBuild() {
    _built.reset();
}

std::optional<quint64> RepaintDecision::addedAtNewestEnd(const View &now, size_t roomSize) const {
    if (!_drawn || _drawn->offset != now.offset || _drawn->width != now.width ||
        _drawn->room.id != now.room.id || _drawn->room.newestNumber >= now.room.newestNumber)
        return std::nullopt;
    // Drawn up to number 40 and now at 43, three entries came.
    const quint64 added = now.room.newestNumber - _drawn->room.newestNumber;
    // The newest entry drawn has left the room: nothing drawn is known to be there still.
    if (added >= roomSize)
        return std::nullopt;
    return added;
}

void RepaintDecision::moved(const View &now) {
    _drawn = now;
}

bool RepaintDecision::wholePaint(const View &now, int frameIntervalMs) {
    // With a frame of 16 ms and 10 ms gone, 6 are left to wait; before the first whole paint there
    // is no wait.
    const qint64 wait =
        _sinceWholePaint.isValid() ? frameIntervalMs - _sinceWholePaint.elapsed() : 0;
    if (wait > 0) {
        _drawn.reset();
        // A timer already running is left alone: restarting it on each request could put the paint
        // off again and again.
        if (!_due.isActive())
            _due.start(int(wait));
        return false;
    }
    _due.stop();
    _drawn = now;
    return true;
}

bool RepaintDecision::painting(const View &now, bool whole) {
    if (whole) {
        _drawn = now;
        _sinceWholePaint.start();
        return false;
    }
    return _drawn != now;
}

} // namespace chatdesk
