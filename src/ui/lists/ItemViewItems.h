#pragma once

#include "ui/lists/PaintedItems.h"

class QAbstractItemView;

namespace chatdesk {

// The rows of one of Qt's item views as a screen reader reads the painted lists, from the view
// and its model: a row is known by its data in `keyRole`, named by its display text and
// described by its accessible description, and the keyboard's row is the view's current index.
// Qt 6.4's own interface for item views says neither that the list has the focus nor how to
// open a row. What a row offers and does is the view's own.
class ItemViewItems : public PaintedItems {
public:
    ItemViewItems(QAbstractItemView &view, int keyRole) : _view(view), _keyRole(keyRole) {}

    QAccessible::Role listRole() override { return QAccessible::List; }
    QAccessible::Role itemRole() override { return QAccessible::ListItem; }
    int itemCount() override;
    QString itemKey(int row) override;
    int rowOfKey(const QString &key) override;
    QString itemName(int row) override;
    QString itemDescription(int row) override;
    QRect itemRect(int row) override;
    int currentRow() override;

private:
    QVariant data(int row, int role) const;

    QAbstractItemView &_view;
    int _keyRole;
};

} // namespace chatdesk
