/*
 * Measures and paints one row of the user list. parts() works out the fonts and rectangles, with
 * the picture at the left, the mark at the right and the nickname over the quote between them, and
 * paint() draws from that result. sizeHint() uses the same scaled row height and adds room for the
 * rule, which paint() draws below the row's own rectangle. A change of text scale therefore needs
 * the view to ask for the heights again.
 */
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
    // The two heights are scaled apart, as paint() does when it places the rule; scaling their sum
    // could round to another pixel.
    return {option.rect.width(), last ? scaled(rowHeight) : scaled(rowHeight) + scaled(ruleHeight)};
}

UserRowDelegate::Parts UserRowDelegate::parts(const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const {
    Parts parts;
    const int height = scaled(rowHeight);
    // The picture and the spaces hold no text: they keep their size, leaving a pane of fixed
    // width the room a larger nickname needs.
    const int space = padding;
    const int side = avatarSide;
    // option.rect may also hold the room for the rule, so the row takes only its own height from
    // the top.
    parts.row = QRect(option.rect.topLeft(), QSize(option.rect.width(), height));
    const QRect &row = parts.row;
    parts.avatar = QRect(row.left() + space, row.top() + (height - side) / 2, side, side);

    parts.markFont = option.font;
    parts.markFont.setPixelSize(scaled(FontSize::userMark));
    // A row without a value for the role reads as false and gets the second mark.
    parts.markText =
        index.data(PresentUserList::VipRole).toBool() ? QStringLiteral("💫") : QStringLiteral("🆕");
    const int markWidth = QFontMetrics(parts.markFont).horizontalAdvance(parts.markText);
    // Set from the right edge, so the text gets what is left. In a row 300 wide from 0, a mark 20
    // wide starts at 300 - 16 - 20 = 264.
    parts.mark = QRect(row.right() + 1 - space - markWidth, row.top(), markWidth, height);

    parts.nicknameFont = option.font;
    parts.nicknameFont.setPixelSize(scaled(FontSize::body));
    parts.quoteFont = option.font;
    parts.quoteFont.setPixelSize(scaled(FontSize::small));
    parts.quoteFont.setItalic(true);
    const int titleHeight = QFontMetrics(parts.nicknameFont).height();
    const int quoteHeight = QFontMetrics(parts.quoteFont).height();
    const int textLeft = parts.avatar.right() + 1 + space;
    // Continuing that row, the text starts at 16 + 45 + 16 = 77 and is 264 - 16 - 77 = 171 wide.
    // In a row 100 wide the sum would be -29, and the width becomes 0.
    const int textWidth = std::max(0, parts.mark.left() - space - textLeft);
    const int textTop = row.top() + (height - titleHeight - quoteHeight) / 2;
    parts.nickname = QRect(textLeft, textTop, textWidth, titleHeight);
    parts.quote = QRect(textLeft, textTop + titleHeight, textWidth, quoteHeight);
    return parts;
}

void UserRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const {
    const Parts at = parts(option, index);
    const QRect &row = at.row;
    // The view draws its rows with one painter, so the font and pen set here must not carry over
    // to the next.
    painter->save();
    painter->fillRect(row, QColor::fromRgba(Palette::userRow));
    if (_avatars.paintEntryAvatar(*painter, at.avatar,
                                  index.data(PresentUserList::AvatarRole).toString(),
                                  _rings.phase()))
        _rings.drawn();

    painter->setFont(at.markFont);
    painter->setPen(QColor::fromRgba(Palette::headerText));
    EmojiText::drawLine(*painter, at.mark, Qt::AlignHCenter, at.markText, Qt::LeftToRight);

    // The name and the quote each start at their own leading edge.
    const QString nickname = QFontMetrics(at.nicknameFont)
                                 .elidedText(drawnLine(index.data(Qt::DisplayRole).toString()),
                                             Qt::ElideRight, at.nickname.width());
    painter->setFont(at.nicknameFont);
    painter->setPen(QColor::fromRgba(Palette::userNameText));
    EmojiText::drawLine(*painter, at.nickname, Qt::AlignLeft, nickname,
                        TextDirection::of(nickname));
    const QString quoted =
        QFontMetrics(at.quoteFont)
            .elidedText(drawnLine(index.data(PresentUserList::QuoteRole).toString()),
                        Qt::ElideRight, at.quote.width());
    painter->setFont(at.quoteFont);
    painter->setPen(QColor::fromRgba(Palette::quoteText));
    EmojiText::drawLine(*painter, at.quote, Qt::AlignLeft, quoted, TextDirection::of(quoted));

    // Null when the delegate paints for another kind of widget; no row then shows as pressed.
    const auto *list = qobject_cast<const UserList *>(option.widget);
    if (list && list->pressedRow() == index.row())
        painter->fillRect(row, QColor::fromRgba(Palette::hoveredUserRow));
    // Comes after the pressed fill, which would otherwise cover the mark.
    if (option.state & QStyle::State_HasFocus)
        FocusMark::paint(*painter, row, option.palette);
    if (index.row() + 1 < index.model()->rowCount())
        painter->fillRect(row.left(), row.bottom() + 1 + scaled(ruleHeight) / 2, row.width(), 1,
                          QColor::fromRgba(Palette::userRowRule));
    painter->restore();
}

} // namespace chatdesk
