/*
 * Works out a row's geometry once, in the constructor, and paints from the stored rectangles. Each
 * step feeds the next: the fitted time decides the width left for text, that width decides the
 * subtitle's height, and the resulting row height places everything vertically. The avatar string,
 * subtitle and style are held by reference, so they must outlive the row.
 */
#include "ui/content/EntryRow.h"

#include "ui/content/EntryStyle.h"
#include "ui/content/EntrySubtitle.h"
#include "ui/content/FittedLines.h"
#include "ui/widgets/AvatarPainter.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/TextDirection.h"

#include <QPainter>

#include <algorithm>

namespace chatdesk {

namespace {

// At the standard size a 45 pixel avatar sits at (72 - 45) / 2 = 13 in a row of 72. In a row of
// 100 the centre would be 27, so the inset of 16 wins; in one of 74 the centre, 14, is still the
// smaller.
int edgeTop(int rowHeight, int itemHeight, const EntryStyle &style) {
    const int centred = (rowHeight - itemHeight) / 2;
    return rowHeight > style.scaled(EntryRow::minHeight)
               ? qMin(centred, style.scaled(EntryRow::tallRowInset))
               : centred;
}

} // namespace

EntryRow::EntryRow(const QString &avatar, const QString &nickname, const QString &time,
                   const EntrySubtitle &subtitle, int width, const EntryStyle &style,
                   FittedLines &fitted)
    : _avatar(avatar), _subtitle(subtitle), _style(style), _width(width) {
    const QFontMetrics &timeMetrics = style.smallItalicMetrics();
    const QFontMetrics &nameMetrics = style.nicknameMetrics();
    const int padding = style.scaled(EntryRow::padding);
    const int gap = style.scaled(EntryRow::gap);
    const int avatarSize = style.scaled(EntryRow::avatarSize);

    // A time is short; a server that sends a long one does not get to push the message away.
    const FittedLines::Line fittedTime = fitted.fit(time, timeMetrics, width / 3);
    _time = fittedTime.text;
    const int timeWidth = fittedTime.width;
    const int textLeft = padding + avatarSize + gap;
    // An empty time gives up its gap too. At the standard size, a row of 400 with a time 40 wide
    // has its text from 77 to 328; without a time it runs to 384.
    const int textRight = width - padding - (timeWidth > 0 ? timeWidth + gap : 0);
    // A very narrow row would leave zero or less; fitting and the subtitle still get a positive
    // width.
    const int textWidth = qMax(1, textRight - textLeft);

    const FittedLines::Line fittedNickname = fitted.fit(nickname, nameMetrics, textWidth);
    _nickname = fittedNickname.text;
    const int titleHeight = nameMetrics.height();
    const int subtitleHeight = subtitle.height(textWidth);
    const int contentHeight = titleHeight + subtitleHeight;
    // With a title of 20 and a subtitle of 18, 38 + 16 = 54 is raised to 72 and the text starts at
    // 17; a subtitle of 40 makes the row 76.
    _height = qMax(style.scaled(minHeight), contentHeight + 2 * style.scaled(verticalPadding));

    const int textTop = (_height - contentHeight) / 2;
    const int nicknameWidth = qMin(textWidth, fittedNickname.width);
    // A right-to-left name starts at the right of the text, over the start of its line.
    const int nicknameLeft = TextDirection::of(_nickname) == Qt::RightToLeft
                                 ? textLeft + textWidth - nicknameWidth
                                 : textLeft;
    // Only as wide as the name drawn, since this is also the area that answers a tap on it.
    _nicknameRect = QRect(nicknameLeft, textTop, nicknameWidth, titleHeight);
    _subtitleRect = QRect(textLeft, textTop + titleHeight, textWidth, subtitleHeight);
    _avatarRect = QRect(padding, edgeTop(_height, avatarSize, style), avatarSize, avatarSize);
    const int timeHeight = timeMetrics.height();
    _timeRect = QRect(width - padding - timeWidth, edgeTop(_height, timeHeight, style), timeWidth,
                      timeHeight);
}

bool EntryRow::paint(QPainter &painter, QPoint topLeft, AvatarPainter &avatars, qreal spinPhase,
                     bool highlighted) const {
    painter.save();
    painter.translate(topLeft);
    painter.fillRect(
        QRect(0, 0, _width, _height),
        QColor::fromRgba(highlighted ? EntryStyle::mentionBackground : EntryStyle::rowBackground));
    // Goes over the background just filled, so it must come after it.
    if (highlighted)
        painter.fillRect(QRect(0, 0, EntryStyle::mentionBarWidth, _height),
                         QColor::fromRgba(EntryStyle::mentionBar));
    const bool loading = avatars.paintEntryAvatar(painter, _avatarRect, _avatar, spinPhase);

    painter.setFont(_style.nicknameFont());
    painter.setPen(QColor::fromRgba(EntryStyle::black54));
    EmojiText::drawLine(painter, _nicknameRect, Qt::AlignLeft, _nickname,
                        TextDirection::of(_nickname));

    _subtitle.paint(painter, _subtitleRect);

    // Font and pen are set again because the subtitle may have changed them on the shared painter.
    painter.setFont(_style.smallItalicFont());
    painter.setPen(QColor::fromRgba(EntryStyle::timeColor));
    painter.drawText(_timeRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, _time);
    painter.restore();
    return loading;
}

} // namespace chatdesk
