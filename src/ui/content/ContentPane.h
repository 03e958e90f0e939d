#pragma once

#include "core/ChatEntry.h"
#include "ui/content/ContentFind.h"
#include "ui/content/ContentShadow.h"
#include "ui/content/EntryActions.h"
#include "ui/content/EntryAnnouncer.h"
#include "ui/content/EntryHeights.h"
#include "ui/content/EntryItems.h"
#include "ui/content/EntryMarks.h"
#include "ui/content/EntryPainter.h"
#include "ui/content/EntryTarget.h"
#include "ui/content/NumberedRoom.h"
#include "ui/content/RepaintDecision.h"
#include "ui/content/RowsOnView.h"
#include "ui/content/TextSelection.h"
#include "ui/lists/PaintedList.h"
#include "ui/widgets/AvatarPainter.h"
#include "ui/widgets/LoadingRings.h"
#include "ui/widgets/RebuildPass.h"

#include <QTimer>

#include <optional>

namespace chatdesk {

class FindBar;
class ImageCache;
class SnackbarHost;
class UrlLauncher;
struct SharedState;

// The entries of the room in focus, newest at the bottom edge. Only the entries on view are
// laid out and drawn, so a long room costs no more than a short one. The scroll position is the
// distance from the newest end: new entries appear at the bottom without moving a reader who has
// scrolled up away from what they read, and one position serves every room.
//
// The keyboard selects an entry (Up, Down, Home, End, PgUp, PgDown) and does with Enter what a
// tap does; a screen reader reads the entries as the items of a list. Apart from that entry, the
// mouse selects text by dragging, within an entry or across entries, for Ctrl+C; a click without
// a drag is a tap. Ctrl+F opens a bar over the pane that finds text in the room on view.
//
// The pane's code names an entry by the pool's number for it (NumberedRoom); the public
// methods take its place counted from the newest (`index`, 0 the newest), and the screen
// reader's rows (EntryItems) count from the oldest, each converted where it comes in.
class ContentPane : public PaintedList {
    Q_OBJECT
public:
    static constexpr QRgb unopenableLinkColor = EntryActions::unopenableLinkColor;
    // A screen reader hears of at most one new entry in this time; the newest of a burst is told
    // when it ends, so that a busy room does not drown every other thing it reads.
    static constexpr int announcementGapMs = 2000;

    ContentPane(SharedState &shared, ImageCache &images, UrlLauncher &launcher,
                SnackbarHost &snackbars, QWidget *parent = nullptr);

    // How far the view's bottom edge lies above the bottom of the newest entry.
    int scrollOffset();
    void setScrollOffset(int offset);
    // Where the entry `index` lies in the viewport; null when off view.
    QRect entryRect(int index);
    // The parts of entry `index` that answer a tap as `target`, in the viewport.
    QList<QRect> targetRects(int index, EntryTarget target);

    // The entry the keyboard is on; -1 when none.
    int selectedIndex();
    // Selects the entry and, unless told not to, scrolls it into view.
    void selectIndex(int index, bool scroll = true);
    // What Enter does on the entry: opens a media entry's page or a link, or starts a reply to
    // the sender of a message, as a tap on the icon, the link or the nickname does.
    void activate(int index);

    // What the mouse selected, as Ctrl+C copies it: the selected text of one entry, or a line
    // per entry, each after its sender's nickname; empty when nothing is selected.
    QString selectedText();
    // Opens the find bar, as Ctrl+F does, and finds what it holds.
    void openFind();
    FindBar *findBar() const;

    int itemCount() override { return _items.count(); }
    QString itemKey(int row) override { return _items.key(row); }
    int rowOfKey(const QString &key) override { return _items.rowOfKey(key); }
    QString itemName(int row) override { return _items.name(row); }
    QString itemDescription(int row) override { return _items.description(row); }
    QRect itemRect(int row) override { return entryRect(_items.mirror(row)); }
    QStringList itemActions(int row) override { return _items.actions(row); }
    void doItemAction(int row, const QString &action) override { _items.perform(row, action); }

Q_SIGNALS:
    // A media entry's icon was tapped: its page should open.
    void mediaRequested(const chatdesk::ChatEntry &entry);
    // A new entry (0 is the newest) was told to screen readers; the rate of these is the rate a
    // reader hears of new messages, whether or not one listens now.
    void entryAnnounced(int index);

protected:
    void scrollToRow(int row) override { scrollIntoView(_items.mirror(row)); }
    int pageRows() override;
    void activateRow(int row) override { activate(_items.mirror(row)); }

    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QString roomId() const;
    NumberedRoom room() const;
    RepaintDecision::View shownView() const;
    void rebuild();
    bool moveForNewEntries();
    void repaintWhole();
    int frameIntervalMs() const;
    // Brings the height cache and the scroll bar in line with the room in focus.
    void sync();
    void updateScrollBar();
    RowsOnView onView();
    bool hasSelection() const;
    void offerPrimarySelection();
    void scrollIntoView(int index);
    void showMatch(quint64 number);
    void openMenu(int index, QPoint at, const QString &link = QString());
    bool announceNewest();
    // Draws at the text size of the writing preferences, the entry at the bottom edge staying
    // there as far into it as before.
    void followTextScale();

    SharedState &_shared;
    AvatarPainter _avatars;
    EntryPainter _painter;
    EntryHeights _heights;
    ContentShadow _shadow;
    EntryActions _actions;
    ContentFind _find;
    RepaintDecision _repaint;
    EntryItems _items{[this] { return room(); }, _painter, _actions};
    EntryMarks _marks{_find, _painter};

    int _offset = 0;
    std::optional<RowsOnView::Hit> _press;
    QPoint _pressPoint;
    std::optional<TextSelection> _selection;
    bool _dragging = false;
    EntryAnnouncer _announcer{announcementGapMs, [this] { return announceNewest(); }};
    LoadingRings _rings{[this] { viewport()->update(); }};
    RebuildPass _rebuildPass{[this] { rebuild(); }};
};

} // namespace chatdesk
