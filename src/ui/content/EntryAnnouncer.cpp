/*
 * Spaces out announcements with a single-shot timer: an arrival while it runs only sets a flag,
 * and the timeout then announces once for however many came.
 */
#include "ui/content/EntryAnnouncer.h"

#include <utility>

namespace chatdesk {

EntryAnnouncer::EntryAnnouncer(int gapMs, std::function<bool()> announce)
    : _announce(std::move(announce)) {
    _gap.setSingleShot(true);
    _gap.setInterval(gapMs);
    connect(&_gap, &QTimer::timeout, this, [this] {
        if (std::exchange(_due, false))
            this->announce();
    });
}

void EntryAnnouncer::entryCame() {
    if (_gap.isActive())
        _due = true;
    else
        announce();
}

void EntryAnnouncer::announceNow() {
    _due = false;
    announce();
}

void EntryAnnouncer::announce() {
    // When there was nothing to tell of, the gap is not started.
    if (_announce())
        _gap.start();
}

} // namespace chatdesk
