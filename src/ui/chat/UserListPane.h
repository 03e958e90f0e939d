#pragma once

#include "AvatarPainter.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace chatdesk {

class ImageCache;
class Userlist;
struct SharedState;

// The pane at the left of the chat: the signed-in user's picture and nickname, a rule, and the
// list of users present under it.
class UserlistContainer : public QWidget {
    Q_OBJECT
public:
    UserlistContainer(SharedState &shared, ImageCache &images, QWidget *parent = nullptr);

    Userlist *list() const { return _list; }
    // Where the signed-in user's picture and nickname stand.
    QRect avatarRect() const;
    QRect nicknameRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont nicknameFont() const;

    AvatarPainter _avatar;
    QTimer _spinner;
    QElapsedTimer _clock;
    Userlist *_list;
};

} // namespace chatdesk
