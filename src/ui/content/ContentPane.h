#pragma once

#include "core/ChatEntry.h"
#include "ui/content/ContentShadow.h"
#include "ui/content/EntryHeights.h"
#include "ui/content/EntryPainter.h"
#include "ui/content/EntryTarget.h"
#include "ui/widgets/AvatarPainter.h"
#include "ui/widgets/PaintedItems.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/RebuildPass.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <optional>
#include <vector>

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
class ContentPane : public QAbstractScrollArea, public PaintedItems {
    Q_OBJECT
    Q_INTERFACES(chatdesk::PaintedItems)
public:
    static constexpr QRgb unopenableLinkColor = Palette::successNotice;
    // A screen reader hears of at most one new entry in this time; the newest of a burst is told
    // when it ends, so that a busy room does not drown every other thing it reads.
    static constexpr int announcementGapMs = 2000;

    ContentPane(SharedState &shared, ImageCache &images, UrlLauncher &launcher,
                SnackbarHost &snackbars, QWidget *parent = nullptr);
    ~ContentPane() override;

    // How far the view's bottom edge lies above the bottom of the newest entry.
    int scrollOffset();
    void setScrollOffset(int offset);
    // Where the entry `index` (0 is the newest) lies in the viewport; null when off view.
    QRect entryRect(int index);
    // The parts of entry `index` that answer a tap as `target`, in the viewport.
    QList<QRect> targetRects(int index, EntryTarget target);

    // The entry the keyboard is on (0 is the newest); -1 when none.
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

    QAccessible::Role listRole() override { return QAccessible::List; }
    QAccessible::Role itemRole() override { return QAccessible::ListItem; }
    int itemCount() override;
    QString itemKey(int row) override;
    int rowOfKey(const QString &key) override;
    QString itemName(int row) override;
    QString itemDescription(int row) override;
    QRect itemRect(int row) override;
    int currentRow() override;
    QStringList itemActions(int row) override;
    void doItemAction(int row, const QString &action) override;

Q_SIGNALS:
    // A media entry's icon was tapped: its page should open.
    void mediaRequested(const chatdesk::ChatEntry &entry);
    // A new entry (0 is the newest) was told to screen readers; the rate of these is the rate a
    // reader hears of new messages, whether or not one listens now.
    void entryAnnounced(int index);

protected:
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
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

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
        QString link;
        bool operator==(const Hit &) const = default;
    };
    // A place in the text of an entry, known by the pool's number for the entry in its room. An
    // entry that shows no text of its own has two places, before (0) and after it (1).
    struct TextPoint {
        quint64 number;
        qsizetype position;
        auto operator<=>(const TextPoint &) const = default;
    };
    struct FindMatch {
        quint64 number;
        qsizetype start;
        qsizetype length;
    };

    // The room a build showed, by its id and the pool's number for its newest entry, which
    // changes with every entry that comes and with the room made anew.
    struct ShownRoom {
        QString id;
        quint64 newestNumber;
        bool operator==(const ShownRoom &) const = default;
    };

    // What the pixels of the viewport show once the paints asked for are done.
    struct Drawn {
        ShownRoom room;
        int offset;
        int width;
        bool operator==(const Drawn &) const = default;
    };

    void rebuild();
    Drawn drawnNow();
    bool moveForNewEntries(const std::optional<ShownRoom> &before);
    void repaintWhole();
    int frameIntervalMs() const;
    void sync();
    const RoomEntries &room() const { return *_room; }
    std::vector<Placed> placeOnView();
    std::optional<Hit> hitAt(QPoint point);
    void updateScrollBar();
    void tap(const ChatEntry &entry, EntryTarget target, const QString &link = QString());
    void openLink(const QString &link);
    quint64 numberOf(size_t index) const;
    const ChatEntry *entryNumbered(quint64 number) const;
    std::optional<TextPoint> textPointAt(QPoint point);
    // Whether `point` is on the text of a message, which a drag selects.
    bool onText(QPoint point);
    void offerPrimarySelection();
    // The selected part of the entry numbered `number`, whose text is `length` long, as
    // [start, end) of its shown text; empty when the selection does not hold it.
    std::pair<qsizetype, qsizetype> selectedPart(quint64 number, qsizetype length) const;
    bool hasSelection() const;
    void paintMarks(QPainter &painter, size_t index, const QRect &row);
    void find(bool scroll);
    void goToMatch(int step);
    void closeFind();
    void placeFindBar();
    void showMatchCount();
    void showCurrentMatch();
    QString roomId() const;
    // Rows are read top to bottom, the oldest first, and indexes count from the newest: each is
    // the other mirrored.
    int mirrored(int rowOrIndex) const { return int(room().size()) - 1 - rowOrIndex; }
    void scrollIntoView(int index);
    void openMenu(int index, QPoint at, const QString &link = QString());
    void announceNewest();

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
    QPoint _pressPoint;
    // The mouse's text selection runs from the anchor, where the drag began, to the head; it
    // belongs to the room it was made in.
    QString _textRoom;
    std::optional<TextPoint> _anchor;
    std::optional<TextPoint> _head;
    bool _dragging = false;

    // Over the pane but a child of the pane's parent: a screen reader reads the pane's children
    // as the entries of the list.
    QPointer<FindBar> _findBar;
    QPointer<QWidget> _focusBeforeFind;
    QString _findRoom;
    // Oldest first; the current match is counted from the newest, as the search goes back.
    std::vector<FindMatch> _matches;
    int _currentMatch = -1;
    // The selected entry by the pool's number for it in its room, which stays with the entry as
    // others come and go; 0 is none.
    QString _selectedRoom;
    quint64 _selectedNumber = 0;
    QTimer _announcementGap;
    bool _announcementDue = false;
    QTimer _spinner;
    std::optional<ShownRoom> _shownRoom;
    std::optional<Drawn> _drawn;
    RebuildPass _rebuildPass{[this] { rebuild(); }};
    QElapsedTimer _clock;
    // Since the view was last painted whole, and the whole paint put off to the next frame.
    QElapsedTimer _sinceWholePaint;
    QTimer _wholePaintDue;
};

} // namespace chatdesk
