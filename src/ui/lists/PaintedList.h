#pragma once

#include "ui/lists/PaintedItems.h"

#include <QAbstractScrollArea>
#include <QString>
#include <QTimer>

class QPainter;

namespace chatdesk {

// A list that paints its rows itself (no widget per row): the row the keyboard is on and its
// moves, what the focus does, the keyboard's mark, and what a screen reader is told of the list
// as a whole. What the rows show and what they do are the subclass's.
//
// The keyboard's row is held by its key, so that it stays on its row while others come and go.
// Along the list (Up and Down, or Left and Right for a row of tabs) the keyboard moves one row,
// Page Up and Page Down a page, Home and End to either end; Enter and Space do what the row's
// press does. A tap on a row does the same; a long press does the row's long press, and moving
// away between press and release does neither.
class PaintedList : public QAbstractScrollArea, public PaintedItems {
    Q_OBJECT
    Q_INTERFACES(chatdesk::PaintedItems)
public:
    PaintedList(Qt::Orientation orientation, QAccessible::Role listRole, QAccessible::Role itemRole,
                QWidget *parent = nullptr);

    QAccessible::Role listRole() override { return _listRole; }
    QAccessible::Role itemRole() override { return _itemRole; }
    // The row the keyboard moved to while it lasts, or else restingRow().
    int currentRow() override;
    // Puts the keyboard on `row`, within the rows there are, and unless told not to scrolls it
    // into view. A screen reader hears of it.
    void setCurrentRow(int row, bool scroll = true);

protected:
    // The keyboard's row before it moves, or when the row it moved to is gone; -1 for none.
    virtual int restingRow() { return -1; }
    // Where the keyboard lands when it comes to the list: by default on the row it was on, or
    // on the last when it was on none. -1 leaves it where it is.
    virtual int arrivalRow();
    virtual void scrollToRow(int row) = 0;
    // How many rows Page Up and Page Down move.
    virtual int pageRows() { return 1; }
    // What Enter and Space do on the keyboard's row; by default what a screen reader's press
    // does.
    virtual void activateRow(int row);
    // Moves the keyboard to the row of `key` and says nothing: what follows tells of it.
    void setCurrentKey(const QString &key) { _currentKey = key; }
    // The keyboard's mark on `rect` of the viewport.
    void paintFocusMark(QPainter &painter, const QRect &rect) const;
    // The row under `pos` of the viewport, or -1.
    virtual int rowAt(QPoint pos);
    // What holding a press on the row does; nothing by default.
    virtual void longPressRow(int) {}
    // The row a press is on until it is let go, or -1.
    int pressedRow() { return _pressedKey.isEmpty() ? -1 : rowOfKey(_pressedKey); }

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void cancelPress();

    Qt::Orientation _orientation;
    QAccessible::Role _listRole;
    QAccessible::Role _itemRole;
    QString _currentKey;
    // The pressed row by its key, since rows may come and go while the press lasts.
    QString _pressedKey;
    QPoint _pressPos;
    QTimer _hold;
};

} // namespace chatdesk
