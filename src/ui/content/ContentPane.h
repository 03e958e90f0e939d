#pragma once

#include "core/ChatEntry.h"
#include "ui/content/ContentShadow.h"
#include "ui/content/EntryHeights.h"
#include "ui/content/EntryPainter.h"
#include "ui/content/EntryTarget.h"
#include "ui/widgets/AvatarPainter.h"
#include "ui/widgets/RebuildPass.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTimer>

#include <optional>
#include <vector>

namespace chatdesk {

class ImageCache;
class SnackbarHost;
class UrlLauncher;
struct SharedState;

// The entries of the room in focus, newest at the bottom edge. Only the entries on view are
// laid out and drawn, so a long room costs no more than a short one. The scroll position is the
// distance from the newest end: new entries appear at the bottom without moving a reader who has
// scrolled up away from what they read, and one position serves every room.
class ContentPane : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr QRgb unopenableLinkColor = 0xFFE8F5E9;

    ContentPane(SharedState &shared, ImageCache &images, UrlLauncher &launcher,
                SnackbarHost &snackbars, QWidget *parent = nullptr);

    // How far the view's bottom edge lies above the bottom of the newest entry.
    int scrollOffset();
    void setScrollOffset(int offset);
    // Where the entry `index` (0 is the newest) lies in the viewport; null when off view.
    QRect entryRect(int index);
    // The parts of entry `index` that answer a tap as `target`, in the viewport.
    QList<QRect> targetRects(int index, EntryTarget target);

Q_SIGNALS:
    // A media entry's icon was tapped: its page should open.
    void mediaRequested(const chatdesk::ChatEntry &entry);

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Placed {
        size_t index;
        int top;
        int height;
    };
    // A tappable part under the pointer; the entry is counted from the oldest end, which stays
    // put while new entries arrive between press and release.
    struct Hit {
        size_t fromOldest;
        EntryTarget target;
        bool operator==(const Hit &) const = default;
    };

    void rebuild();
    void sync();
    const RoomEntries &room() const { return *_room; }
    std::vector<Placed> placeOnView();
    std::optional<Hit> hitAt(QPoint point);
    void updateScrollBar();
    void tap(const ChatEntry &entry, EntryTarget target);

    SharedState &_shared;
    UrlLauncher &_launcher;
    SnackbarHost &_snackbars;
    AvatarPainter _avatars;
    EntryPainter _painter;
    EntryHeights _heights;
    ContentShadow _shadow;

    // The entries of the room in focus as of the last sync().
    const RoomEntries *_room = nullptr;

    int _offset = 0;
    std::optional<Hit> _press;
    QTimer _spinner;
    RebuildPass _rebuildPass{[this] { rebuild(); }};
    QElapsedTimer _clock;
};

} // namespace chatdesk
