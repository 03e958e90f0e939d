#include "ui/content/ContentPane.h"

#include "core/BareLinks.h"
#include "core/CopyToInput.h"
#include "core/Diagnostics.h"
#include "core/EntryFacts.h"
#include "core/SignedInUser.h"
#include "platform/UrlLauncher.h"
#include "session/SharedState.h"
#include "ui/content/EntryText.h"
#include "ui/content/FindBar.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/PaintedListAccessible.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/SnackbarHost.h"
#include "ui/widgets/SteadyScrollBar.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>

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
constexpr int findBarMargin = 8;
constexpr int findBarWidth = 360;
// How much of a highlight shows through on an entry selected whole, whose own look stays.
constexpr int wholeEntryHighlightAlpha = 90;

bool opens(const ChatEntry &entry) {
    if (const auto *message = std::get_if<TextMessage>(&entry))
        return message->isHyperlink();
    return !std::holds_alternative<ServerNotice>(entry);
}

// The layout's own line breaks back to the ones a clipboard expects.
QString plainLines(QString text) {
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

ContentPane::ContentPane(SharedState &shared, ImageCache &images, UrlLauncher &launcher,
                         SnackbarHost &snackbars, QWidget *parent)
    : QAbstractScrollArea(parent), _shared(shared), _launcher(launcher), _snackbars(snackbars),
      _avatars(images), _painter(_avatars), _heights(_painter) {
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

    PaintedListAccessible::install(staticMetaObject);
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
    connect(&shared.status, &ChatStatus::changed, this, [this] {
        // What the pane shows of the status is not in the room: it builds anew.
        _shownRoom.reset();
        _rebuildPass.request();
    });
    connect(&images, &ImageCache::resolved, viewport(), qOverload<>(&QWidget::update));
    _spinner.setInterval(spinnerFrameMs);
    connect(&_spinner, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    _clock.start();
    _wholePaintDue.setSingleShot(true);
    // Not early: the frame before would still be showing.
    _wholePaintDue.setTimerType(Qt::PreciseTimer);
    connect(&_wholePaintDue, &QTimer::timeout, this, &ContentPane::repaintWhole);

    _findBar = new FindBar(parent ? parent : this);
    _findBar->hide();
    connect(_findBar, &FindBar::textChanged, this, [this] { find(true); });
    connect(_findBar, &FindBar::nextRequested, this, [this] { goToMatch(1); });
    connect(_findBar, &FindBar::previousRequested, this, [this] { goToMatch(-1); });
    connect(_findBar, &FindBar::closeRequested, this, &ContentPane::closeFind);
    // Window-wide, so that the input bar finds too; a pane under a pushed page does not.
    auto *findKey = new QShortcut(QKeySequence::Find, this);
    findKey->setContext(Qt::WindowShortcut);
    connect(findKey, &QShortcut::activated, this, &ContentPane::openFind);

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
    // A change of the pool elsewhere (another room's message, a user who came) leaves the room
    // on view as it was: nothing to build then.
    const QString id = roomId();
    ShownRoom shown{id, _shared.pool.newestNumber(id)};
    if (_shownRoom == shown)
        return;
    const std::optional<ShownRoom> before = std::exchange(_shownRoom, std::move(shown));
    // A diagnostic line, kept word for word as those who read it know it.
    diagnosticLine(QStringLiteral("reloading content"));
    sync();
    // A search follows the room on view and what arrives in it; only a new room moves the view.
    if (!_findBar->isHidden())
        find(_findRoom != roomId());
    PaintedListAccessible::rowsChanged(this);
    if (moveForNewEntries(before))
        _drawn = drawnNow();
    else
        repaintWhole();
}

// The whole view is painted anew at most once a frame of the screen. A flood brings more entries
// than the view holds on every pass of the event loop, hundreds of times a second, while the
// screen shows some sixty frames; each whole paint lays out every row on view.
void ContentPane::repaintWhole() {
    const qint64 wait =
        _sinceWholePaint.isValid() ? frameIntervalMs() - _sinceWholePaint.elapsed() : 0;
    if (wait > 0) {
        // What the pixels show is unknown until then: a paint of a part of the view meanwhile
        // paints it all.
        _drawn.reset();
        if (!_wholePaintDue.isActive())
            _wholePaintDue.start(int(wait));
        return;
    }
    _wholePaintDue.stop();
    viewport()->update();
    _drawn = drawnNow();
}

int ContentPane::frameIntervalMs() const {
    const QScreen *shown = screen();
    const qreal rate = shown && shown->refreshRate() > 1 ? shown->refreshRate() : 60;
    return qMax(1, qRound(1000 / rate));
}

ContentPane::Drawn ContentPane::drawnNow() {
    const QString id = roomId();
    return Drawn{{id, _shared.pool.newestNumber(id)}, _offset, viewport()->width()};
}

// Entries that came at the newest end push everything drawn up by their height, as the view's
// bottom edge keeps its distance from the newest end: what is drawn moves, and only the strip
// they uncover at the bottom is painted. Anything else paints the view anew.
bool ContentPane::moveForNewEntries(const std::optional<ShownRoom> &before) {
    const ShownRoom &now = *_shownRoom;
    if (!before || !_drawn || *_drawn != Drawn{*before, _offset, viewport()->width()} ||
        before->id != now.id || !_findBar->isHidden())
        return false;
    const RoomEntries &entries = room();
    const quint64 oldest = now.newestNumber - entries.size() + 1;
    if (before->newestNumber >= now.newestNumber || before->newestNumber < oldest)
        return false;
    const size_t added = size_t(now.newestNumber - before->newestNumber);
    // A flood brings more than the view holds: those are not measured here.
    int moved = 0;
    for (size_t index = 0; index < added; ++index) {
        moved += _heights.at(entries, index);
        if (moved >= viewport()->height())
            return false;
    }
    viewport()->scroll(0, -moved);
    // The focus frame stays where it is: its top edge comes back, its bottom edge goes away.
    if (hasFocus()) {
        const int width = viewport()->width();
        // The frame's edge covers focusMarkWidth rows; twice that leaves room for a scaled
        // screen's rounding.
        const int band = 2 * focusMarkWidth;
        viewport()->update(0, 0, width, band);
        viewport()->update(0, viewport()->height() - moved - band, width, band);
    }
    return true;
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

ContentPane::~ContentPane() {
    // The bar is the parent's child, which may outlive the pane.
    delete _findBar;
}

bool ContentPane::event(QEvent *event) {
    if (event->type() == QEvent::Move && _findBar)
        placeFindBar();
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
    // A paint of part of the view draws what the rest shows, unless a change came between: then
    // the whole view is painted again next.
    const Drawn drawn = drawnNow();
    const bool whole = QRegion(viewport()->rect()).subtracted(event->region()).isEmpty();
    if (whole) {
        _drawn = drawn;
        _sinceWholePaint.start();
    } else if (_drawn != drawn)
        viewport()->update();
    const QRect painted = event->rect();
    const int width = viewport()->width();
    std::vector<Placed> rows = placeOnView();
    std::erase_if(rows, [&](const Placed &placed) {
        return !painted.intersects(QRect(0, placed.top, width, placed.height));
    });
    QPainter painter(viewport());
    // The page shows where no row covers it.
    QRegion page(painted);
    for (const Placed &placed : rows) {
        if (EntryPainter::coversRow(room()[placed.index]))
            page -= QRect(0, placed.top, width, placed.height);
    }
    for (const QRect &part : page)
        painter.fillRect(part, QColor::fromRgba(Palette::page));
    const qreal phase = qreal(_clock.elapsed() % spinnerTurnMs) / spinnerTurnMs;
    bool loading = false;
    const int selected = selectedIndex();
    const QColor mark = palette().color(QPalette::Highlight);
    for (const Placed &placed : rows) {
        const QRect row(0, placed.top, width, placed.height);
        loading |= _painter.paint(painter, room()[placed.index], row, phase);
        paintMarks(painter, placed.index, row);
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
    // The spinner's frames paint the whole view, which tells when no entry loads any more.
    if (loading && !_spinner.isActive())
        _spinner.start();
    else if (!loading && whole)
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
    placeFindBar();
}

void ContentPane::placeFindBar() {
    QWidget *over = _findBar->parentWidget();
    const QRect view(viewport()->mapTo(over, QPoint()), viewport()->size());
    const int width = std::min(findBarWidth, view.width() - 2 * findBarMargin);
    _findBar->setGeometry(view.right() + 1 - findBarMargin - width, view.top() + findBarMargin,
                          width, _findBar->sizeHint().height());
}

std::optional<ContentPane::Hit> ContentPane::hitAt(QPoint point) {
    for (const Placed &placed : placeOnView()) {
        if (point.y() < placed.top || point.y() >= placed.top + placed.height)
            continue;
        const EntryTarget target = _painter.targetAt(room()[placed.index], viewport()->width(),
                                                     point - QPoint(0, placed.top));
        if (target == EntryTarget::None)
            return std::nullopt;
        const QString link = target == EntryTarget::Link
                                 ? _painter.linkAt(room()[placed.index], viewport()->width(),
                                                   point - QPoint(0, placed.top))
                                 : QString();
        return Hit{room().size() - 1 - placed.index, target, link};
    }
    return std::nullopt;
}

void ContentPane::mousePressEvent(QMouseEvent *event) {
    _press.reset();
    if (event->button() != Qt::LeftButton)
        return;
    sync();
    const QPoint point = event->position().toPoint();
    _press = hitAt(point);
    _pressPoint = point;
    _dragging = false;
    if (hasSelection())
        viewport()->update();
    _textRoom = roomId();
    _anchor = textPointAt(point);
    _head = _anchor;
}

void ContentPane::mouseMoveEvent(QMouseEvent *event) {
    sync();
    QPoint point = event->position().toPoint();
    if ((event->buttons() & Qt::LeftButton) && _anchor && _textRoom == roomId()) {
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
            _head = textPointAt(point);
            viewport()->update();
        }
    }
    viewport()->setCursor(hitAt(point)    ? Qt::PointingHandCursor
                          : onText(point) ? Qt::IBeamCursor
                                          : Qt::ArrowCursor);
}

void ContentPane::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && std::exchange(_dragging, false))
        offerPrimarySelection();
    const std::optional<Hit> press = std::exchange(_press, std::nullopt);
    if (!press || event->button() != Qt::LeftButton)
        return;
    sync();
    if (hitAt(event->position().toPoint()) != press)
        return;
    // A copy: what the tap sets off may change the pool under a reference.
    const ChatEntry entry = room()[room().size() - 1 - press->fromOldest];
    tap(entry, press->target, press->link);
}

void ContentPane::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    sync();
    const std::optional<TextPoint> point = textPointAt(event->position().toPoint());
    const ChatEntry *entry = point ? entryNumbered(point->number) : nullptr;
    if (!entry || !std::holds_alternative<TextMessage>(*entry))
        return;
    // The word under the pointer: the letters and digits on either side of it.
    const QString shown = EntryText::shown(std::get<TextMessage>(*entry).text());
    const auto inWord = [&](qsizetype at) {
        return at >= 0 && at < shown.size() &&
               (shown.at(at).isLetterOrNumber() || shown.at(at) == u'_');
    };
    qsizetype start = point->position;
    qsizetype end = point->position;
    while (inWord(start - 1))
        --start;
    while (inWord(end))
        ++end;
    _press.reset();
    _textRoom = roomId();
    _anchor = TextPoint{point->number, start};
    _head = TextPoint{point->number, end};
    viewport()->update();
    offerPrimarySelection();
}

// What is selected is what a middle click pastes elsewhere, where the desktop has such a thing.
void ContentPane::offerPrimarySelection() {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (const QString text = selectedText(); !text.isEmpty() && clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

bool ContentPane::onText(QPoint point) {
    for (const Placed &row : placeOnView()) {
        if (point.y() < row.top || point.y() >= row.top + row.height)
            continue;
        QPoint at;
        const EntryText *text = _painter.messageText(room()[row.index], viewport()->width(), at);
        const QList<QRectF> lines = text ? text->lineRects() : QList<QRectF>();
        return std::any_of(lines.begin(), lines.end(), [&](const QRectF &line) {
            return line.translated(at + QPoint(0, row.top)).toAlignedRect().contains(point);
        });
    }
    return false;
}

void ContentPane::tap(const ChatEntry &entry, EntryTarget target, const QString &link) {
    switch (target) {
    case EntryTarget::Nickname:
        _shared.input.setValue(copyToInput(QLatin1Char('@') + senderOf(entry) +
                                           QStringLiteral(", ") + _shared.input.text()));
        break;
    case EntryTarget::Link:
        openLink(link.isEmpty() ? std::get<TextMessage>(entry).text() : link);
        break;
    case EntryTarget::Media:
        Q_EMIT mediaRequested(entry);
        break;
    case EntryTarget::None:
        break;
    }
}

void ContentPane::openLink(const QString &link) {
    const QUrl url(link, QUrl::StrictMode);
    if (_launcher.canLaunch(url))
        _launcher.launch(url);
    else
        simpleSnackbar(_snackbars, QStringLiteral("Couldn't open ") + link,
                       QColor::fromRgba(unopenableLinkColor));
}

quint64 ContentPane::numberOf(size_t index) const {
    return _shared.pool.newestNumber(roomId()) - quint64(index);
}

const ChatEntry *ContentPane::entryNumbered(quint64 number) const {
    const quint64 newest = _shared.pool.newestNumber(roomId());
    if (number == 0 || number > newest || newest - number >= room().size())
        return nullptr;
    return &room()[size_t(newest - number)];
}

// Where a drag at `point` reaches: a place in the text of the entry under it, the start of the
// topmost entry above them all and the end of the newest below them.
std::optional<ContentPane::TextPoint> ContentPane::textPointAt(QPoint point) {
    const std::vector<Placed> placed = placeOnView();
    if (placed.empty())
        return std::nullopt;
    if (point.y() < placed.back().top)
        return TextPoint{numberOf(placed.back().index), 0};
    for (const Placed &row : placed) {
        if (point.y() < row.top || point.y() >= row.top + row.height)
            continue;
        QPoint at;
        const ChatEntry &entry = room()[row.index];
        if (const EntryText *text = _painter.messageText(entry, viewport()->width(), at))
            return TextPoint{numberOf(row.index),
                             text->positionAt(point - QPoint(0, row.top) - at)};
        return TextPoint{numberOf(row.index), point.y() - row.top < row.height / 2 ? 0 : 1};
    }
    const ChatEntry &newest = room()[placed.front().index];
    QPoint at;
    const EntryText *text = _painter.messageText(newest, viewport()->width(), at);
    return TextPoint{numberOf(placed.front().index), text ? text->shownText().size() : 1};
}

bool ContentPane::hasSelection() const {
    return _anchor && _head && *_anchor != *_head && _textRoom == roomId();
}

std::pair<qsizetype, qsizetype> ContentPane::selectedPart(quint64 number, qsizetype length) const {
    if (!hasSelection())
        return {0, 0};
    const auto [first, last] = std::minmax(*_anchor, *_head);
    if (number < first.number || number > last.number)
        return {0, 0};
    const qsizetype start = number == first.number ? std::min(first.position, length) : 0;
    const qsizetype end = number == last.number ? std::min(last.position, length) : length;
    return {start, std::max(start, end)};
}

QString ContentPane::selectedText() {
    sync();
    if (!hasSelection())
        return QString();
    const auto [first, last] = std::minmax(*_anchor, *_head);
    // The text of each entry with some of it selected, and who sent it.
    QList<std::pair<QString, QString>> parts;
    for (quint64 number = first.number; number <= last.number; ++number) {
        const ChatEntry *entry = entryNumbered(number);
        if (!entry)
            continue;
        QString part;
        if (const auto *message = std::get_if<TextMessage>(entry)) {
            const QString shown = EntryText::shown(message->text());
            const auto [start, end] = selectedPart(number, shown.size());
            part = plainLines(shown.mid(start, end - start));
        } else if (const auto [start, end] = selectedPart(number, 1); end > start) {
            part = textOf(*entry);
        }
        if (!part.isEmpty())
            parts.append({senderOf(*entry), part});
    }
    if (parts.size() == 1)
        return parts.first().second;
    QStringList lines;
    for (const auto &[sender, part] : parts)
        lines.append(sender.isEmpty() ? part : sender + QStringLiteral(": ") + part);
    return lines.join(QLatin1Char('\n'));
}

void ContentPane::paintMarks(QPainter &painter, size_t index, const QRect &row) {
    if (!hasSelection() && _findBar->isHidden())
        return;
    const quint64 number = numberOf(index);
    const ChatEntry &entry = room()[index];
    QPoint at;
    const EntryText *text = _painter.messageText(entry, row.width(), at);
    if (!text) {
        if (const auto [start, end] = selectedPart(number, 1); end > start) {
            QColor highlight = palette().color(QPalette::Highlight);
            highlight.setAlpha(wholeEntryHighlightAlpha);
            painter.fillRect(row, highlight);
        }
        return;
    }
    QList<QTextLayout::FormatRange> marks;
    if (!_findBar->isHidden() && _findRoom == roomId()) {
        const auto matches = std::equal_range(
            _matches.begin(), _matches.end(), FindMatch{number, 0, 0},
            [](const FindMatch &a, const FindMatch &b) { return a.number < b.number; });
        for (auto match = matches.first; match != matches.second; ++match) {
            const bool current = match - _matches.begin() == _currentMatch;
            QTextLayout::FormatRange mark{int(match->start), int(match->length), {}};
            mark.format.setBackground(
                QColor::fromRgba(current ? Palette::currentFindMatch : Palette::findMatch));
            mark.format.setForeground(QColor::fromRgba(Palette::plainText));
            marks.append(mark);
        }
    }
    if (const auto [start, end] = selectedPart(number, text->shownText().size()); end > start) {
        QTextLayout::FormatRange mark{int(start), int(end - start), {}};
        mark.format.setBackground(palette().color(QPalette::Highlight));
        mark.format.setForeground(palette().color(QPalette::HighlightedText));
        marks.append(mark);
    }
    if (!marks.isEmpty())
        text->drawMarks(painter, row.topLeft() + at, marks);
}

FindBar *ContentPane::findBar() const {
    return _findBar;
}

void ContentPane::openFind() {
    QWidget *focus = QApplication::focusWidget();
    if (!_findBar->isAncestorOf(focus))
        _focusBeforeFind = focus;
    // The pane may have been put in a layout since it was made.
    if (QWidget *parent = parentWidget(); parent && _findBar->parentWidget() != parent)
        _findBar->setParent(parent);
    placeFindBar();
    _findBar->start();
    find(true);
}

void ContentPane::closeFind() {
    _findBar->hide();
    _matches.clear();
    _currentMatch = -1;
    viewport()->update();
    if (_focusBeforeFind && _focusBeforeFind->isVisible())
        _focusBeforeFind->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

// Finds the field's text in the messages of the room on view, in any letter case. The match the
// search was on stays current while it lasts; otherwise the newest is.
void ContentPane::find(bool scroll) {
    sync();
    std::optional<FindMatch> was;
    if (_currentMatch >= 0 && _findRoom == roomId())
        was = _matches[size_t(_currentMatch)];
    _findRoom = roomId();
    _matches.clear();
    _currentMatch = -1;
    const QString needle = _findBar->text();
    if (!needle.isEmpty()) {
        const RoomEntries &entries = room();
        for (size_t index = entries.size(); index-- > 0;) {
            const auto *message = std::get_if<TextMessage>(&entries[index]);
            if (!message)
                continue;
            const QString shown = EntryText::shown(message->text());
            for (qsizetype at = shown.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
                 at = shown.indexOf(needle, at + needle.size(), Qt::CaseInsensitive))
                _matches.push_back({numberOf(index), at, needle.size()});
        }
    }
    _currentMatch = int(_matches.size()) - 1;
    if (was) {
        for (size_t i = 0; i < _matches.size(); ++i) {
            if (_matches[i].number == was->number && _matches[i].start == was->start)
                _currentMatch = int(i);
        }
    }
    showMatchCount();
    if (scroll && _currentMatch >= 0)
        showCurrentMatch();
    viewport()->update();
}

// `step` 1 goes to the next match back in time, -1 to the one after it; both go round.
void ContentPane::goToMatch(int step) {
    sync();
    if (_matches.empty() || _findRoom != roomId())
        return;
    const int count = int(_matches.size());
    _currentMatch = ((_currentMatch - step) % count + count) % count;
    showMatchCount();
    showCurrentMatch();
    viewport()->update();
}

// Brings the entry of the current match into view, clear of the bar that lies over the view.
void ContentPane::showCurrentMatch() {
    const int index =
        int(_shared.pool.newestNumber(roomId()) - _matches[size_t(_currentMatch)].number);
    scrollIntoView(index);
    const QRect row = entryRect(index);
    const int covered = _findBar->geometry().bottom() + 1 -
                        viewport()->mapTo(_findBar->parentWidget(), QPoint()).y();
    if (!row.isNull() && row.top() < covered) {
        // Further back in time, which moves the rows down; the oldest may stay under the bar.
        _offset = int(std::min<qint64>(qint64(_offset) + covered - row.top(), INT_MAX));
        updateScrollBar();
    }
}

void ContentPane::showMatchCount() {
    if (_findBar->text().isEmpty())
        _findBar->setCount(QString());
    else if (_matches.empty())
        _findBar->setCount(QStringLiteral("No matches"));
    else
        _findBar->setCount(QStringLiteral("%1 of %2")
                               .arg(int(_matches.size()) - _currentMatch)
                               .arg(_matches.size()));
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

// The menu of entry `index`, with what applies to it; `link` is the address the pointer is on,
// if any, which a message's other addresses give way to.
void ContentPane::openMenu(int index, QPoint at, const QString &link) {
    if (index < 0 || size_t(index) >= room().size())
        return;
    const ChatEntry &entry = room()[size_t(index)];
    const quint64 number = numberOf(size_t(index));
    const QString roomId = this->roomId();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(itemName(mirrored(index)));
    // An action finds its entry again when chosen: others may have come or gone meanwhile.
    const auto add = [&](const QString &text, auto action) {
        menu->addAction(text, this, [this, roomId, number, action] {
            sync();
            const ChatEntry *now = roomId == this->roomId() ? entryNumbered(number) : nullptr;
            if (!now)
                return;
            const ChatEntry copy = *now;
            action(copy);
        });
    };
    const auto copy = [](const QString &text) {
        return [text](const ChatEntry &) { QGuiApplication::clipboard()->setText(text); };
    };

    QString address = addressOf(entry);
    if (const auto *message = std::get_if<TextMessage>(&entry)) {
        if (!link.isEmpty()) {
            address = link;
        } else if (message->isHyperlink()) {
            address = message->text();
        } else {
            const QString shown = EntryText::shown(message->text());
            const QList<BareLink> links = bareLinks(shown);
            if (!links.isEmpty())
                address = shown.mid(links.first().start, links.first().length);
        }
        if (!address.isEmpty())
            add(QStringLiteral("Open link"),
                [this, address](const ChatEntry &) { openLink(address); });
    } else if (!std::holds_alternative<ServerNotice>(entry)) {
        add(openAction, [this](const ChatEntry &now) { tap(now, EntryTarget::Media); });
    }
    if (std::holds_alternative<TextMessage>(entry) || std::holds_alternative<ServerNotice>(entry)) {
        // The selection when it holds some of the entry, the entry's whole text otherwise.
        QString text = textOf(entry);
        const qsizetype length =
            std::holds_alternative<TextMessage>(entry) ? EntryText::shown(text).size() : 1;
        if (const auto [start, end] = selectedPart(number, length); end > start)
            text = selectedText();
        add(QStringLiteral("Copy text"), copy(text));
    }
    if (!address.isEmpty())
        add(QStringLiteral("Copy link address"), copy(address));
    if (!senderOf(entry).isEmpty())
        add(replyAction, [this](const ChatEntry &now) { tap(now, EntryTarget::Nickname); });
    menu->popup(at);
}

void ContentPane::keyPressEvent(QKeyEvent *event) {
    sync();
    if (event->matches(QKeySequence::Copy)) {
        // The mouse's selection, or else the whole entry the keyboard is on.
        QString text = selectedText();
        if (text.isEmpty() && selectedIndex() >= 0)
            text = textOf(room()[size_t(selectedIndex())]);
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
        event->accept();
        return;
    }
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
    case Qt::Key_Menu:
        if (event->key() == Qt::Key_F10 && event->modifiers() != Qt::ShiftModifier)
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
        QString link;
        for (const Placed &placed : placeOnView()) {
            if (at.y() >= placed.top && at.y() < placed.top + placed.height) {
                index = int(placed.index);
                link = _painter.linkAt(room()[placed.index], viewport()->width(),
                                       at - QPoint(0, placed.top));
            }
        }
        if (index >= 0)
            selectIndex(index);
        openMenu(index, event->globalPos(), link);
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
    return spokenText(room()[size_t(mirrored(row))]);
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
