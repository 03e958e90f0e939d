#include "ui/content/ContentPane.h"

#include "core/AppConfig.h"
#include "core/CopyToInput.h"
#include "core/Diagnostics.h"
#include "core/SignedInUser.h"
#include "platform/UrlLauncher.h"
#include "session/SharedState.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/SnackbarHost.h"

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

    connect(&shared.pool, &MessagePool::changed, &_rebuildPass, &RebuildPass::request);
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
    viewport()->update();
}

// Brings the height cache in line with the room in focus, which keeps what was measured for the
// entries the room still holds.
void ContentPane::sync() {
    const QString roomId = SignedInUser::hasGreeting() ? SignedInUser::currentRoomId() : QString();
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
    painter.fillRect(viewport()->rect(), QColor::fromRgba(AppConfig::contentPageColor));
    const qreal phase = qreal(_clock.elapsed() % spinnerTurnMs) / spinnerTurnMs;
    bool loading = false;
    for (const Placed &placed : placeOnView()) {
        const QRect row(0, placed.top, viewport()->width(), placed.height);
        loading |= _painter.paint(painter, room()[placed.index], row, phase);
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
    case EntryTarget::Nickname: {
        const auto &message = std::get<TextMessage>(entry);
        _shared.input.setValue(copyToInput(QLatin1Char('@') + message.nickname() +
                                           QStringLiteral(", ") + _shared.input.text()));
        break;
    }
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

} // namespace chatdesk
