#include "ui/content/ContentPane.h"

#include "core/CopyToInput.h"
#include "core/Diagnostics.h"
#include "core/SignedInUser.h"
#include "platform/UrlLauncher.h"
#include "session/SharedState.h"
#include "ui/content/EntryNotice.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/PaintedListAccessible.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/SnackbarHost.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace chatdesk {

namespace {

constexpr int spinnerFrameMs = 33;
constexpr int spinnerTurnMs = 1333;
constexpr int wheelStep = 24;
constexpr int focusMarkWidth = 2;

const QString openAction = QStringLiteral("Open");
const QString replyAction = QStringLiteral("Reply");

QString senderOf(const ChatEntry &entry) {
    return std::visit(
        [](const auto &item) -> QString {
            if constexpr (std::is_same_v<std::decay_t<decltype(item)>, ServerNotice>)
                return QString();
            else
                return item.nickname();
        },
        entry);
}

bool opens(const ChatEntry &entry) {
    if (const auto *message = std::get_if<TextMessage>(&entry))
        return message->isHyperlink();
    return !std::holds_alternative<ServerNotice>(entry);
}

QString spokenEntry(const ChatEntry &entry) {
    if (const auto *notice = std::get_if<ServerNotice>(&entry))
        return EntryNotice(*notice).text();
    const auto line = [](const auto &item, const QString &what) {
        return item.nickname() + QStringLiteral(", ") + item.time() + QStringLiteral(": ") + what;
    };
    if (const auto *message = std::get_if<TextMessage>(&entry))
        return line(*message, message->text());
    if (const auto *picture = std::get_if<PictureEntry>(&entry))
        return line(*picture, QStringLiteral("picture"));
    if (const auto *audio = std::get_if<AudioClipEntry>(&entry))
        return line(*audio, QStringLiteral("audio clip"));
    if (const auto *video = std::get_if<VideoClipEntry>(&entry))
        return line(*video, QStringLiteral("video clip"));
    return line(std::get<YouTubeEntry>(entry), QStringLiteral("YouTube video"));
}

} // namespace

ContentPane::ContentPane(SharedState &shared, ImageCache &images, UrlLauncher &launcher,
                         SnackbarHost &snackbars, QWidget *parent)
    : QAbstractScrollArea(parent), _shared(shared), _launcher(launcher), _snackbars(snackbars),
      _avatars(images), _painter(_avatars), _heights(_painter) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, 0, ContentShadow::extent, ContentShadow::extent);
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(wheelStep);

    PaintedListAccessible::install();
    setAccessibleName(QStringLiteral("Messages"));
    connect(&shared.pool, &MessagePool::changed, &_rebuildPass, &RebuildPass::request);
    connect(&shared.pool, &MessagePool::entryAdded, this, [this](const QString &roomId) {
        if (roomId != this->roomId())
            return;
        if (_announcementGap.isActive())
            _announcementDue = true;
        else
            announceNewest();
    });
    _announcementGap.setSingleShot(true);
    _announcementGap.setInterval(announcementGapMs);
    connect(&_announcementGap, &QTimer::timeout, this, [this] {
        if (std::exchange(_announcementDue, false))
            announceNewest();
    });
    connect(&shared.status, &ChatStatus::changed, &_rebuildPass, &RebuildPass::request);
    connect(&images, &ImageCache::resolved, viewport(), qOverload<>(&QWidget::update));
    _spinner.setInterval(spinnerFrameMs);
    connect(&_spinner, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    _clock.start();
    // Made as part of a layout build, which announces itself like every later one.
    rebuild();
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
    for (const Placed &placed : placeOnView()) {
        if (placed.index == size_t(index))
            return QRect(0, placed.top, viewport()->width(), placed.height);
    }
    return QRect();
}

QList<QRect> ContentPane::targetRects(int index, EntryTarget target) {
    const QRect row = entryRect(index);
    QList<QRect> rects;
    if (row.isNull())
        return rects;
    for (const QRect &rect : _painter.targetRects(room()[size_t(index)], row.width(), target))
        rects.append(rect.translated(row.topLeft()));
    return rects;
}

void ContentPane::rebuild() {
    // A diagnostic line, kept word for word as those who read it know it.
    diagnosticLine(QStringLiteral("reloading content"));
    sync();
    PaintedListAccessible::rowsChanged(this);
    viewport()->update();
}

QString ContentPane::roomId() const {
    return SignedInUser::hasGreeting() ? SignedInUser::currentRoomId() : QString();
}

// Brings the height cache in line with the room in focus, which keeps what was measured for the
// entries the room still holds.
void ContentPane::sync() {
    const QString roomId = this->roomId();
    _room = &_shared.pool.entries(roomId);
    _heights.follow(roomId, *_room, _shared.pool.newestNumber(roomId), viewport()->width());
    updateScrollBar();
}

void ContentPane::updateScrollBar() {
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    const int maximum = int(std::clamp<qint64>(_heights.total() - height, 0, INT_MAX));
    _offset = qBound(0, _offset, maximum);
    // The position is ours; the bar only mirrors it, counted from the other end.
    const QSignalBlocker blocker(bar);
    bar->setRange(0, maximum);
    bar->setPageStep(height);
    bar->setValue(maximum - _offset);
}

void ContentPane::scrollContentsBy(int, int) {
    const QScrollBar *bar = verticalScrollBar();
    if (bar->value() == bar->minimum() && bar->maximum() > 0) {
        // The top of the bar is the oldest entry at the top edge, which only the real heights of
        // all entries tell.
        _heights.measureAll(room());
        _offset = INT_MAX;
        updateScrollBar();
    } else {
        _offset = bar->maximum() - bar->value();
    }
    viewport()->update();
}

std::vector<ContentPane::Placed> ContentPane::placeOnView() {
    std::vector<Placed> placed;
    const RoomEntries &entries = room();
    const int height = viewport()->height();
    qint64 bottom = qint64(height) + _offset;
    for (size_t index = 0; index < entries.size() && bottom > 0; ++index) {
        const int rowHeight = _heights.at(entries, index);
        const qint64 top = bottom - rowHeight;
        if (top < height)
            placed.push_back({index, int(top), rowHeight});
        bottom = top;
    }
    return placed;
}

bool ContentPane::event(QEvent *event) {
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
    return QAbstractScrollArea::viewportEvent(event);
}

void ContentPane::paintEvent(QPaintEvent *) {
    sync();
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor::fromRgba(Palette::page));
    const qreal phase = qreal(_clock.elapsed() % spinnerTurnMs) / spinnerTurnMs;
    bool loading = false;
    const int selected = selectedIndex();
    const QColor mark = palette().color(QPalette::Highlight);
    for (const Placed &placed : placeOnView()) {
        const QRect row(0, placed.top, viewport()->width(), placed.height);
        loading |= _painter.paint(painter, room()[placed.index], row, phase);
        if (int(placed.index) == selected) {
            // An outline only: the entry's own colours (a mention's yellow) stay as they are.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(mark, focusMarkWidth, hasFocus() ? Qt::SolidLine : Qt::DotLine));
            painter.drawRect(row.adjusted(1, 1, -1, -1));
        }
    }
    if (hasFocus()) {
        painter.setPen(QPen(mark, focusMarkWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
    }
    if (loading && !_spinner.isActive())
        _spinner.start();
    else if (!loading)
        _spinner.stop();
    // Entries measured just now may differ from their estimates.
    const int offset = _offset;
    updateScrollBar();
    if (_offset != offset)
        viewport()->update();
}

void ContentPane::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    sync();
}

std::optional<ContentPane::Hit> ContentPane::hitAt(QPoint point) {
    for (const Placed &placed : placeOnView()) {
        if (point.y() < placed.top || point.y() >= placed.top + placed.height)
            continue;
        const EntryTarget target = _painter.targetAt(room()[placed.index], viewport()->width(),
                                                     point - QPoint(0, placed.top));
        if (target == EntryTarget::None)
            return std::nullopt;
        return Hit{room().size() - 1 - placed.index, target};
    }
    return std::nullopt;
}

void ContentPane::mousePressEvent(QMouseEvent *event) {
    _press.reset();
    if (event->button() != Qt::LeftButton)
        return;
    sync();
    _press = hitAt(event->position().toPoint());
}

void ContentPane::mouseMoveEvent(QMouseEvent *event) {
    sync();
    viewport()->setCursor(hitAt(event->position().toPoint()) ? Qt::PointingHandCursor
                                                             : Qt::ArrowCursor);
}

void ContentPane::mouseReleaseEvent(QMouseEvent *event) {
    const std::optional<Hit> press = std::exchange(_press, std::nullopt);
    if (!press || event->button() != Qt::LeftButton)
        return;
    sync();
    if (hitAt(event->position().toPoint()) != press)
        return;
    // A copy: what the tap sets off may change the pool under a reference.
    const ChatEntry entry = room()[room().size() - 1 - press->fromOldest];
    tap(entry, press->target);
}

void ContentPane::tap(const ChatEntry &entry, EntryTarget target) {
    switch (target) {
    case EntryTarget::Nickname:
        _shared.input.setValue(copyToInput(QLatin1Char('@') + senderOf(entry) +
                                           QStringLiteral(", ") + _shared.input.text()));
        break;
    case EntryTarget::Link: {
        const QString &link = std::get<TextMessage>(entry).text();
        const QUrl url(link, QUrl::StrictMode);
        if (_launcher.canLaunch(url))
            _launcher.launch(url);
        else
            simpleSnackbar(_snackbars, QStringLiteral("Couldn't open ") + link,
                           QColor::fromRgba(unopenableLinkColor));
        break;
    }
    case EntryTarget::Media:
        Q_EMIT mediaRequested(entry);
        break;
    case EntryTarget::None:
        break;
    }
}

int ContentPane::selectedIndex() {
    if (_selectedNumber == 0 || _selectedRoom != roomId())
        return -1;
    const quint64 newest = _shared.pool.newestNumber(_selectedRoom);
    const quint64 index = newest - _selectedNumber;
    return _selectedNumber <= newest && index < room().size() ? int(index) : -1;
}

void ContentPane::selectIndex(int index, bool scroll) {
    sync();
    if (room().empty())
        return;
    index = std::clamp(index, 0, int(room().size()) - 1);
    _selectedRoom = roomId();
    _selectedNumber = _shared.pool.newestNumber(_selectedRoom) - quint64(index);
    if (scroll)
        scrollIntoView(index);
    viewport()->update();
    PaintedListAccessible::currentChanged(this);
}

void ContentPane::scrollIntoView(int index) {
    qint64 below = 0;
    for (int i = 0; i < index; ++i)
        below += _heights.at(room(), size_t(i));
    const int height = _heights.at(room(), size_t(index));
    const int view = viewport()->height();
    if (below < _offset)
        _offset = int(below);
    else if (below + height > qint64(_offset) + view)
        _offset = int(std::min<qint64>(below + height - view, INT_MAX));
    updateScrollBar();
}

void ContentPane::activate(int index) {
    sync();
    if (index < 0 || size_t(index) >= room().size())
        return;
    // A copy: what the tap sets off may change the pool under a reference.
    const ChatEntry entry = room()[size_t(index)];
    if (const auto *message = std::get_if<TextMessage>(&entry))
        tap(entry, message->isHyperlink() ? EntryTarget::Link : EntryTarget::Nickname);
    else if (!std::holds_alternative<ServerNotice>(entry))
        tap(entry, EntryTarget::Media);
}

void ContentPane::openMenu(int index, QPoint at) {
    if (index < 0)
        return;
    const int row = mirrored(index);
    if (itemActions(row).isEmpty())
        return;
    const QString key = itemKey(row);
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(itemName(row));
    for (const QString &action : itemActions(row)) {
        menu->addAction(action, this, [this, key, action] {
            const int now = rowOfKey(key);
            if (now >= 0)
                doItemAction(now, action);
        });
    }
    menu->popup(at);
}

void ContentPane::keyPressEvent(QKeyEvent *event) {
    sync();
    const int count = int(room().size());
    const int selected = selectedIndex();
    const int page = std::max(1, int(placeOnView().size()) - 1);
    switch (event->key()) {
    case Qt::Key_Up:
        selectIndex(selected < 0 ? 0 : selected + 1);
        break;
    case Qt::Key_Down:
        selectIndex(selected < 0 ? 0 : selected - 1);
        break;
    case Qt::Key_PageUp:
        selectIndex(selected < 0 ? 0 : selected + page);
        break;
    case Qt::Key_PageDown:
        selectIndex(selected < 0 ? 0 : selected - page);
        break;
    case Qt::Key_Home:
        selectIndex(count - 1);
        break;
    case Qt::Key_End:
        selectIndex(0);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate(selected);
        break;
    case Qt::Key_F10:
        if (event->modifiers() != Qt::ShiftModifier)
            return QAbstractScrollArea::keyPressEvent(event);
        if (const QRect row = entryRect(selected); !row.isNull())
            openMenu(selected, viewport()->mapToGlobal(row.center()));
        break;
    default:
        return QAbstractScrollArea::keyPressEvent(event);
    }
    event->accept();
}

void ContentPane::contextMenuEvent(QContextMenuEvent *event) {
    sync();
    int index = selectedIndex();
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QPoint at = viewport()->mapFromGlobal(event->globalPos());
        index = -1;
        for (const Placed &placed : placeOnView()) {
            if (at.y() >= placed.top && at.y() < placed.top + placed.height)
                index = int(placed.index);
        }
        if (index >= 0)
            selectIndex(index);
        openMenu(index, event->globalPos());
        return;
    }
    if (const QRect row = entryRect(index); !row.isNull())
        openMenu(index, viewport()->mapToGlobal(row.center()));
}

void ContentPane::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    sync();
    // The newest entry is selected, but only the keyboard arriving scrolls to it: a click, or the
    // focus given back when a page closes, leaves the pane where the user left it.
    const bool byKeyboard = event->reason() == Qt::TabFocusReason ||
                            event->reason() == Qt::BacktabFocusReason ||
                            event->reason() == Qt::ShortcutFocusReason;
    if (selectedIndex() < 0 && !room().empty())
        selectIndex(0, byKeyboard);
    else
        PaintedListAccessible::currentChanged(this);
    viewport()->update();
}

void ContentPane::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ContentPane::announceNewest() {
    sync();
    if (room().empty())
        return;
    PaintedListAccessible::rowAdded(this, int(room().size()) - 1);
    _announcementGap.start();
    Q_EMIT entryAnnounced(0);
}

int ContentPane::itemCount() {
    sync();
    return int(room().size());
}

QString ContentPane::itemKey(int row) {
    return roomId() + QLatin1Char('#') +
           QString::number(_shared.pool.newestNumber(roomId()) - quint64(mirrored(row)));
}

int ContentPane::rowOfKey(const QString &key) {
    const qsizetype hash = key.lastIndexOf(QLatin1Char('#'));
    if (hash < 0 || key.left(hash) != roomId())
        return -1;
    sync();
    const quint64 number = key.mid(hash + 1).toULongLong();
    const quint64 newest = _shared.pool.newestNumber(roomId());
    if (number == 0 || number > newest || newest - number >= room().size())
        return -1;
    return mirrored(int(newest - number));
}

QString ContentPane::itemName(int row) {
    return spokenEntry(room()[size_t(mirrored(row))]);
}

QString ContentPane::itemDescription(int row) {
    return _painter.isMention(room()[size_t(mirrored(row))]) ? QStringLiteral("mentions you")
                                                             : QString();
}

QRect ContentPane::itemRect(int row) {
    return entryRect(mirrored(row));
}

int ContentPane::currentRow() {
    const int index = selectedIndex();
    return index < 0 ? -1 : mirrored(index);
}

QStringList ContentPane::itemActions(int row) {
    const ChatEntry &entry = room()[size_t(mirrored(row))];
    QStringList actions;
    if (opens(entry))
        actions.append(openAction);
    if (!senderOf(entry).isEmpty())
        actions.append(replyAction);
    return actions;
}

void ContentPane::doItemAction(int row, const QString &action) {
    const ChatEntry entry = room()[size_t(mirrored(row))];
    if (action == openAction)
        tap(entry,
            std::holds_alternative<TextMessage>(entry) ? EntryTarget::Link : EntryTarget::Media);
    else if (action == replyAction)
        tap(entry, EntryTarget::Nickname);
}

} // namespace chatdesk
