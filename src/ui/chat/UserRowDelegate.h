#pragma once

#include "ui/widgets/AvatarPainter.h"
#include "ui/widgets/Palette.h"

#include <QStyledItemDelegate>

namespace chatdesk {

class ImageCache;
class LoadingRings;

// Paints a user of the list: the picture, the nickname over the quote, the VIP or newcomer mark,
// and a rule under every row but the last. The lengths below are at the standard text size; the
// rows grow with the text so that the nickname, the quote and the mark stay whole.
class UserRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 72;
    static constexpr int ruleHeight = 16;
    static constexpr int pitch = rowHeight + ruleHeight;

    UserRowDelegate(ImageCache &images, LoadingRings &rings, QObject *parent = nullptr);

    // The text size in percent of the standard one; the view lays its rows out again after a
    // change.
    int textScale() const { return _percent; }
    void setTextScale(int percent) { _percent = percent; }
    // The row's height at the text size, without the rule under it.
    int shownRowHeight() const { return scaled(rowHeight); }

    // Where a row's parts lie, in the view's coordinates, for the row's place `option.rect`.
    struct Parts {
        QRect row;
        QRect avatar;
        QRect nickname;
        QRect quote;
        QRect mark;
        QFont nicknameFont;
        QFont quoteFont;
        QFont markFont;
        QString markText;
    };
    Parts parts(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int scaled(int pixels) const { return FontSize::scaled(pixels, _percent); }

    int _percent = 100;
    mutable AvatarPainter _avatars;
    LoadingRings &_rings;
};

} // namespace chatdesk
