#pragma once

#include "core/PresentUser.h"

#include <QAbstractListModel>
#include <QList>

namespace chatdesk {

class MessagePool;

// The users present, in the order they came, as a list model for Qt's item views: a row per
// user, its nickname the display text and what a screen reader says after it the description.
// Only the pool changes it; a view reads it.
class PresentUserList : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        UidRole = Qt::UserRole + 1,
        AvatarRole,
        QuoteRole,
        VipRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const QList<PresentUser> &users() const { return _users; }
    // "VIP, online: <quote>", as the row shows it to the eye.
    static QString description(const PresentUser &user);

private:
    friend class MessagePool;
    void append(const PresentUser &user);
    // Every row of the user goes; returns how many did.
    qsizetype remove(const QString &uid);
    void clear();
    void assign(QList<PresentUser> users);

    QList<PresentUser> _users;
};

} // namespace chatdesk
