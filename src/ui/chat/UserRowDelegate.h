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

    UserRowDelegate(ImageCache &images, const LoadingRings &rings, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // A frame's paints tell whether a picture on view is still loading, so that the view turns
    // the rings until none is.
    void startFrame() { _loading = false; }
    bool loading() const { return _loading; }

private:
    mutable AvatarPainter _avatars;
    const LoadingRings &_rings;
    mutable bool _loading = false;
};

} // namespace chatdesk
