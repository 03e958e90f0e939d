#include "ui/chat/RoomTabs.h"

#include "core/AppConfig.h"
#include "core/SignedInUser.h"
#include "session/SharedState.h"
#include "ui/widgets/DrawnLine.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

namespace chatdesk {

namespace {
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
const QColor focusedFace(0xFF315D80);
const QColor idleFace(0, 0, 0, 66);
const QColor idleLabel(255, 255, 255, 77);
const QColor badgeColor(0xFFEF5350);

QString roomInFocus() {
    return SignedInUser::hasGreeting() ? SignedInUser::currentRoomId() : QString();
}
} // namespace

RoomTabs::RoomTabs(SharedState &shared, QWidget *parent)
    : QAbstractScrollArea(parent), _pool(shared.pool), _roomTabsTick(shared.roomTabsTick) {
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

    _labelFont = font();
    _labelFont.setPixelSize(AppConfig::fontSize);
    _labelFont.setWeight(QFont::Bold);
    _badgeFont = font();
    _badgeFont.setPixelSize(AppConfig::smallFontSize);

    _holdTimer.setSingleShot(true);
    connect(&_holdTimer, &QTimer::timeout, this, [this] {
        const QString roomId = _pressedRoomId;
        cancelPress();
        if (findTab(-1, roomId))
            closeTab(roomId);
    });

    connect(&_pool, &MessagePool::changed, &_rebuildPass, &RebuildPass::request);
    connect(&_roomTabsTick, &RoomTabsTick::changed, viewport(), qOverload<>(&QWidget::update));
    updateScrollRange();
}

QSize RoomTabs::sizeHint() const {
    return {360, stripHeight};
}

QList<QRect> RoomTabs::faces() const {
    const QFontMetrics metrics(_labelFont);
    QList<QRect> faces;
    int x = gap;
    for (const RoomTab &tab : _pool.tabs()) {
        const int width =
            std::clamp(metrics.horizontalAdvance(drawnLine(tab.roomName())) + 2 * facePadding,
                       faceMinWidth, faceMaxWidth);
        faces.append(QRect(x, faceTop, width, faceHeight));
        x += width + gap;
    }
    return faces;
}

QRect RoomTabs::tabRect(int index) const {
    const QList<QRect> all = faces();
    if (index < 0 || index >= all.size())
        return {};
    return all.at(index).translated(-horizontalScrollBar()->value(), 0);
}

QRect RoomTabs::badgeRect(int index) const {
    const QRect face = tabRect(index);
    return face.isNull() ? QRect() : badgeOn(_pool.tabs().at(index), face);
}

QRect RoomTabs::badgeOn(const RoomTab &tab, const QRect &face) const {
    if (tab.id() == SignedInUser::defaultRoomId())
        return {};
    const QFontMetrics metrics(_badgeFont);
    const int width =
        std::max(badgeMin, metrics.horizontalAdvance(QString::number(tab.unreadCount())) + 8);
    const int height = std::max(badgeMin, metrics.height());
    return {face.right() + 1 - 2 - width, face.top() + 1, width, height};
}

int RoomTabs::tabAt(QPoint pos) const {
    const QList<QRect> all = faces();
    const QPoint content = pos + QPoint(horizontalScrollBar()->value(), 0);
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).contains(content))
            return i;
    }
    return -1;
}

void RoomTabs::updateScrollRange() {
    const QList<QRect> all = faces();
    const int contentWidth = all.isEmpty() ? 0 : all.last().right() + 1 + gap;
    const int visible = viewport()->width();
    horizontalScrollBar()->setPageStep(visible);
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - visible));
}

void RoomTabs::ensureVisible(int index) {
    // The range must count a tab added in this pass of the event loop.
    _rebuildPass.runPending();
    const QRect face = faces().value(index);
    QScrollBar *bar = horizontalScrollBar();
    if (face.left() - gap < bar->value())
        bar->setValue(face.left() - gap);
    else if (face.right() + 1 + gap > bar->value() + viewport()->width())
        bar->setValue(face.right() + 1 + gap - viewport()->width());
}

void RoomTabs::paintEvent(QPaintEvent *event) {
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const int bottom = std::min(stripHeight, viewport()->height());
    painter.fillRect(0, 0, viewport()->width(), bottom, QColor(AppConfig::headerColor));
    painter.fillRect(0, bottom - 1, viewport()->width(), 1, Qt::black);

    const QString focus = roomInFocus();
    const QList<RoomTab> &tabs = _pool.tabs();
    const QList<QRect> all = faces();
    for (int i = 0; i < tabs.size(); ++i) {
        const QRect face = all.at(i).translated(-horizontalScrollBar()->value(), 0);
        if (!face.intersects(event->rect()))
            continue;
        const RoomTab &tab = tabs.at(i);
        const bool focused = tab.id() == focus;
        painter.fillRect(face, focused ? focusedFace : idleFace);
        if (i == _pressed)
            painter.fillRect(face, QColor(255, 255, 255, 30));
        painter.setFont(_labelFont);
        painter.setPen(focused ? QColor(Qt::white) : idleLabel);
        painter.drawText(face, Qt::AlignCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(drawnLine(tab.roomName()), Qt::ElideRight,
                                                          face.width() - 2 * facePadding));

        const QRect badge = badgeOn(tab, face);
        if (badge.isNull())
            continue;
        const qreal radius = std::min(badgeRadius, badge.height() / 2.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(badgeColor);
        painter.drawRoundedRect(badge, radius, radius);
        painter.setFont(_badgeFont);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine,
                         QString::number(tab.unreadCount()));
    }
}

void RoomTabs::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int index = tabAt(event->position().toPoint());
    if (index < 0)
        return;
    _pressed = index;
    _pressedRoomId = _pool.tabs().at(index).id();
    _pressPos = event->position().toPoint();
    _holdTimer.start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    viewport()->update();
}

void RoomTabs::mouseMoveEvent(QMouseEvent *event) {
    // Moving away turns the press into nothing: neither a tap nor a close.
    if (_pressed >= 0 && (event->position().toPoint() - _pressPos).manhattanLength() >
                             QGuiApplication::styleHints()->startDragDistance())
        cancelPress();
}

void RoomTabs::mouseReleaseEvent(QMouseEvent *event) {
    if (_pressed < 0 || event->button() != Qt::LeftButton)
        return;
    const int index = _pressed;
    const QString roomId = _pressedRoomId;
    cancelPress();
    if (tabAt(event->position().toPoint()) == index)
        focusRoom(_pool, _roomTabsTick, roomId);
}

void RoomTabs::wheelEvent(QWheelEvent *event) {
    // The row only scrolls sideways, so an ordinary wheel turn scrolls it too.
    QCoreApplication::sendEvent(horizontalScrollBar(), event);
}

void RoomTabs::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void RoomTabs::scrollContentsBy(int, int) {
    viewport()->update();
}

void RoomTabs::cancelPress() {
    _holdTimer.stop();
    _pressed = -1;
    _pressedRoomId.clear();
    viewport()->update();
}

// The tab record pressed, looked up again because rooms may have come or gone meanwhile.
RoomTab *RoomTabs::findTab(int index, const QString &roomId) const {
    QList<RoomTab> &tabs = _pool.tabs();
    if (index >= 0 && index < tabs.size() && tabs[index].id() == roomId)
        return &tabs[index];
    for (RoomTab &tab : tabs) {
        if (tab.id() == roomId)
            return &tab;
    }
    return nullptr;
}

void RoomTabs::focusRoom(MessagePool &pool, RoomTabsTick &roomTabsTick, const QString &roomId) {
    if (roomId == roomInFocus())
        return;
    const auto tabOf = [&]() -> RoomTab * {
        for (RoomTab &tab : pool.tabs()) {
            if (tab.id() == roomId)
                return &tab;
        }
        return nullptr;
    };
    const RoomTab *tab = tabOf();
    if (!tab)
        return;
    pool.changeRoom(roomId, tab->roomName());
    // Looked up again: the pool's listeners ran in between.
    if (RoomTab *seen = tabOf())
        seen->resetUnread();
    roomTabsTick.moveFocus();
}

void RoomTabs::focusRoom(SharedState &shared, const QString &roomId) {
    focusRoom(shared.pool, shared.roomTabsTick, roomId);
}

void RoomTabs::focusAlong(int steps) {
    const QList<RoomTab> &tabs = _pool.tabs();
    const QString focus = roomInFocus();
    const auto at = std::find_if(tabs.cbegin(), tabs.cend(),
                                 [&](const RoomTab &tab) { return tab.id() == focus; });
    if (tabs.isEmpty() || at == tabs.cend())
        return;
    const auto count = tabs.size();
    const auto index = ((at - tabs.cbegin() + steps) % count + count) % count;
    focusTab(static_cast<int>(index));
}

void RoomTabs::focusTab(int index) {
    if (index < 0 || index >= _pool.tabs().size())
        return;
    focusRoom(_pool, _roomTabsTick, _pool.tabs().at(index).id());
    ensureVisible(index);
}

void RoomTabs::closeTab(const QString &roomId) {
    _pool.changeToDefaultRoom();
    _pool.removeRoom(roomId);
    _roomTabsTick.moveFocus();
}

} // namespace chatdesk
