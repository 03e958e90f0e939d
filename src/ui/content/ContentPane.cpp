#include "ui/content/ContentPane.h"

#include "core/Diagnostics.h"
#include "core/EntryFacts.h"
#include "session/SharedState.h"
#include "ui/content/EntryText.h"
#include "ui/lists/FocusMark.h"
#include "ui/lists/PaintedListAccessible.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/SteadyScrollBar.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace chatdesk {

namespace {

constexpr int wheelStep = 24;

} // namespace

ContentPane::ContentPane(SharedState &shared, ImageCache &images, UrlLauncher &launcher,
                         SnackbarHost &snackbars, QWidget *parent)
    : PaintedList(Qt::Vertical, QAccessible::List, QAccessible::ListItem, parent), _shared(shared),
      _avatars(images), _painter(_avatars, shared.user), _heights(_painter),
      _actions(shared.input, launcher, snackbars), _find(*this, [this] { return room(); }) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every new entry moves the bar's range; the bar repaints only when its handle moves.
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
    setViewportMargins(0, 0, ContentShadow::extent, ContentShadow::extent);
    // The paint covers every pixel of the viewport: nothing is filled under it first.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(wheelStep);

    PaintedListAccessible::install();
    setAccessibleName(QStringLiteral("Messages"));
    // Only the room on view concerns the pane: its coming into view, its entries, its going.
    connect(&shared.user, &SignedInUser::focusChanged, &_rebuildPass, &RebuildPass::request);
    connect(&shared.pool, &MessagePool::roomAdded, &_rebuildPass, &RebuildPass::request);
    connect(&shared.pool, &MessagePool::roomRemoved, &_rebuildPass, &RebuildPass::request);
    connect(&shared.pool, &MessagePool::entriesTaken, &_rebuildPass, &RebuildPass::request);
    connect(&shared.pool, &MessagePool::entryAdded, this, [this](const QString &roomId) {
        if (roomId != this->roomId())
            return;
        _rebuildPass.request();
        // That the connection went or came back is heard even in a burst of messages.
        const auto *notice = std::get_if<ServerNotice>(&_shared.pool.entries(roomId).front());
        if (notice && !notice->time().isEmpty())
            _announcer.announceNow();
        else
            _announcer.entryCame();
    });
    connect(&shared.status, &ChatStatus::changed, this, [this] {
        // What the pane shows of the status is not in the room: it builds anew.
        _repaint.forgetBuild();
        _rebuildPass.request();
    });
    connect(&images, &ImageCache::resolved, viewport(), qOverload<>(&QWidget::update));
    connect(&_repaint, &RepaintDecision::wholePaintDue, this, &ContentPane::repaintWhole);
    connect(&_actions, &EntryActions::mediaRequested, this, &ContentPane::mediaRequested);
    connect(&_find, &ContentFind::marksChanged, viewport(), qOverload<>(&QWidget::update));
    connect(&_find, &ContentFind::showWanted, this, &ContentPane::showMatch);
    connect(&shared.writing, &WritingPreferences::changed, this, &ContentPane::followTextScale);
    _painter.setTextScale(shared.writing.textScale());

    // Made as part of a layout build, which announces itself like every later one.
    rebuild();
}

QString ContentPane::roomId() const {
    return _shared.user.roomInFocus();
}

NumberedRoom ContentPane::room() const {
    const QString id = roomId();
    return NumberedRoom(id, _shared.pool.entries(id), _shared.pool.newestNumber(id));
}

RowsOnView ContentPane::onView() {
    return RowsOnView(room(), _heights, _painter, viewport()->size(), _offset);
}

RepaintDecision::View ContentPane::shownView() const {
    const QString id = roomId();
    return {{id, _shared.pool.newestNumber(id)}, _offset, viewport()->width()};
}

// Whoever asks the pane sees the changes of this pass of the event loop, built or not yet.
int ContentPane::scrollOffset() {
    _rebuildPass.runPending();
    return _offset;
}

void ContentPane::setScrollOffset(int offset) {
    _rebuildPass.runPending();
    sync();
    _offset = offset;
    updateScrollBar();
    viewport()->update();
}

QRect ContentPane::entryRect(int index) {
    _rebuildPass.runPending();
    sync();
    const RowsOnView view = onView();
    for (const RowsOnView::Row &row : view.rows()) {
        if (row.index == size_t(index))
            return view.rectOf(row);
    }
    return QRect();
}

QList<QRect> ContentPane::targetRects(int index, EntryTarget target) {
    const QRect row = entryRect(index);
    QList<QRect> rects;
    if (row.isNull())
        return rects;
    for (const QRect &rect : _painter.targetRects(room().at(size_t(index)), row.width(), target))
        rects.append(rect.translated(row.topLeft()));
    return rects;
}

void ContentPane::rebuild() {
    // A change of the pool elsewhere (another room's message, a user who came) leaves the room
    // on view as it was: nothing to build then.
    if (!_repaint.build(shownView().room))
        return;
    // A diagnostic line, kept word for word as those who read it know it.
    diagnosticLine(QStringLiteral("reloading content"));
    sync();
    const bool marksMoved = _find.follow();
    PaintedListAccessible::rowsChanged(this);
    if (marksMoved || !moveForNewEntries())
        repaintWhole();
}

void ContentPane::repaintWhole() {
    if (_repaint.wholePaint(shownView(), frameIntervalMs()))
        viewport()->update();
}

int ContentPane::frameIntervalMs() const {
    const QScreen *shown = screen();
    const qreal rate = shown && shown->refreshRate() > 1 ? shown->refreshRate() : 60;
    return qMax(1, qRound(1000 / rate));
}

// Entries that came at the newest end push everything drawn up by their height, as the view's
// bottom edge keeps its distance from the newest end: what is drawn moves, and only the strip
// they uncover at the bottom is painted.
bool ContentPane::moveForNewEntries() {
    const NumberedRoom now = room();
    const std::optional<quint64> added = _repaint.addedAtNewestEnd(shownView(), now.size());
    if (!added)
        return false;
    // A flood brings more than the view holds: those are not measured here.
    int moved = 0;
    for (size_t index = 0; index < *added; ++index) {
        moved += _heights.at(now.entries(), index);
        if (moved >= viewport()->height())
            return false;
    }
    viewport()->scroll(0, -moved);
    // The focus frame stays where it is: its top edge comes back, its bottom edge goes away.
    if (hasFocus()) {
        const int width = viewport()->width();
        // The frame's edge covers FocusMark::width rows; twice that leaves room for a scaled
        // screen's rounding.
        const int band = 2 * FocusMark::width;
        viewport()->update(0, 0, width, band);
        viewport()->update(0, viewport()->height() - moved - band, width, band);
    }
    _repaint.moved(shownView());
    return true;
}

// The height cache keeps what was measured for the entries the room still holds. Whether the bar
// comes or goes is measured, not guessed: the bar changes the width, and with it the heights.
void ContentPane::sync() {
    const NumberedRoom now = room();
    _heights.follow(now.id(), now.entries(), now.newestNumber(), viewport()->width());
    const int height = viewport()->height();
    if ((_heights.total() > height) != verticalScrollBar()->isVisibleTo(this))
        _heights.measureOverflow(now.entries(), height);
    updateScrollBar();
}

void ContentPane::followTextScale() {
    const int percent = _shared.writing.textScale();
    if (percent == _painter.textScale())
        return;
    _rebuildPass.runPending();
    sync();
    const NumberedRoom now = room();
    // The row the view's bottom edge crosses, and how much of it lies below the edge.
    size_t bottom = 0;
    double belowShare = 0;
    const int viewHeight = viewport()->height();
    const RowsOnView view = onView();
    for (const RowsOnView::Row &row : view.rows()) {
        if (row.top < viewHeight) {
            bottom = row.index;
            belowShare =
                row.height > 0 ? double(row.top + row.height - viewHeight) / row.height : 0;
            break;
        }
    }
    _painter.setTextScale(percent);
    _heights.clear();
    _heights.follow(now.id(), now.entries(), now.newestNumber(), viewport()->width());
    qint64 offset = 0;
    if (bottom < now.entries().size()) {
        for (size_t index = 0; index < bottom; ++index)
            offset += _heights.at(now.entries(), index);
        offset += qRound(belowShare * _heights.at(now.entries(), bottom));
    }
    _offset = int(std::clamp<qint64>(offset, 0, INT_MAX));
    sync();
    _repaint.forgetBuild();
    viewport()->update();
}

void ContentPane::updateScrollBar() {
    auto *bar = static_cast<SteadyScrollBar *>(verticalScrollBar());
    const int height = viewport()->height();
    const int maximum = int(std::clamp<qint64>(_heights.total() - height, 0, INT_MAX));
    _offset = qBound(0, _offset, maximum);
    // The position is ours; the bar only mirrors it, counted from the other end.
    const QSignalBlocker blocker(bar);
    bar->setRangeAndPosition(0, maximum, height, maximum - _offset);
    // The area shows the bar while there is somewhere to scroll, and hears of that from the bar's
    // signals, blocked here: it lays the pane out again when the bar should come or go. Not at
    // once, since the viewport may be painting.
    if ((maximum > 0) != bar->isVisibleTo(this)) {
        QMetaObject::invokeMethod(
            this, [this] { setVerticalScrollBarPolicy(verticalScrollBarPolicy()); },
            Qt::QueuedConnection);
    }
}

void ContentPane::scrollContentsBy(int, int) {
    const QScrollBar *bar = verticalScrollBar();
    if (bar->value() == bar->minimum() && bar->maximum() > 0) {
        // The top of the bar is the oldest entry at the top edge, which only the real heights of
        // all entries tell.
        _heights.measureAll(room().entries());
        _offset = INT_MAX;
        updateScrollBar();
    } else {
        _offset = bar->maximum() - bar->value();
    }
    viewport()->update();
}

bool ContentPane::event(QEvent *event) {
    if (event->type() == QEvent::Move)
        _find.place();
    // The pane's own area around the viewport is where the box's shadow falls.
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        _shadow.paint(painter, viewport()->geometry(), rect());
    }
    return QAbstractScrollArea::event(event);
}

bool ContentPane::viewportEvent(QEvent *event) {
    // The wheel moves along the range of the entries this pass of the event loop brought too.
    if (event->type() == QEvent::Wheel)
        _rebuildPass.runPending();
    // The shadow follows the viewport, which the scroll bar narrows as it comes and goes.
    if (event->type() == QEvent::Resize)
        update();
    return QAbstractScrollArea::viewportEvent(event);
}

void ContentPane::paintEvent(QPaintEvent *event) {
    sync();
    const bool whole = QRegion(viewport()->rect()).subtracted(event->region()).isEmpty();
    if (_repaint.painting(shownView(), whole))
        viewport()->update();
    const QRect painted = event->rect();
    const NumberedRoom room = this->room();
    const RowsOnView view = onView();
    std::vector<RowsOnView::Row> rows = view.rows();
    std::erase_if(
        rows, [&](const RowsOnView::Row &row) { return !painted.intersects(view.rectOf(row)); });
    QPainter painter(viewport());
    // The page shows where no row covers it.
    QRegion page(painted);
    for (const RowsOnView::Row &row : rows) {
        if (EntryPainter::coversRow(room.at(row.index)))
            page -= view.rectOf(row);
    }
    for (const QRect &part : page)
        painter.fillRect(part, QColor::fromRgba(Palette::page));
    const qreal phase = _rings.phase();
    bool loading = false;
    const int selected = selectedIndex();
    for (const RowsOnView::Row &placed : rows) {
        const QRect row = view.rectOf(placed);
        loading |= _painter.paint(painter, room.at(placed.index), row, phase);
        _marks.paint(painter, room, placed.index, row, hasSelection() ? &*_selection : nullptr,
                     palette());
        if (int(placed.index) == selected)
            paintFocusMark(painter, row);
    }
    if (hasFocus())
        paintFocusMark(painter, viewport()->rect());
    if (loading)
        _rings.drawn();
    // Entries measured just now may differ from their estimates.
    const int offset = _offset;
    updateScrollBar();
    if (_offset != offset)
        viewport()->update();
}

void ContentPane::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    sync();
    _find.place();
}

void ContentPane::mousePressEvent(QMouseEvent *event) {
    _press.reset();
    if (event->button() != Qt::LeftButton)
        return;
    sync();
    const QPoint point = event->position().toPoint();
    const RowsOnView view = onView();
    _press = view.hitAt(point);
    _pressPoint = point;
    _dragging = false;
    if (hasSelection())
        viewport()->update();
    _selection.reset();
    if (const std::optional<TextSelection::Point> anchor = view.textPointAt(point))
        _selection.emplace(roomId(), *anchor);
}

void ContentPane::mouseMoveEvent(QMouseEvent *event) {
    sync();
    QPoint point = event->position().toPoint();
    if ((event->buttons() & Qt::LeftButton) && _selection && _selection->roomId() == roomId()) {
        if (!_dragging &&
            (point - _pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            // A drag selects; it no longer taps what it began on.
            _dragging = true;
            _press.reset();
        }
        if (_dragging) {
            // Past an edge the view follows the pointer.
            const int height = viewport()->height();
            if (point.y() < 0 || point.y() >= height) {
                const int beyond = point.y() < 0 ? -point.y() : height - 1 - point.y();
                _offset = int(std::clamp<qint64>(qint64(_offset) + beyond, 0, INT_MAX));
                updateScrollBar();
                point.setY(std::clamp(point.y(), 0, height - 1));
            }
            if (const std::optional<TextSelection::Point> head = onView().textPointAt(point))
                _selection->extendTo(*head);
            viewport()->update();
        }
    }
    const RowsOnView view = onView();
    viewport()->setCursor(view.hitAt(point)    ? Qt::PointingHandCursor
                          : view.onText(point) ? Qt::IBeamCursor
                                               : Qt::ArrowCursor);
}

void ContentPane::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && std::exchange(_dragging, false))
        offerPrimarySelection();
    const std::optional<RowsOnView::Hit> press = std::exchange(_press, std::nullopt);
    if (!press || event->button() != Qt::LeftButton)
        return;
    sync();
    const ChatEntry *entry = room().numbered(press->number);
    if (!entry || onView().hitAt(event->position().toPoint()) != press)
        return;
    // A copy: what the tap sets off may change the pool under a reference.
    const ChatEntry tapped = *entry;
    _actions.tap(tapped, press->target, press->link);
}

void ContentPane::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    sync();
    const std::optional<TextSelection::Point> point =
        onView().textPointAt(event->position().toPoint());
    const ChatEntry *entry = point ? room().numbered(point->number) : nullptr;
    const auto *message = entry ? std::get_if<TextMessage>(entry) : nullptr;
    if (!message)
        return;
    _press.reset();
    _selection = TextSelection::wordAt(roomId(), EntryText::shown(message->text()), *point);
    viewport()->update();
    offerPrimarySelection();
}

// What is selected is what a middle click pastes elsewhere, where the desktop has such a thing.
void ContentPane::offerPrimarySelection() {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (const QString text = selectedText(); !text.isEmpty() && clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

bool ContentPane::hasSelection() const {
    return _selection && _selection->selectsIn(roomId());
}

QString ContentPane::selectedText() {
    sync();
    return _selection ? _selection->text(room()) : QString();
}

FindBar *ContentPane::findBar() const {
    return _find.bar();
}

void ContentPane::openFind() {
    _find.open();
}

// Brings the entry of the current match into view, clear of the bar that lies over the view.
void ContentPane::showMatch(quint64 number) {
    sync();
    const NumberedRoom room = this->room();
    if (!room.holds(number))
        return;
    const int index = int(room.indexOf(number));
    scrollIntoView(index);
    const QRect row = entryRect(index);
    const int covered = _find.coveredHeight();
    if (!row.isNull() && row.top() < covered) {
        // Further back in time, which moves the rows down; the oldest may stay under the bar.
        _offset = int(std::min<qint64>(qint64(_offset) + covered - row.top(), INT_MAX));
        updateScrollBar();
    }
}

int ContentPane::selectedIndex() {
    const int row = currentRow();
    return row < 0 ? -1 : _items.mirror(row);
}

void ContentPane::selectIndex(int index, bool scroll) {
    sync();
    setCurrentRow(_items.mirror(index), scroll);
}

void ContentPane::scrollIntoView(int index) {
    const RoomEntries &entries = room().entries();
    qint64 below = 0;
    for (int i = 0; i < index; ++i)
        below += _heights.at(entries, size_t(i));
    const int height = _heights.at(entries, size_t(index));
    const int view = viewport()->height();
    if (below < _offset)
        _offset = int(below);
    else if (below + height > qint64(_offset) + view)
        _offset = int(std::min<qint64>(below + height - view, INT_MAX));
    updateScrollBar();
}

void ContentPane::activate(int index) {
    sync();
    const NumberedRoom room = this->room();
    if (index < 0 || size_t(index) >= room.size())
        return;
    // A copy: what the tap sets off may change the pool under a reference.
    const ChatEntry entry = room.at(size_t(index));
    _actions.activate(entry);
}

// The menu of entry `index`; `link` is the address the pointer is on, if any.
void ContentPane::openMenu(int index, QPoint at, const QString &link) {
    const NumberedRoom room = this->room();
    if (index < 0 || size_t(index) >= room.size())
        return;
    const ChatEntry &entry = room.at(size_t(index));
    const quint64 number = room.numberAt(size_t(index));
    const auto *message = std::get_if<TextMessage>(&entry);
    const qsizetype length = message ? EntryText::shown(message->text()).size() : 1;
    const auto [start, end] = _selection ? _selection->partOf(room.id(), number, length)
                                         : std::pair<qsizetype, qsizetype>();
    const QString selected = end > start ? selectedText() : QString();
    _actions.openMenu(this, at, entry, link, selected, spokenText(entry),
                      [this, roomId = room.id(), number] {
                          sync();
                          return roomId == this->roomId() ? this->room().numbered(number) : nullptr;
                      });
}

void ContentPane::keyPressEvent(QKeyEvent *event) {
    sync();
    if (event->matches(QKeySequence::Copy)) {
        // The mouse's selection, or else the whole entry the keyboard is on.
        QString text = selectedText();
        if (text.isEmpty() && selectedIndex() >= 0)
            text = textOf(room().at(size_t(selectedIndex())));
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        const int selected = selectedIndex();
        if (const QRect row = entryRect(selected); !row.isNull())
            openMenu(selected, viewport()->mapToGlobal(row.center()));
        event->accept();
        return;
    }
    PaintedList::keyPressEvent(event);
}

int ContentPane::pageRows() {
    return std::max(1, int(onView().rows().size()) - 1);
}

void ContentPane::contextMenuEvent(QContextMenuEvent *event) {
    sync();
    int index = selectedIndex();
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QPoint at = viewport()->mapFromGlobal(event->globalPos());
        const RowsOnView view = onView();
        const RowsOnView::Row *row = view.at(at);
        index = row ? int(row->index) : -1;
        const QString link = view.linkAt(at);
        if (index >= 0)
            selectIndex(index);
        openMenu(index, event->globalPos(), link);
        return;
    }
    if (const QRect row = entryRect(index); !row.isNull())
        openMenu(index, viewport()->mapToGlobal(row.center()));
}

bool ContentPane::announceNewest() {
    sync();
    const NumberedRoom room = this->room();
    if (room.empty())
        return false;
    PaintedListAccessible::rowAdded(this, int(room.size()) - 1);
    Q_EMIT entryAnnounced(0);
    return true;
}

} // namespace chatdesk
