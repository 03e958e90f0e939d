#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace chatdesk {

// Tells a screen reader of new entries at most once in `gapMs`: the first of a burst at once,
// the newest of the rest when the gap is over, so that a busy room does not drown every other
// thing the reader reads.
class EntryAnnouncer : public QObject {
    Q_OBJECT
public:
    // `announce` tells of the newest entry, and answers whether there was one to tell of.
    EntryAnnouncer(int gapMs, std::function<bool()> announce);

    void entryCame();
    // Tells of the newest entry now, gap or not, for an entry that must not be lost in a burst;
    // the gap starts again from it.
    void announceNow();

private:
    void announce();

    std::function<bool()> _announce;
    QTimer _gap;
    bool _due = false;
};

} // namespace chatdesk
