/*
 * Paints the signed-in user's header itself and leaves the space under it to a child list. The
 * header's height follows from the nickname's font: nicknameFont() sizes nicknameRect(), which
 * sizes headerRect(), which becomes the layout's top margin. Before the greeting has come, only
 * the background and the rule are painted.
 */
#include "ui/chat/UserListPane.h"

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
} // namespace

UserListPane::UserListPane(SharedState &shared, ImageCache &images, QWidget *parent)
    : QWidget(parent), _user(shared.user), _writing(shared.writing), _avatar(images),
      _list(new UserList(shared, images, this)) {
    auto *layout = new QVBoxLayout(this);
    // The margin keeps the list off the header. With a nickname 20 high it is 30 + 45 + 20 + 16 =
    // 111.
    layout->setContentsMargins(0, headerRect().height(), 0, 0);
    layout->addWidget(_list);
    // Its own paint covers it all: what lies behind need not be drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&_user, &SignedInUser::changed, this, [this] { update(headerRect()); });
    connect(&images, &ImageCache::resolved, this, [this] { update(avatarRect()); });
    connect(&_writing, &WritingPreferences::changed, this, [this, layout] {
        // A new text size changes the header's height, so the margin is set again; otherwise a
        // larger nickname would push the rule under the list.
        layout->setContentsMargins(0, headerRect().height(), 0, 0);
        update(headerRect());
    });
}

QSize UserListPane::sizeHint() const {
    return {300, 690};
}

QFont UserListPane::nicknameFont() const {
    QFont nickname = font();
    nickname.setPixelSize(FontSize::scaled(FontSize::body, _writing.textScale()));
    return nickname;
}

QRect UserListPane::avatarRect() const {
    return {(width() - avatarSide) / 2, topSpace, avatarSide, avatarSide};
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
    if (_user.hasGreeting()) {
        loading = _avatar.paintEntryAvatar(painter, avatarRect(), _user.avatar(), _rings.phase());
        const QRect nickname = nicknameRect();
        painter.setFont(nicknameFont());
        painter.setPen(QColor::fromRgba(Palette::headerSecondaryText));
        const QString name =
            painter.fontMetrics().elidedText(_user.nickname(), Qt::ElideRight, nickname.width());
        EmojiText::drawLine(painter, nickname, Qt::AlignHCenter, name, TextDirection::of(name));
    }
    // Halfway down the band under the nickname: with a nickname 20 high, at 95 + 8 = 103.
    painter.fillRect(0, nicknameRect().bottom() + 1 + ruleBand / 2, width(), 1,
                     QColor::fromRgba(Palette::userPaneRule));
    // The rings are told only of a paint in which paintEntryAvatar() returned true.
    if (loading)
        _rings.drawn();
}

} // namespace chatdesk
