#pragma once

#include "ui/widgets/AvatarPainter.h"
#include "ui/widgets/LoadingRings.h"

#include <QWidget>

namespace chatdesk {

class ImageCache;
class SignedInUser;
class UserList;
class WritingPreferences;
struct SharedState;

// The pane at the left of the chat: the signed-in user's picture and nickname, a rule, and the
// list of users present under it. The nickname and the rows grow with the chat's text size.
class UserListPane : public QWidget {
    Q_OBJECT
public:
    UserListPane(SharedState &shared, ImageCache &images, QWidget *parent = nullptr);

    UserList *list() const { return _list; }
    // Where the signed-in user's picture and nickname stand.
    QRect avatarRect() const;
    QRect nicknameRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont nicknameFont() const;
    // The picture, the nickname and the rule under them: all of the pane above the list.
    QRect headerRect() const;

    const SignedInUser &_user;
    const WritingPreferences &_writing;
    AvatarPainter _avatar;
    // Only the picture's place turns: repainting the whole pane would repaint the list in it.
    LoadingRings _rings{[this] { update(avatarRect()); }};
    UserList *_list;
};

} // namespace chatdesk
