/*
 * Lays out and draws a notice as one centred line in a rounded box, with the avatar in front of it
 * for a join or a leave. The flag alone decides background and avatar, and every length goes
 * through the style's scaling. The sentence is cleaned and shortened before it is measured, since
 * its final width places both avatar and text.
 */
#include "ui/content/EntryNotice.h"

#include "core/EntryFacts.h"
#include "ui/content/EntryStyle.h"
#include "ui/widgets/AvatarPainter.h"
#include "ui/widgets/DrawnLine.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/TextDirection.h"

#include <QPainter>

namespace chatdesk {

EntryNotice::EntryNotice(const ServerNotice &notice, const EntryStyle &style)
    : _notice(notice), _style(style) {}

int EntryNotice::heightIn(const EntryStyle &style) {
    // Box and margin are scaled apart, as paint scales them, so rounding cannot make the row and
    // its box disagree. At the standard size this is 45 + 2 * 5 = 55.
    return style.scaled(boxHeight) + 2 * style.scaled(margin);
}

QRgb EntryNotice::background() const {
    const QString &flag = _notice.flag();
    // Not the same split as the avatar's: "connected" is blue without an avatar, "left" is grey
    // with one.
    return flag == QLatin1String("connected") || flag == QLatin1String("join") ? lightBlue
                                                                               : lightGrey;
}

bool EntryNotice::showsAvatar() const {
    const QString &flag = _notice.flag();
    return flag == QLatin1String("join") || flag == QLatin1String("left");
}

void EntryNotice::paint(QPainter &painter, const QRect &row, AvatarPainter &avatars) const {
    const int margin = _style.scaled(EntryNotice::margin);
    const int innerPadding = _style.scaled(EntryNotice::innerPadding);
    const int avatarSize = _style.scaled(EntryNotice::avatarSize);
    // Keeps the text clear of the box's rounded ends.
    const int sideInset = _style.scaled(boxHeight) / 2;
    const QRect box = row.adjusted(margin, margin, -margin, -margin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(background()));
    // A radius beyond half the height would make no rounder a box.
    const qreal corner = qMin<qreal>(_style.scaled(radius), box.height() / 2.0);
    painter.drawRoundedRect(QRectF(box), corner, corner);

    const QRect content = box.adjusted(sideInset, innerPadding, -sideInset, -innerPadding);
    const int avatarWidth = showsAvatar() ? avatarSize + _style.scaled(avatarGap) : 0;
    const QFontMetrics &metrics = _style.smallItalicMetrics();
    // The sentence is the program's own, read left to right; the names in it keep their own
    // direction without reordering its words.
    QString line = drawnLine(noticeSentence(
        _notice.flag(), TextDirection::isolated(_notice.nickname()),
        TextDirection::isolated(_notice.roomName().value_or(QString())), _notice.time()));
    // The notice has room for one line only, so a line break that came in with a name turns into a
    // space.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The avatar and its gap come off the width first; in a very narrow row the rest is held at 0
    // rather than going negative.
    line = metrics.elidedText(line, Qt::ElideRight, qMax(0, content.width() - avatarWidth));
    const int textWidth = metrics.horizontalAdvance(line);
    // Centres avatar and text as one block. QRect's centre falls one short for an even width,
    // hence the 1: content from 0, 100 wide, has its centre at 49, and with an avatar width of 35
    // and text of 60 the block starts at 50 - 47 = 3.
    const int left = content.center().x() + 1 - (avatarWidth + textWidth) / 2;

    if (showsAvatar()) {
        const QRect circle(left, content.center().y() + 1 - avatarSize / 2, avatarSize, avatarSize);
        avatars.paintNoticeAvatar(painter, circle, _notice.avatar());
    }
    painter.setFont(_style.smallItalicFont());
    painter.setPen(QColor::fromRgba(EntryStyle::noticeColor));
    EmojiText::drawLine(painter,
                        QRect(left + avatarWidth, content.top(), textWidth, content.height()),
                        Qt::AlignHCenter, line, Qt::LeftToRight);
    painter.restore();
}

} // namespace chatdesk
