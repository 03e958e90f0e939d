#pragma once

#include "ui/widgets/AvatarPainter.h"
#include "ui/widgets/PaintedItems.h"
#include "ui/widgets/PaintedListAccessible.h"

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
// another user's row asks the server for that user's profile; so does Enter or Space on the row
// the keyboard moved to with Up, Down, Home and End.
class UserList : public QAbstractScrollArea, public PaintedItems {
    Q_OBJECT
    Q_INTERFACES(chatdesk::PaintedItems)
public:
    UserList(SharedState &shared, ImageCache &images, QWidget *parent = nullptr);

    // Where the row of the pool's user entry `index` lies, in viewport coordinates.
    QRect rowRect(int index) const;
    // The index of the row under `pos` (viewport coordinates), or -1.
    int rowAt(QPoint pos) const;

    QAccessible::Role listRole() override { return QAccessible::List; }
    QAccessible::Role itemRole() override { return QAccessible::ListItem; }
    int itemCount() override;
    QString itemKey(int row) override;
    int rowOfKey(const QString &key) override;
    QString itemName(int row) override;
    QString itemDescription(int row) override;
    QRect itemRect(int row) override { return rowRect(row); }
    int currentRow() override { return rowOfKey(_cursorUid); }
    QStringList itemActions(int row) override;
    void doItemAction(int row, const QString &action) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateScrollRange();
    // Returns whether the row's avatar is still loading.
    bool paintRow(QPainter &painter, const PresentUser &user, const QRect &row, qreal spinPhase);
    void openProfile(const QString &uid);
    void moveCursor(int row);

    MessagePool &_messages;
    ChatSession &_socket;
    AvatarPainter _avatars;
    QTimer _spinner;
    QElapsedTimer _clock;
    int _pressed = -1;
    QString _pressedUid;
    // The user the keyboard is on.
    QString _cursorUid;
    RebuildPass _rebuildPass{[this] {
        updateScrollRange();
        PaintedListAccessible::rowsChanged(this);
        viewport()->update();
    }};
};

} // namespace chatdesk
