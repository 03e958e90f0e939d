#include "ui/chat/UserList.h"

#include "core/SignedInUser.h"
#include "session/SharedState.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/DrawnLine.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/PaintedListAccessible.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/TextDirection.h"

#include <QAccessibleActionInterface>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace chatdesk {

namespace {
constexpr int rowHeight = 72;
constexpr int ruleHeight = 16;
constexpr int pitch = rowHeight + ruleHeight;
constexpr int padding = 16;
constexpr int avatarSide = 45;
const QColor rowColor = QColor::fromRgba(Palette::userRow);
const QColor ruleColor = QColor::fromRgba(Palette::userRowRule);
const QColor titleColor = QColor::fromRgba(Palette::userNameText);
const QColor quoteColor = QColor::fromRgba(Palette::quoteText);
constexpr int spinnerFrameMs = 33;
constexpr int spinnerTurnMs = 1333;
constexpr int focusMarkWidth = 2;
} // namespace

UserList::UserList(SharedState &shared, ImageCache &images, QWidget *parent)
    : QAbstractScrollArea(parent), _messages(shared.pool), _socket(shared.socket),
      _avatars(images) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
    PaintedListAccessible::install(staticMetaObject);
    setAccessibleName(QStringLiteral("Users"));
    connect(&_messages, &MessagePool::usersChanged, &_rebuildPass, &RebuildPass::request);
    connect(&images, &ImageCache::resolved, viewport(), qOverload<>(&QWidget::update));
    // Turns the loading rings; runs only while a row on view waits for its picture.
    _spinner.setInterval(spinnerFrameMs);
    connect(&_spinner, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    _clock.start();
    updateScrollRange();
}

QRect UserList::rowRect(int index) const {
    if (index < 0 || index >= _messages.users().size())
        return {};
    return {0, index * pitch - verticalScrollBar()->value(), viewport()->width(), rowHeight};
}

int UserList::rowAt(QPoint pos) const {
    const int y = pos.y() + verticalScrollBar()->value();
    if (y < 0 || pos.x() < 0 || pos.x() >= viewport()->width() || y % pitch >= rowHeight)
        return -1;
    const int index = y / pitch;
    return index < _messages.users().size() ? index : -1;
}

void UserList::updateScrollRange() {
    const int count = static_cast<int>(_messages.users().size());
    const int contentHeight = count == 0 ? 0 : count * pitch - ruleHeight;
    const int visible = viewport()->height();
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - visible));
}

void UserList::paintEvent(QPaintEvent *event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, QColor::fromRgba(Palette::header));
    const QList<PresentUser> &users = _messages.users();
    const int offset = verticalScrollBar()->value();
    const int first = std::max(0, (area.top() + offset) / pitch);
    const qreal phase = qreal(_clock.elapsed() % spinnerTurnMs) / spinnerTurnMs;
    bool loading = false;
    for (int i = first; i < users.size(); ++i) {
        const QRect row(0, i * pitch - offset, viewport()->width(), rowHeight);
        if (row.top() > area.bottom())
            break;
        loading |= paintRow(painter, users.at(i), row, phase);
        if (i == _pressed)
            painter.fillRect(row, QColor::fromRgba(Palette::hoveredUserRow));
        if (hasFocus() && users.at(i).uid() == _cursorUid) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), focusMarkWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(row.adjusted(1, 1, -1, -1));
        }
        if (i + 1 < users.size())
            painter.fillRect(0, row.bottom() + 1 + ruleHeight / 2, row.width(), 1, ruleColor);
    }
    if (loading && !_spinner.isActive())
        _spinner.start();
    else if (!loading)
        _spinner.stop();
}

bool UserList::paintRow(QPainter &painter, const PresentUser &user, const QRect &row,
                        qreal spinPhase) {
    painter.fillRect(row, rowColor);
    const bool loading = _avatars.paintEntryAvatar(painter,
                                                   QRect(row.left() + padding,
                                                         row.top() + (rowHeight - avatarSide) / 2,
                                                         avatarSide, avatarSide),
                                                   user.avatar(), spinPhase);

    QFont mark = font();
    mark.setPixelSize(FontSize::userMark);
    const QString markText = user.isVip() ? QStringLiteral("💫") : QStringLiteral("🆕");
    const int markWidth = QFontMetrics(mark).horizontalAdvance(markText);
    const QRect markPlace(row.right() + 1 - padding - markWidth, row.top(), markWidth, rowHeight);
    painter.setFont(mark);
    painter.setPen(QColor::fromRgba(Palette::headerText));
    EmojiText::drawLine(painter, markPlace, Qt::AlignHCenter, markText, Qt::LeftToRight);

    QFont title = font();
    title.setPixelSize(FontSize::body);
    QFont quote = font();
    quote.setPixelSize(FontSize::small);
    quote.setItalic(true);
    const QFontMetrics titleMetrics(title);
    const QFontMetrics quoteMetrics(quote);
    const int textLeft = row.left() + padding + avatarSide + padding;
    const int textWidth = std::max(0, markPlace.left() - padding - textLeft);
    const int textTop = row.top() + (rowHeight - titleMetrics.height() - quoteMetrics.height()) / 2;

    // The name and the quote each start at their own leading edge.
    const QString nickname =
        titleMetrics.elidedText(drawnLine(user.nickname()), Qt::ElideRight, textWidth);
    painter.setFont(title);
    painter.setPen(titleColor);
    EmojiText::drawLine(painter, QRect(textLeft, textTop, textWidth, titleMetrics.height()),
                        Qt::AlignLeft, nickname, TextDirection::of(nickname));
    const QString quoted =
        quoteMetrics.elidedText(drawnLine(user.quote()), Qt::ElideRight, textWidth);
    painter.setFont(quote);
    painter.setPen(quoteColor);
    EmojiText::drawLine(
        painter, QRect(textLeft, textTop + titleMetrics.height(), textWidth, quoteMetrics.height()),
        Qt::AlignLeft, quoted, TextDirection::of(quoted));
    return loading;
}

void UserList::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    _pressed = rowAt(event->position().toPoint());
    _pressedUid = _pressed < 0 ? QString() : _messages.users().at(_pressed).uid();
    viewport()->update();
}

void UserList::mouseReleaseEvent(QMouseEvent *event) {
    if (_pressed < 0 || event->button() != Qt::LeftButton)
        return;
    const int index = std::exchange(_pressed, -1);
    const QString uid = std::exchange(_pressedUid, QString());
    viewport()->update();
    if (rowAt(event->position().toPoint()) == index)
        openProfile(uid);
}

void UserList::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void UserList::scrollContentsBy(int, int) {
    viewport()->update();
}

void UserList::moveCursor(int row) {
    const QList<PresentUser> &users = _messages.users();
    if (users.isEmpty())
        return;
    row = std::clamp(row, 0, int(users.size()) - 1);
    _cursorUid = users.at(row).uid();
    const QRect place = rowRect(row);
    QScrollBar *bar = verticalScrollBar();
    if (place.top() < 0)
        bar->setValue(bar->value() + place.top());
    else if (place.bottom() >= viewport()->height())
        bar->setValue(bar->value() + place.bottom() + 1 - viewport()->height());
    viewport()->update();
    PaintedListAccessible::currentChanged(this);
}

void UserList::keyPressEvent(QKeyEvent *event) {
    const int current = currentRow();
    const int page = std::max(1, viewport()->height() / pitch);
    switch (event->key()) {
    case Qt::Key_Up:
        moveCursor(current - 1);
        break;
    case Qt::Key_Down:
        moveCursor(current + 1);
        break;
    case Qt::Key_PageUp:
        moveCursor(current - page);
        break;
    case Qt::Key_PageDown:
        moveCursor(current + page);
        break;
    case Qt::Key_Home:
        moveCursor(0);
        break;
    case Qt::Key_End:
        moveCursor(int(_messages.users().size()) - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current >= 0)
            openProfile(_cursorUid);
        break;
    default:
        return QAbstractScrollArea::keyPressEvent(event);
    }
    event->accept();
}

void UserList::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    if (currentRow() < 0)
        moveCursor(0);
    else
        PaintedListAccessible::currentChanged(this);
    viewport()->update();
}

void UserList::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

int UserList::itemCount() {
    return int(_messages.users().size());
}

QString UserList::itemKey(int row) {
    return _messages.users().at(row).uid();
}

int UserList::rowOfKey(const QString &key) {
    const QList<PresentUser> &users = _messages.users();
    for (int row = 0; row < users.size(); ++row) {
        if (users.at(row).uid() == key)
            return row;
    }
    return -1;
}

QString UserList::itemName(int row) {
    return _messages.users().at(row).nickname();
}

QString UserList::itemDescription(int row) {
    const PresentUser &user = _messages.users().at(row);
    QString description = user.isVip() ? QStringLiteral("VIP, online") : QStringLiteral("online");
    if (!user.quote().isEmpty())
        description += QStringLiteral(": ") + user.quote();
    return description;
}

QStringList UserList::itemActions(int row) {
    if (SignedInUser::hasGreeting() && _messages.users().at(row).uid() == SignedInUser::uid())
        return {};
    return {QAccessibleActionInterface::pressAction()};
}

void UserList::doItemAction(int row, const QString &) {
    _cursorUid = _messages.users().at(row).uid();
    openProfile(_cursorUid);
}

void UserList::openProfile(const QString &uid) {
    if (!SignedInUser::hasGreeting() || uid == SignedInUser::uid())
        return;
    _socket.requestProfile(uid);
}

} // namespace chatdesk
