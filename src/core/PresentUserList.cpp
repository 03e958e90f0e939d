/*
 * Presents the users to item views as a flat list, with each change wrapped in the begin and end
 * calls Qt requires to keep views in step. Single users come and go as row changes, while assign
 * and clear reset the model, which makes views read it afresh.
 */
#include "core/PresentUserList.h"

namespace chatdesk {

int PresentUserList::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_users.size());
}

QVariant PresentUserList::data(const QModelIndex &index, int role) const {
    // An invalid index, one of another model or a row past the end gets an empty QVariant, so the
    // row lookup below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PresentUser &user = _users.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return user.nickname();
    case Qt::AccessibleDescriptionRole:
        return description(user);
    case UidRole:
        return user.uid();
    case AvatarRole:
        return user.avatar();
    case QuoteRole:
        return user.quote();
    case VipRole:
        return user.isVip();
    default:
        return {};
    }
}

QString PresentUserList::description(const PresentUser &user) {
    QString description = user.isVip() ? QStringLiteral("VIP, online") : QStringLiteral("online");
    if (!user.quote().isEmpty())
        description += QStringLiteral(": ") + user.quote();
    return description;
}

void PresentUserList::append(const PresentUser &user) {
    const int row = int(_users.size());
    beginInsertRows({}, row, row);
    _users.append(user);
    endInsertRows();
}

qsizetype PresentUserList::remove(const QString &uid) {
    qsizetype removed = 0;
    // Going from the last row down, a removal shifts only rows already checked; several rows with
    // the same uid each get their own signals.
    for (int row = int(_users.size()) - 1; row >= 0; --row) {
        if (_users.at(row).uid() != uid)
            continue;
        beginRemoveRows({}, row, row);
        _users.removeAt(row);
        endRemoveRows();
        ++removed;
    }
    return removed;
}

void PresentUserList::assign(QList<PresentUser> users) {
    beginResetModel();
    _users = std::move(users);
    endResetModel();
}

void PresentUserList::clear() {
    if (_users.isEmpty())
        return;
    beginResetModel();
    _users.clear();
    endResetModel();
}

} // namespace chatdesk
