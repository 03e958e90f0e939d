#pragma once

#include <QAbstractScrollArea>

namespace chatdesk {

class AppSocket;
class Messages;
class Usernode;
struct SharedState;

// The users present, one row each in the pool's order, painted as they scroll into view. A tap on
// another user's row asks the server for that user's profile.
class Userlist : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit Userlist(SharedState &shared, QWidget *parent = nullptr);

    // Where the row of the pool's user entry `index` lies, in viewport coordinates.
    QRect rowRect(int index) const;
    // The index of the row under `pos` (viewport coordinates), or -1.
    int rowAt(QPoint pos) const;

    // A user's picture, cut to a circle, in `place`.
    static void paintAvatar(QPainter &painter, const QRect &place, const QString &url);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollRange();
    void paintRow(QPainter &painter, const Usernode &user, const QRect &row) const;
    void openProfile(const QString &uid);

    Messages &_messages;
    AppSocket &_socket;
    int _pressed = -1;
    QString _pressedUid;
};

} // namespace chatdesk
