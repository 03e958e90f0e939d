#pragma once

#include "ui/widgets/AvatarPainter.h"

#include "ui/widgets/RebuildPass.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTimer>

namespace chatdesk {

class ChatSession;
class ImageCache;
class MessagePool;
class PresentUser;
struct SharedState;

// The users present, one row each in the pool's order, painted as they scroll into view. A tap on
// another user's row asks the server for that user's profile.
class UserList : public QAbstractScrollArea {
    Q_OBJECT
public:
    UserList(SharedState &shared, ImageCache &images, QWidget *parent = nullptr);

    // Where the row of the pool's user entry `index` lies, in viewport coordinates.
    QRect rowRect(int index) const;
    // The index of the row under `pos` (viewport coordinates), or -1.
    int rowAt(QPoint pos) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollRange();
    // Returns whether the row's avatar is still loading.
    bool paintRow(QPainter &painter, const PresentUser &user, const QRect &row, qreal spinPhase);
    void openProfile(const QString &uid);

    MessagePool &_messages;
    ChatSession &_socket;
    AvatarPainter _avatars;
    QTimer _spinner;
    QElapsedTimer _clock;
    int _pressed = -1;
    QString _pressedUid;
    RebuildPass _rebuildPass{[this] {
        updateScrollRange();
        viewport()->update();
    }};
};

} // namespace chatdesk
