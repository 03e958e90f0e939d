#include "UserlistContainer.h"

#include "ImageCache.h"
#include "Setup.h"
#include "SharedState.h"
#include "User.h"
#include "Userlist.h"

#include <QBoxLayout>
#include <QPainter>

namespace chatdesk {

namespace {
constexpr int topSpace = 30;
constexpr int avatarSide = 45;
constexpr int ruleBand = 16;
constexpr int spinnerFrameMs = 33;
constexpr int spinnerTurnMs = 1333;
const QColor nicknameColour(255, 255, 255, 153);
const QColor ruleColour(255, 255, 255, 61);
} // namespace

UserlistContainer::UserlistContainer(SharedState &shared, ImageCache &images, QWidget *parent)
    : QWidget(parent), _avatar(images), _list(new Userlist(shared, images, this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, nicknameRect().bottom() + 1 + ruleBand, 0, 0);
    layout->addWidget(_list);
    // The header shows the user record, which is filled together with the pool.
    connect(&shared.messages, &Messages::changed, this, qOverload<>(&QWidget::update));
    // Only the picture's place: repainting the whole pane would repaint the list in it too.
    const auto repaintAvatar = [this] { update(avatarRect()); };
    connect(&images, &ImageCache::resolved, this, repaintAvatar);
    // Turns the loading ring while the user's own picture is on its way.
    _spinner.setInterval(spinnerFrameMs);
    connect(&_spinner, &QTimer::timeout, this, repaintAvatar);
    _clock.start();
}

QSize UserlistContainer::sizeHint() const {
    return {300, 690};
}

QFont UserlistContainer::nicknameFont() const {
    QFont nickname = font();
    nickname.setPixelSize(Setup::fontsize);
    return nickname;
}

QRect UserlistContainer::avatarRect() const {
    return {(width() - avatarSide) / 2, topSpace, avatarSide, avatarSide};
}

QRect UserlistContainer::nicknameRect() const {
    return {0, topSpace + avatarSide, width(), QFontMetrics(nicknameFont()).height()};
}

void UserlistContainer::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(Setup::headermaincolor));
    bool loading = false;
    if (User::hasGreeting()) {
        const qreal phase = qreal(_clock.elapsed() % spinnerTurnMs) / spinnerTurnMs;
        loading = _avatar.paintEntryAvatar(painter, avatarRect(), User::getavatar(), phase);
        const QRect nickname = nicknameRect();
        painter.setFont(nicknameFont());
        painter.setPen(nicknameColour);
        painter.drawText(
            nickname, Qt::AlignCenter | Qt::TextSingleLine,
            painter.fontMetrics().elidedText(User::nickname(), Qt::ElideRight, nickname.width()));
    }
    painter.fillRect(0, nicknameRect().bottom() + 1 + ruleBand / 2, width(), 1, ruleColour);
    if (loading && !_spinner.isActive())
        _spinner.start();
    else if (!loading)
        _spinner.stop();
}

} // namespace chatdesk
