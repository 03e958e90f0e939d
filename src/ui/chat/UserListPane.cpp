#include "ui/chat/UserListPane.h"

#include "core/SignedInUser.h"
#include "session/SharedState.h"
#include "ui/chat/UserList.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/TextDirection.h"

#include <QBoxLayout>
#include <QPainter>

namespace chatdesk {

namespace {
constexpr int topSpace = 30;
constexpr int avatarSide = 45;
constexpr int ruleBand = 16;
constexpr int spinnerFrameMs = 33;
constexpr int spinnerTurnMs = 1333;
const QColor nicknameColor = QColor::fromRgba(Palette::headerSecondaryText);
const QColor ruleColor = QColor::fromRgba(Palette::userPaneRule);
} // namespace

UserListPane::UserListPane(SharedState &shared, ImageCache &images, QWidget *parent)
    : QWidget(parent), _avatar(images), _list(new UserList(shared, images, this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, headerRect().height(), 0, 0);
    layout->addWidget(_list);
    // Its own paint covers it all: what lies behind need not be drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The header shows the user record, which is filled together with the pool; most changes
    // of the pool (messages above all) leave it as it was.
    _shownUser = signedInUser();
    connect(&shared.pool, &MessagePool::changed, this, [this] {
        ShownUser shown = signedInUser();
        if (shown == _shownUser)
            return;
        _shownUser = std::move(shown);
        update(headerRect());
    });
    // Only the picture's place: repainting the whole pane would repaint the list in it too.
    const auto repaintAvatar = [this] { update(avatarRect()); };
    connect(&images, &ImageCache::resolved, this, repaintAvatar);
    // Turns the loading ring while the user's own picture is on its way.
    _spinner.setInterval(spinnerFrameMs);
    connect(&_spinner, &QTimer::timeout, this, repaintAvatar);
    _clock.start();
}

QSize UserListPane::sizeHint() const {
    return {300, 690};
}

QFont UserListPane::nicknameFont() const {
    QFont nickname = font();
    nickname.setPixelSize(FontSize::body);
    return nickname;
}

QRect UserListPane::avatarRect() const {
    return {(width() - avatarSide) / 2, topSpace, avatarSide, avatarSide};
}

UserListPane::ShownUser UserListPane::signedInUser() {
    // The record has no nickname or picture before the greeting.
    if (!SignedInUser::hasGreeting())
        return {};
    return {true, SignedInUser::nickname(), SignedInUser::avatar()};
}

QRect UserListPane::headerRect() const {
    return {0, 0, width(), nicknameRect().bottom() + 1 + ruleBand};
}

QRect UserListPane::nicknameRect() const {
    return {0, topSpace + avatarSide, width(), QFontMetrics(nicknameFont()).height()};
}

void UserListPane::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(Palette::header));
    bool loading = false;
    if (SignedInUser::hasGreeting()) {
        const qreal phase = qreal(_clock.elapsed() % spinnerTurnMs) / spinnerTurnMs;
        loading = _avatar.paintEntryAvatar(painter, avatarRect(), SignedInUser::avatar(), phase);
        const QRect nickname = nicknameRect();
        painter.setFont(nicknameFont());
        painter.setPen(nicknameColor);
        const QString name = painter.fontMetrics().elidedText(SignedInUser::nickname(),
                                                              Qt::ElideRight, nickname.width());
        EmojiText::drawLine(painter, nickname, Qt::AlignHCenter, name, TextDirection::of(name));
    }
    painter.fillRect(0, nicknameRect().bottom() + 1 + ruleBand / 2, width(), 1, ruleColor);
    if (loading && !_spinner.isActive())
        _spinner.start();
    else if (!loading)
        _spinner.stop();
}

} // namespace chatdesk
