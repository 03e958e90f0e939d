#pragma once

#include "ui/widgets/AvatarPainter.h"

#include <QStyledItemDelegate>

namespace chatdesk {

class ImageCache;
class LoadingRings;

// Paints a user of the list: the picture, the nickname over the quote, the VIP or newcomer mark,
// and a rule under every row but the last.
class UserRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 72;
    static constexpr int ruleHeight = 16;
    static constexpr int pitch = rowHeight + ruleHeight;

    UserRowDelegate(ImageCache &images, LoadingRings &rings, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    mutable AvatarPainter _avatars;
    LoadingRings &_rings;
};

} // namespace chatdesk
