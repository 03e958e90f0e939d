#pragma once

#include <QWidget>

namespace chatdesk {

class Userlist;
struct SharedState;

// The pane at the left of the chat: the signed-in user's picture and nickname, a rule, and the
// list of users present under it.
class UserlistContainer : public QWidget {
    Q_OBJECT
public:
    explicit UserlistContainer(SharedState &shared, QWidget *parent = nullptr);

    Userlist *list() const { return _list; }
    // Where the signed-in user's picture and nickname stand.
    QRect avatarRect() const;
    QRect nicknameRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont nicknameFont() const;

    Userlist *_list;
};

} // namespace chatdesk
