#pragma once

#include "ui/lists/PaintedList.h"
#include "ui/lists/PaintedListAccessible.h"
#include "ui/widgets/RebuildPass.h"

#include <QStringList>

namespace chatdesk {

class MessagePool;
class RoomTab;
class SignedInUser;
struct SharedState;

// The row of room tabs under the app bar: one tab per tab record of the pool, in the pool's
// order, scrolling sideways when they do not fit. A tap puts a room in focus; a long press closes
// the room and goes back to the default room. From the keyboard, Left and Right move along the
// row, Enter or Space put the room in focus, and Delete or Ctrl+W close it as a long press does.
class RoomTabs : public PaintedList {
    Q_OBJECT
public:
    explicit RoomTabs(SharedState &shared, QWidget *parent = nullptr);

    // Where the tab of the pool's tab record `index` lies, in viewport coordinates.
    QRect tabRect(int index) const;
    // Where that tab's unread badge lies; empty for the default room's tab, which has none.
    QRect badgeRect(int index) const;
    // The index of the tab under `pos` (viewport coordinates), or -1.
    int tabAt(QPoint pos) const;

    QSize sizeHint() const override;

    // The room of the tab `steps` along the row from the one in focus, round past either end.
    void focusAlong(int steps);
    // The room of the tab `index` along the row (from 0); nothing past the last tab.
    void focusTab(int index);

    int itemCount() override;
    QString itemKey(int row) override;
    int rowOfKey(const QString &key) override;
    QString itemName(int row) override;
    QString itemDescription(int row) override;
    QRect itemRect(int row) override { return tabRect(row); }
    bool isItemSelected(int row) override;
    QStringList itemActions(int row) override;
    void doItemAction(int row, const QString &action) override;

protected:
    // The keyboard is on the tab in focus until it moves, and comes back to it.
    int restingRow() override;
    int arrivalRow() override { return restingRow(); }
    void scrollToRow(int row) override { ensureVisible(row); }
    int rowAt(QPoint pos) override { return tabAt(pos); }
    // Closes the room, as Delete does.
    void longPressRow(int row) override;

    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Tab faces in content coordinates (before scrolling), one per record of the pool.
    QList<QRect> faces() const;
    QRect badgeOn(const RoomTab &tab, const QRect &face) const;
    void updateScrollRange();
    void ensureVisible(int index);
    void closeTab(const QString &roomId);

    MessagePool &_pool;
    SignedInUser &_user;
    QFont _labelFont;
    QFont _badgeFont;
    // The strip as its last build laid it out: each tab's room and name, then the room in
    // focus. Unread counts are not in it: they repaint alone.
    QStringList layoutKey() const;
    QString label(const RoomTab &tab) const;
    // Said of a room kept to read after the server took the user out of it.
    static inline const QString _closedNote = QStringLiteral("closed");
    QStringList _builtFor;
    // The rooms whose counts changed in this pass of the event loop. A flood into a room out of
    // focus raises its count with every message: the tab repaints once per pass, and alone.
    QStringList _recounted;
    RebuildPass _badgePass{[this] { repaintRecounted(); }};
    void repaintRecounted();
    RebuildPass _rebuildPass{[this] {
        QStringList key = layoutKey();
        if (key == _builtFor)
            return;
        _builtFor = std::move(key);
        updateScrollRange();
        PaintedListAccessible::rowsChanged(this);
        viewport()->update();
    }};
};

} // namespace chatdesk
