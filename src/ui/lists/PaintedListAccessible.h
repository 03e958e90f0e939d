#pragma once

#include "ui/lists/PaintedItems.h"

#include <QAccessibleWidget>
#include <QHash>

class QAbstractScrollArea;

namespace chatdesk {

// A painted list as a screen reader sees it: the list itself, with one child per row, each named
// and with the actions a click on it offers, as Qt's item views are.
class PaintedListAccessible : public QAccessibleWidget {
public:
    PaintedListAccessible(QAbstractScrollArea *area, PaintedItems &items);
    ~PaintedListAccessible() override;

    // Installs the factory that gives this interface to our scroll areas that are PaintedItems;
    // installing it again changes nothing.
    static void install();
    // The keyboard moved to another row: focus (when the list has it) and selection follow.
    static void currentChanged(QAbstractScrollArea *area);
    // The list took the focus: its row is told on the next pass of the event loop. Qt tells of
    // the list itself only after the list's focusInEvent, and a screen reader speaks the last
    // focus it hears of: told first, the row would be passed over for the list.
    static void focusArrived(QAbstractScrollArea *area);
    // A row came: a screen reader hears of it once.
    static void rowAdded(QAbstractScrollArea *area, int row);
    // Rows came, went or changed: interfaces of rows that are gone are let go.
    static void rowsChanged(QAbstractScrollArea *area);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    QAbstractScrollArea *area() const;
    PaintedItems &items() const { return _items; }

private:
    void prune();

    PaintedItems &_items;
    mutable QHash<QString, QAccessible::Id> _children;
};

} // namespace chatdesk
