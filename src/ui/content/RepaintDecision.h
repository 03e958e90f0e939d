#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace chatdesk {

// When the message pane paints what. The rules:
//  1. What the pixels show is the view (the room up to its newest entry, the scroll offset, the
//     width) as of the last whole paint or the last move of what was drawn; after a whole paint
//     is put off (rule 4), it is unknown until that paint.
//  2. A change of the pool that leaves the room on view as it was built last builds nothing.
//  3. Entries that came at the newest end of the room the pixels show, the view being otherwise
//     as drawn, move what is drawn up by their height: only the strip they uncover at the bottom
//     is painted. The pane measures them; more than the view holds is a whole paint.
//  4. Anything else paints the whole view, at most once a frame of the screen: a flood brings
//     more entries than the view holds hundreds of times a second, and each whole paint lays
//     out every row on view. A whole paint asked for sooner is put off to the frame's end.
//  5. A paint of a part of the view over pixels that show another view than the one now is
//     followed by a whole paint.
class RepaintDecision : public QObject {
    Q_OBJECT
public:
    // A room as a build saw it: by its id and the pool's number for its newest entry, which
    // changes with every entry that comes and with the room made anew.
    struct Room {
        QString id;
        quint64 newestNumber = 0;
        bool operator==(const Room &) const = default;
    };
    struct View {
        Room room;
        int offset = 0;
        int width = 0;
        bool operator==(const View &) const = default;
    };

    RepaintDecision();

    // Rule 2: true when `now` is not the room built last, which it becomes.
    bool build(const Room &now);
    // What the pane shows beside the room changed: the next build builds.
    void forgetBuild();
    // Rule 3: how many entries came at the newest end since what the pixels show, when that is
    // all that changed in `now`, whose room holds `roomSize` entries; none otherwise.
    std::optional<quint64> addedAtNewestEnd(const View &now, size_t roomSize) const;
    // The pane moved what was drawn and painted the strip: the pixels show `now`.
    void moved(const View &now);
    // Rule 4: true when the whole view is to be painted now; false when that is put off, and
    // wholePaintDue() comes when it may be.
    bool wholePaint(const View &now, int frameIntervalMs);
    // A paint of the view, whole or of a part; rule 5: true when a whole paint is to follow.
    bool painting(const View &now, bool whole);

Q_SIGNALS:
    void wholePaintDue();

private:
    std::optional<Room> _built;
    std::optional<View> _drawn;
    QElapsedTimer _sinceWholePaint;
    QTimer _due;
};

} // namespace chatdesk
