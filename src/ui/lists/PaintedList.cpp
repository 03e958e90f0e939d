/*
 * Tracks the keyboard's row and a running mouse press for a list that paints its own rows. Both
 * are held as item keys and turned back into row numbers when used, so rows may come and go in
 * between. Keys that move along the list end in setCurrentRow(), which stores the key, repaints
 * and then has PaintedListAccessible report the move. The hold timer and the mouse release both
 * end the press through cancelPress() before they act, so one press gives a long press or a click,
 * not both.
 */
#include "ui/lists/PaintedList.h"

#include "ui/lists/FocusMark.h"
#include "ui/lists/PaintedListAccessible.h"

#include <QAccessibleActionInterface>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>

#include <algorithm>

namespace chatdesk {

PaintedList::PaintedList(Qt::Orientation orientation, QAccessible::Role listRole,
                         QAccessible::Role itemRole, QWidget *parent)
    : QAbstractScrollArea(parent), _orientation(orientation), _listRole(listRole),
      _itemRole(itemRole) {
    _hold.setSingleShot(true);
    connect(&_hold, &QTimer::timeout, this, [this] {
        // Looked up before cancelPress() clears the key it is found by. It is -1 when the row went
        // away during the hold, and then the press just ends.
        const int row = pressedRow();
        cancelPress();
        if (row >= 0)
            longPressRow(row);
    });
}

int PaintedList::currentRow() {
    // A key whose row is gone is not cleared: restingRow() stands in meanwhile, and the row is
    // current again if it comes back.
    const int row = _currentKey.isEmpty() ? -1 : rowOfKey(_currentKey);
    return row >= 0 ? row : restingRow();
}

void PaintedList::setCurrentRow(int row, bool scroll) {
    const int count = itemCount();
    if (count == 0)
        return;
    // Lets callers step past either end: with 5 rows, 4 + 1 stays 4 and 0 - 1 stays 0. The empty
    // list has to return first, since std::clamp needs a lower bound no greater than the upper.
    row = std::clamp(row, 0, count - 1);
    _currentKey = itemKey(row);
    if (scroll)
        scrollToRow(row);
    viewport()->update();
    PaintedListAccessible::currentChanged(this);
}

int PaintedList::arrivalRow() {
    // An empty list gives 0 - 1 = -1 too, the same answer as for staying put.
    return currentRow() >= 0 ? -1 : itemCount() - 1;
}

void PaintedList::activateRow(int row) {
    doItemAction(row, QAccessibleActionInterface::pressAction());
}

void PaintedList::paintFocusMark(QPainter &painter, const QRect &rect) const {
    FocusMark::paint(painter, rect, palette(), hasFocus());
}

int PaintedList::rowAt(QPoint pos) {
    for (int row = 0; row < itemCount(); ++row) {
        if (itemRect(row).contains(pos))
            return row;
    }
    return -1;
}

void PaintedList::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int row = rowAt(event->position().toPoint());
    if (row < 0)
        return;
    _pressedKey = itemKey(row);
    _pressPos = event->position().toPoint();
    _hold.start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    viewport()->update();
}

void PaintedList::mouseMoveEvent(QMouseEvent *event) {
    // The distance is the sum of both axes: with a drag distance of 10, moving 6 across and 5 down
    // makes 11 and ends the press.
    if (!_pressedKey.isEmpty() && (event->position().toPoint() - _pressPos).manhattanLength() >
                                      QGuiApplication::styleHints()->startDragDistance())
        cancelPress();
}

void PaintedList::mouseReleaseEvent(QMouseEvent *event) {
    if (_pressedKey.isEmpty() || event->button() != Qt::LeftButton)
        return;
    // Compared by the row's number now, so a row that shifted during the press still counts if the
    // release is over it. After a long press the key is already empty and the release stops above.
    const int row = pressedRow();
    cancelPress();
    if (row >= 0 && rowAt(event->position().toPoint()) == row)
        activateRow(row);
}

void PaintedList::cancelPress() {
    _hold.stop();
    _pressedKey.clear();
    viewport()->update();
}

void PaintedList::keyPressEvent(QKeyEvent *event) {
    const bool vertical = _orientation == Qt::Vertical;
    const int current = currentRow();
    // From no row, a step along the list lands on the last.
    const auto step = [&](int rows) {
        setCurrentRow(current < 0 ? itemCount() - 1 : current + rows);
    };
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        // True when the key's axis is not the list's: in a vertical list Left gives false != true
        // and goes to the base class, while Up gives true != true and steps.
        if ((event->key() == Qt::Key_Up) != vertical)
            return QAbstractScrollArea::keyPressEvent(event);
        step(-1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        if ((event->key() == Qt::Key_Down) != vertical)
            return QAbstractScrollArea::keyPressEvent(event);
        step(1);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!vertical)
            return QAbstractScrollArea::keyPressEvent(event);
        step(event->key() == Qt::Key_PageUp ? -pageRows() : pageRows());
        break;
    case Qt::Key_Home:
        setCurrentRow(0);
        break;
    case Qt::Key_End:
        setCurrentRow(itemCount() - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current >= 0)
            activateRow(current);
        break;
    default:
        return QAbstractScrollArea::keyPressEvent(event);
    }
    event->accept();
}

void PaintedList::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    // Only the keyboard arriving scrolls to its row: a click, or the focus given back when a
    // page closes, leaves the list where the user left it.
    const bool byKeyboard = event->reason() == Qt::TabFocusReason ||
                            event->reason() == Qt::BacktabFocusReason ||
                            event->reason() == Qt::ShortcutFocusReason;
    // arrivalRow() may be overridden, so the count is checked here as well: setCurrentRow()
    // returns without repainting on an empty list, and the focus mark needs the repaint.
    if (const int row = arrivalRow(); row >= 0 && itemCount() > 0)
        setCurrentRow(row, byKeyboard);
    else
        viewport()->update();
    PaintedListAccessible::focusArrived(this);
}

void PaintedList::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace chatdesk
