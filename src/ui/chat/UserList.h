#pragma once

#include "ui/lists/ItemViewItems.h"
#include "ui/widgets/LoadingRings.h"

#include <QListView>
#include <QPersistentModelIndex>

namespace chatdesk {

class ChatSession;
class ImageCache;
class SignedInUser;
class UserRowDelegate;
struct SharedState;

// The users present, one row each in the pool's order. A tap on another user's row asks the
// server for that user's profile; so does Enter or Space on the row the keyboard moved to with
// Up, Down, Page Up, Page Down, Home and End. The keyboard and the focus are Qt's item view's,
// over the pool's list model, which a screen reader reads as the other lists of the window.
class UserList : public QListView, public ItemViewItems {
    Q_OBJECT
    Q_INTERFACES(chatdesk::PaintedItems)
public:
    UserList(SharedState &shared, ImageCache &images, QWidget *parent = nullptr);

    // Where the row of the pool's user entry `index` lies, in viewport coordinates; the rule
    // under it is not part of it.
    QRect rowRect(int index) const;
    // The index of the row under `pos` (viewport coordinates), or -1.
    int rowAt(QPoint pos) const;
    // The row a press is on until it is let go, or -1.
    int pressedRow() const { return _pressed.isValid() ? _pressed.row() : -1; }

    QRect itemRect(int row) override { return rowRect(row); }
    QStringList itemActions(int row) override;
    void doItemAction(int row, const QString &action) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void openProfile(const QModelIndex &index);
    bool isOwnRow(const QModelIndex &index) const;

    ChatSession &_session;
    const SignedInUser &_user;
    UserRowDelegate *_rows;
    QPersistentModelIndex _pressed;
    LoadingRings _rings{[this] { viewport()->update(); }};
};

} // namespace chatdesk
