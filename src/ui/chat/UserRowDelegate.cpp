#include "ui/chat/UserRowDelegate.h"

#include "core/PresentUserList.h"
#include "ui/chat/UserList.h"
#include "ui/lists/FocusMark.h"
#include "ui/widgets/DrawnLine.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/LoadingRings.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/TextDirection.h"

#include <QPainter>

namespace chatdesk {

namespace {
constexpr int padding = 16;
constexpr int avatarSide = 45;
} // namespace

UserRowDelegate::UserRowDelegate(ImageCache &images, LoadingRings &rings, QObject *parent)
    : QStyledItemDelegate(parent), _avatars(images), _rings(rings) {}

// The last row has no rule under it, and takes no room for one.
QSize UserRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
    const bool last = index.row() + 1 >= index.model()->rowCount();
    return {option.rect.width(), last ? rowHeight : pitch};
}

void UserRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const {
    const QRect row(option.rect.topLeft(), QSize(option.rect.width(), rowHeight));
    painter->save();
    painter->fillRect(row, QColor::fromRgba(Palette::userRow));
    const QRect avatar(row.left() + padding, row.top() + (rowHeight - avatarSide) / 2, avatarSide,
                       avatarSide);
    if (_avatars.paintEntryAvatar(
            *painter, avatar, index.data(PresentUserList::AvatarRole).toString(), _rings.phase()))
        _rings.drawn();

    QFont mark = option.font;
    mark.setPixelSize(FontSize::userMark);
    const QString markText =
        index.data(PresentUserList::VipRole).toBool() ? QStringLiteral("💫") : QStringLiteral("🆕");
    const int markWidth = QFontMetrics(mark).horizontalAdvance(markText);
    const QRect markPlace(row.right() + 1 - padding - markWidth, row.top(), markWidth, rowHeight);
    painter->setFont(mark);
    painter->setPen(QColor::fromRgba(Palette::headerText));
    EmojiText::drawLine(*painter, markPlace, Qt::AlignHCenter, markText, Qt::LeftToRight);

    QFont title = option.font;
    title.setPixelSize(FontSize::body);
    QFont quote = option.font;
    quote.setPixelSize(FontSize::small);
    quote.setItalic(true);
    const QFontMetrics titleMetrics(title);
    const QFontMetrics quoteMetrics(quote);
    const int textLeft = row.left() + padding + avatarSide + padding;
    const int textWidth = std::max(0, markPlace.left() - padding - textLeft);
    const int textTop = row.top() + (rowHeight - titleMetrics.height() - quoteMetrics.height()) / 2;

    // The name and the quote each start at their own leading edge.
    const QString nickname = titleMetrics.elidedText(
        drawnLine(index.data(Qt::DisplayRole).toString()), Qt::ElideRight, textWidth);
    painter->setFont(title);
    painter->setPen(QColor::fromRgba(Palette::userNameText));
    EmojiText::drawLine(*painter, QRect(textLeft, textTop, textWidth, titleMetrics.height()),
                        Qt::AlignLeft, nickname, TextDirection::of(nickname));
    const QString quoted = quoteMetrics.elidedText(
        drawnLine(index.data(PresentUserList::QuoteRole).toString()), Qt::ElideRight, textWidth);
    painter->setFont(quote);
    painter->setPen(QColor::fromRgba(Palette::quoteText));
    EmojiText::drawLine(
        *painter,
        QRect(textLeft, textTop + titleMetrics.height(), textWidth, quoteMetrics.height()),
        Qt::AlignLeft, quoted, TextDirection::of(quoted));

    const auto *list = qobject_cast<const UserList *>(option.widget);
    if (list && list->pressedRow() == index.row())
        painter->fillRect(row, QColor::fromRgba(Palette::hoveredUserRow));
    if (option.state & QStyle::State_HasFocus)
        FocusMark::paint(*painter, row, option.palette);
    if (index.row() + 1 < index.model()->rowCount())
        painter->fillRect(row.left(), row.bottom() + 1 + ruleHeight / 2, row.width(), 1,
                          QColor::fromRgba(Palette::userRowRule));
    painter->restore();
}

} // namespace chatdesk
