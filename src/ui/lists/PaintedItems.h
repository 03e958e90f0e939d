#pragma once

#include <QAccessible>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

namespace chatdesk {

// What a scroll area that paints its rows itself (no QWidget per row) tells a screen reader about
// them. Rows are counted from 0 in the order they are read, top to bottom; a key names a row for
// as long as it exists, since rows come and go while a screen reader holds on to one.
//
// A class that implements it names it with Q_INTERFACES, so that it is found by qobject_cast:
// the accessibility factory sees every object of the process, Qt WebEngine's among them, which
// is built without the type information that dynamic_cast reads.
class PaintedItems {
public:
    virtual ~PaintedItems() = default;

    virtual QAccessible::Role listRole() = 0;
    virtual QAccessible::Role itemRole() = 0;
    virtual int itemCount() = 0;
    virtual QString itemKey(int row) = 0;
    // -1 once the row is gone.
    virtual int rowOfKey(const QString &key) = 0;
    virtual QString itemName(int row) = 0;
    virtual QString itemDescription(int row) = 0;
    // In the viewport's coordinates; empty when the row is off view.
    virtual QRect itemRect(int row) = 0;
    // The row the keyboard is on; -1 when none.
    virtual int currentRow() = 0;
    // Chosen in the sense of the list (the tab of the room in focus); the current row by default.
    virtual bool isItemSelected(int row) { return row == currentRow(); }
    virtual QStringList itemActions(int row) = 0;
    virtual void doItemAction(int row, const QString &action) = 0;
};

} // namespace chatdesk

Q_DECLARE_INTERFACE(chatdesk::PaintedItems, "io.github.chatdesk.PaintedItems")
