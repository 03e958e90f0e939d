/*
 * Measures, paints and operates a row of tabs read straight from the pool's records. The geometry
 * starts in faces(), in content coordinates; hit testing, painting and scrolling apply the scroll
 * bar's value to it. Changed tabs or a changed focus go through _rebuildPass, which compares
 * layoutKey() with the last build before it refreshes the range and repaints. Changed counts go
 * through _badgePass and repaint only the tabs concerned. Rows of the painted list are indexes
 * into the pool's tabs, while room ids serve as their keys.
 */
#include "ui/chat/RoomTabs.h"

#include "session/SharedState.h"
#include "ui/widgets/DrawnLine.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/TextDirection.h"

#include <QAccessibleActionInterface>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace chatdesk {

namespace {
// The strip is filled exactly: 5 above the face, 40 of face and 5 below make 50.
constexpr int stripHeight = 50;
constexpr int faceTop = 5;
constexpr int faceHeight = 40;
constexpr int facePadding = 10;
constexpr int faceMinWidth = 64;
// A long room name is elided rather than pushing every other tab out of reach.
constexpr int faceMaxWidth = 240;
constexpr int gap = 4;
constexpr int badgeMin = 15;
constexpr qreal badgeRadius = 8;
// Offered by itemActions() and compared in doItemAction(), so both must use this one string.
const QString closeAction = QStringLiteral("Close");
} // namespace

RoomTabs::RoomTabs(SharedState &shared, QWidget *parent)
    : PaintedList(Qt::Horizontal, QAccessible::PageTabList, QAccessible::PageTab, parent),
      _pool(shared.pool), _user(shared.user) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(stripHeight);
    horizontalScrollBar()->setSingleStep(20);
    // The strip keeps its height for the tabs; a scroll bar, when needed, goes below it.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        setFixedHeight(stripHeight + (max > 0 ? horizontalScrollBar()->sizeHint().height() : 0));
    });

    // faces() measures with this font and paintEvent() draws with it. If the two differed, labels
    // would be elided in tabs meant to fit them.
    _labelFont = font();
    _labelFont.setPixelSize(FontSize::body);
    _labelFont.setWeight(QFont::Bold);
    _badgeFont = font();
    _badgeFont.setPixelSize(FontSize::small);

    PaintedListAccessible::install();
    setAccessibleName(QStringLiteral("Rooms"));
    connect(&_pool, &MessagePool::tabsChanged, &_rebuildPass, &RebuildPass::request);
    connect(&_user, &SignedInUser::focusChanged, &_rebuildPass, &RebuildPass::request);
    // A count changes no tab's place: the tabs of that room repaint alone.
    connect(&_pool, &MessagePool::unreadChanged, this, [this](const QString &roomId) {
        // A room already waiting is not listed twice: a hundred messages into one room leave a
        // single entry until repaintRecounted() clears the list.
        if (!_recounted.contains(roomId))
            _recounted.append(roomId);
        _badgePass.request();
    });
    updateScrollRange();
}

QSize RoomTabs::sizeHint() const {
    return {360, stripHeight};
}

QList<QRect> RoomTabs::faces() const {
    // Measured to the fraction and rounded up: a label rounded down to the pixel is elided.
    const QFontMetricsF metrics(_labelFont);
    QList<QRect> faces;
    int x = gap;
    for (const RoomTab &tab : _pool.tabs()) {
        // The width is the label plus padding, held between 64 and 240. A label 80.3 wide rounds
        // up to 81 and gives 101, so a first tab at 4 puts the second at 4 + 101 + 4 = 109. A
        // label 20 wide would give 40 and is raised to 64.
        const int width = std::clamp(
            int(std::ceil(metrics.horizontalAdvance(drawnLine(label(tab))))) + 2 * facePadding,
            faceMinWidth, faceMaxWidth);
        faces.append(QRect(x, faceTop, width, faceHeight));
        x += width + gap;
    }
    return faces;
}

QStringList RoomTabs::layoutKey() const {
    QStringList key;
    // The label goes in rather than the bare name, so a room that becomes closed changes the key,
    // as its tab needs a new width.
    for (const RoomTab &tab : _pool.tabs())
        key << tab.id() << label(tab);
    key << _user.roomInFocus();
    return key;
}

QRect RoomTabs::tabRect(int index) const {
    const QList<QRect> all = faces();
    // badgeRect() relies on this empty result to leave before it reads a record that does not
    // exist.
    if (index < 0 || index >= all.size())
        return {};
    return all.at(index).translated(-horizontalScrollBar()->value(), 0);
}

QRect RoomTabs::badgeRect(int index) const {
    const QRect face = tabRect(index);
    return face.isNull() ? QRect() : badgeOn(_pool.tabs().at(index), face);
}

QRect RoomTabs::badgeOn(const RoomTab &tab, const QRect &face) const {
    if (tab.id() == _user.defaultRoomId())
        return {};
    const QFontMetrics metrics(_badgeFont);
    // A number 6 wide would give 14 and is raised to 15; one 20 wide gives 28.
    const int width =
        std::max(badgeMin, metrics.horizontalAdvance(QString::number(tab.unreadCount())) + 8);
    const int height = std::max(badgeMin, metrics.height());
    // QRect::right() is the last pixel inside, hence the + 1. The badge ends 2 short of the tab's
    // right edge: a face from 4, 100 wide, has its edge at 104, so a badge 15 wide starts at 87
    // and covers up to 101.
    return {face.right() + 1 - 2 - width, face.top() + 1, width, height};
}

int RoomTabs::tabAt(QPoint pos) const {
    const QList<QRect> all = faces();
    // The reverse of tabRect(): the scroll value is added to reach content coordinates. A point in
    // the gap between two tabs is in neither and gives -1.
    const QPoint content = pos + QPoint(horizontalScrollBar()->value(), 0);
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).contains(content))
            return i;
    }
    return -1;
}

void RoomTabs::updateScrollRange() {
    const QList<QRect> all = faces();
    // Keeps the same gap after the last tab as before the first. Two tabs 100 wide start at 4 and
    // 108, so the content is 207 + 1 + 4 = 212 wide; a viewport of 150 then scrolls from 0 to 62.
    const int contentWidth = all.isEmpty() ? 0 : all.last().right() + 1 + gap;
    const int visible = viewport()->width();
    horizontalScrollBar()->setPageStep(visible);
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - visible));
}

void RoomTabs::repaintRecounted() {
    const QList<RoomTab> &tabs = _pool.tabs();
    const QList<QRect> all = faces();
    const int scrolled = horizontalScrollBar()->value();
    for (int i = 0; i < tabs.size(); ++i) {
        // The whole tab is repainted, as a badge may shrink and uncover what was under it. An id
        // whose tab has gone meanwhile matches nothing and is dropped with the rest.
        if (_recounted.contains(tabs.at(i).id()))
            viewport()->update(all.at(i).translated(-scrolled, 0));
    }
    _recounted.clear();
}

void RoomTabs::ensureVisible(int index) {
    // The range must count a tab added in this pass of the event loop.
    _rebuildPass.runPending();
    const QRect face = faces().value(index);
    QScrollBar *bar = horizontalScrollBar();
    // Scrolls no further than needed to show the tab with its gap. With the viewport 150 wide and
    // unscrolled, a tab covering 108 to 207 needs 212, so the value becomes 62.
    if (face.left() - gap < bar->value())
        bar->setValue(face.left() - gap);
    else if (face.right() + 1 + gap > bar->value() + viewport()->width())
        bar->setValue(face.right() + 1 + gap - viewport()->width());
}

void RoomTabs::paintEvent(QPaintEvent *event) {
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    // The viewport may be lower than the strip; the edge line is then drawn at its bottom instead
    // of out of sight.
    const int bottom = std::min(stripHeight, viewport()->height());
    painter.fillRect(0, 0, viewport()->width(), bottom, QColor::fromRgba(Palette::header));
    painter.fillRect(0, bottom - 1, viewport()->width(), 1,
                     QColor::fromRgba(Palette::tabStripEdge));

    const QString focus = _user.roomInFocus();
    const QList<RoomTab> &tabs = _pool.tabs();
    const QList<QRect> all = faces();
    for (int i = 0; i < tabs.size(); ++i) {
        const QRect face = all.at(i).translated(-horizontalScrollBar()->value(), 0);
        if (!face.intersects(event->rect()))
            continue;
        const RoomTab &tab = tabs.at(i);
        const bool focused = tab.id() == focus;
        painter.fillRect(face, QColor::fromRgba(focused ? Palette::focusedTab : Palette::idleTab));
        if (i == pressedRow())
            painter.fillRect(face, QColor::fromRgba(Palette::hoveredTab));
        painter.setFont(_labelFont);
        painter.setPen(QColor::fromRgba(focused ? Palette::headerText : Palette::idleTabText));
        // Takes off the padding that faces() added, so only a label cut by the maximum width is
        // elided.
        const QString shown = painter.fontMetrics().elidedText(
            drawnLine(label(tab)), Qt::ElideRight, face.width() - 2 * facePadding);
        EmojiText::drawLine(painter, face, Qt::AlignHCenter, shown, TextDirection::of(shown));

        const QRect badge = badgeOn(tab, face);
        // The badge is the last thing drawn for a tab, so nothing else is skipped.
        if (badge.isNull())
            continue;
        // The radius stays within half the height: a badge 15 high gets 7.5, one 20 high gets 8.
        const qreal radius = std::min(badgeRadius, badge.height() / 2.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(Palette::unreadBadge));
        painter.drawRoundedRect(badge, radius, radius);
        painter.setFont(_badgeFont);
        painter.setPen(QColor::fromRgba(Palette::headerText));
        painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine,
                         QString::number(tab.unreadCount()));
    }
    // Drawn after the loop so that no tab's fill covers the mark.
    if (hasFocus() && currentRow() >= 0)
        paintFocusMark(painter, tabRect(currentRow()));
}

void RoomTabs::wheelEvent(QWheelEvent *event) {
    // The row only scrolls sideways, so an ordinary wheel turn scrolls it too.
    QCoreApplication::sendEvent(horizontalScrollBar(), event);
}

void RoomTabs::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    // The range depends on the viewport's width too. A rebuild pass would not do here: with the
    // same tabs it finds its key unchanged and returns early.
    updateScrollRange();
}

void RoomTabs::focusAlong(int steps) {
    const QList<RoomTab> &tabs = _pool.tabs();
    const QString focus = _user.roomInFocus();
    const auto at = std::find_if(tabs.cbegin(), tabs.cend(),
                                 [&](const RoomTab &tab) { return tab.id() == focus; });
    // Leaves before the remainder below, which an empty row would take by zero. A focused room
    // without a tab gives no place to step from.
    if (tabs.isEmpty() || at == tabs.cend())
        return;
    const auto count = tabs.size();
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again. With 5 tabs, one step back from the first is -1, then 4, the last
    // tab.
    const auto index = ((at - tabs.cbegin() + steps) % count + count) % count;
    focusTab(static_cast<int>(index));
}

void RoomTabs::focusTab(int index) {
    if (index < 0 || index >= _pool.tabs().size())
        return;
    _pool.focusRoom(_pool.tabs().at(index).id());
    // Comes after the change of focus, so that a rebuild requested by it runs before the
    // scrolling.
    ensureVisible(index);
}

void RoomTabs::longPressRow(int row) {
    closeTab(_pool.tabs().at(row).id());
}

void RoomTabs::closeTab(const QString &roomId) {
    // The focus moves first, whichever tab is closing, so that a room other than the default one
    // is not removed while in focus.
    _pool.focusDefaultRoom();
    _pool.removeRoom(roomId);
}

} // namespace chatdesk

namespace chatdesk {

void RoomTabs::keyPressEvent(QKeyEvent *event) {
    const int current = currentRow();
    // Delete closes with or without modifiers, but W needs Ctrl alone: Ctrl+Shift+W goes on to the
    // base class, as do both closing keys when no row is current.
    const bool closing = event->key() == Qt::Key_Delete ||
                         (event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier);
    if (!closing || current < 0)
        return PaintedList::keyPressEvent(event);
    closeTab(_pool.tabs().at(current).id());
    event->accept();
}

int RoomTabs::itemCount() {
    return int(_pool.tabs().size());
}

QString RoomTabs::itemKey(int row) {
    // An id still names the same room after tabs before it have gone, which an index would not.
    // rowOfKey() leads back to the row.
    return _pool.tabs().at(row).id();
}

int RoomTabs::rowOfKey(const QString &key) {
    const QList<RoomTab> &tabs = _pool.tabs();
    for (int row = 0; row < tabs.size(); ++row) {
        if (tabs.at(row).id() == key)
            return row;
    }
    return -1;
}

QString RoomTabs::itemName(int row) {
    // The bare name, without the note that label() adds: itemDescription() tells of a closed room
    // instead.
    return _pool.tabs().at(row).roomName();
}

QString RoomTabs::itemDescription(int row) {
    const RoomTab &tab = _pool.tabs().at(row);
    const QString closed = _pool.isRoomClosed(tab.id()) ? _closedNote : QString();
    if (tab.id() == _user.defaultRoomId())
        return closed;
    // A closed room with three unread messages reads "closed, 3 unread", an open one "3 unread".
    return (closed.isEmpty() ? QString() : closed + QStringLiteral(", ")) +
           QString::number(tab.unreadCount()) + QStringLiteral(" unread");
}

// A room the server took the user out of stays to be read, and says so on its face.
QString RoomTabs::label(const RoomTab &tab) const {
    return _pool.isRoomClosed(tab.id())
               ? tab.roomName() + QStringLiteral(" (") + _closedNote + QLatin1Char(')')
               : tab.roomName();
}

int RoomTabs::restingRow() {
    // Gives -1 when the room in focus has no tab.
    return rowOfKey(_user.roomInFocus());
}

bool RoomTabs::isItemSelected(int row) {
    return _pool.tabs().at(row).id() == _user.roomInFocus();
}

QStringList RoomTabs::itemActions(int row) {
    QStringList actions{QAccessibleActionInterface::pressAction()};
    if (_pool.tabs().at(row).id() != _user.defaultRoomId())
        actions.append(closeAction);
    return actions;
}

void RoomTabs::doItemAction(int row, const QString &action) {
    // Held in a variable of its own because closeTab() changes the list the id is read from.
    const QString roomId = _pool.tabs().at(row).id();
    if (action == closeAction) {
        closeTab(roomId);
        return;
    }
    // Whatever is not the close action counts as a press.
    setCurrentKey(roomId);
    focusTab(row);
}

} // namespace chatdesk
