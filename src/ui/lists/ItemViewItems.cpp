/*
 * Answers from the view and column 0 of its model at every call and keeps no rows of its own, so
 * nothing here has to follow the model's changes.
 */
#include "ui/lists/ItemViewItems.h"

#include <QAbstractItemView>

namespace chatdesk {

QVariant ItemViewItems::data(int row, int role) const {
    return _view.model()->index(row, 0).data(role);
}

int ItemViewItems::itemCount() {
    return _view.model()->rowCount();
}

QString ItemViewItems::itemKey(int row) {
    return data(row, _keyRole).toString();
}

// The search runs from row 0 down and stops at the first match, so of two rows with the same key
// the upper one is found.
int ItemViewItems::rowOfKey(const QString &key) {
    const QAbstractItemModel *model = _view.model();
    const QModelIndexList found =
        model->match(model->index(0, 0), _keyRole, key, 1, Qt::MatchExactly);
    return found.isEmpty() ? -1 : found.first().row();
}

QString ItemViewItems::itemName(int row) {
    return data(row, Qt::DisplayRole).toString();
}

QString ItemViewItems::itemDescription(int row) {
    return data(row, Qt::AccessibleDescriptionRole).toString();
}

QRect ItemViewItems::itemRect(int row) {
    return _view.visualRect(_view.model()->index(row, 0));
}

int ItemViewItems::currentRow() {
    const QModelIndex current = _view.currentIndex();
    return current.isValid() ? current.row() : -1;
}

} // namespace chatdesk
