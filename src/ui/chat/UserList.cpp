#include "ui/chat/UserList.h"

#include "core/AppConfig.h"
#include "core/SignedInUser.h"
#include "session/SharedState.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/DrawnLine.h"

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
const QColor rowColor(0xFF315D80);
const QColor ruleColor(0, 0, 0, 31);
const QColor titleColor(255, 255, 255, 153);
const QColor quoteColor(0xFF03A9F4);
constexpr int spinnerFrameMs = 33;
constexpr int spinnerTurnMs = 1333;
} // namespace

UserList::UserList(SharedState &shared, ImageCache &images, QWidget *parent)
    : QAbstractScrollArea(parent), _messages(shared.pool), _socket(shared.socket),
      _avatars(images) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
    connect(&_messages, &MessagePool::changed, &_rebuildPass, &RebuildPass::request);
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
    painter.fillRect(area, QColor(AppConfig::headerColor));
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
            painter.fillRect(row, QColor(255, 255, 255, 20));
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
    mark.setPixelSize(25);
    const QString markText = user.isVip() ? QStringLiteral("💫") : QStringLiteral("🆕");
    const int markWidth = QFontMetrics(mark).horizontalAdvance(markText);
    const QRect markPlace(row.right() + 1 - padding - markWidth, row.top(), markWidth, rowHeight);
    painter.setFont(mark);
    painter.setPen(Qt::white);
    painter.drawText(markPlace, Qt::AlignCenter | Qt::TextSingleLine, markText);

    QFont title = font();
    title.setPixelSize(AppConfig::fontSize);
    QFont quote = font();
    quote.setPixelSize(AppConfig::smallFontSize);
    quote.setItalic(true);
    const QFontMetrics titleMetrics(title);
    const QFontMetrics quoteMetrics(quote);
    const int textLeft = row.left() + padding + avatarSide + padding;
    const int textWidth = std::max(0, markPlace.left() - padding - textLeft);
    const int textTop = row.top() + (rowHeight - titleMetrics.height() - quoteMetrics.height()) / 2;

    painter.setFont(title);
    painter.setPen(titleColor);
    painter.drawText(
        QRect(textLeft, textTop, textWidth, titleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        titleMetrics.elidedText(drawnLine(user.nickname()), Qt::ElideRight, textWidth));
    painter.setFont(quote);
    painter.setPen(quoteColor);
    painter.drawText(
        QRect(textLeft, textTop + titleMetrics.height(), textWidth, quoteMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        quoteMetrics.elidedText(drawnLine(user.quote()), Qt::ElideRight, textWidth));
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

void UserList::openProfile(const QString &uid) {
    if (!SignedInUser::hasGreeting() || uid == SignedInUser::uid())
        return;
    _socket.requestProfile(uid);
}

} // namespace chatdesk
