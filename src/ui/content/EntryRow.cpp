#include "ui/content/EntryRow.h"

#include "ui/content/EntryStyle.h"
#include "ui/content/EntrySubtitle.h"
#include "ui/widgets/AvatarPainter.h"
#include "ui/widgets/DrawnLine.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/TextDirection.h"

#include <QCache>
#include <QPainter>

#include <algorithm>

namespace chatdesk {

namespace {

// A name or a time is one line however it was typed.
QString singleLine(QString text) {
    for (QChar &c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

// A nickname or a time as a row shows it: on one line, cut to the room it has, and its width.
struct FittedLine {
    QString text;
    int width;
};

struct FittedKey {
    QString line;
    const QFontMetrics *metrics;
    int room;
    bool operator==(const FittedKey &) const = default;
    friend size_t qHash(const FittedKey &key, size_t seed = 0) {
        return qHashMulti(seed, key.line, key.metrics, key.room);
    }
};

// Rows show the same nicknames and times over and over, and fitting one lays it out twice:
// the fitted lines of the rows last made are kept, up to a count of characters, so that a
// server's overlong names hold no more than that. Rows are made on the GUI thread only.
QCache<FittedKey, FittedLine> &fittedLines() {
    static QCache<FittedKey, FittedLine> lines(EntryRow::maxFittedCharacters);
    return lines;
}

FittedLine fitted(const QString &line, const QFontMetrics &metrics, int room) {
    QCache<FittedKey, FittedLine> &lines = fittedLines();
    const FittedKey key{line, &metrics, room};
    if (const FittedLine *known = lines.object(key))
        return *known;
    const QString text = metrics.elidedText(singleLine(drawnLine(line)), Qt::ElideRight, room);
    const FittedLine result{text, text.isEmpty() ? 0 : metrics.horizontalAdvance(text)};
    // One too long for the cache is dropped at once.
    lines.insert(key, new FittedLine(result), std::max<qsizetype>(1, line.size() + text.size()));
    return result;
}

int edgeTop(int rowHeight, int itemHeight) {
    const int centred = (rowHeight - itemHeight) / 2;
    return rowHeight > EntryRow::minHeight ? qMin(centred, EntryRow::tallRowInset) : centred;
}

} // namespace

EntryRow::EntryRow(const QString &avatar, const QString &nickname, const QString &time,
                   const EntrySubtitle &subtitle, int width)
    : _avatar(avatar), _subtitle(subtitle), _width(width) {
    const QFontMetrics &timeMetrics = EntryStyle::smallItalicMetrics();
    const QFontMetrics &nameMetrics = EntryStyle::nicknameMetrics();

    // A time is short; a server that sends a long one does not get to push the message away.
    const FittedLine fittedTime = fitted(time, timeMetrics, width / 3);
    _time = fittedTime.text;
    const int timeWidth = fittedTime.width;
    const int textLeft = padding + avatarSize + gap;
    const int textRight = width - padding - (timeWidth > 0 ? timeWidth + gap : 0);
    const int textWidth = qMax(1, textRight - textLeft);

    const FittedLine fittedNickname = fitted(nickname, nameMetrics, textWidth);
    _nickname = fittedNickname.text;
    const int titleHeight = nameMetrics.height();
    const int subtitleHeight = subtitle.height(textWidth);
    const int contentHeight = titleHeight + subtitleHeight;
    _height = heightFor(contentHeight);

    const int textTop = (_height - contentHeight) / 2;
    const int nicknameWidth = qMin(textWidth, fittedNickname.width);
    // A right-to-left name starts at the right of the text, over the start of its line.
    const int nicknameLeft = TextDirection::of(_nickname) == Qt::RightToLeft
                                 ? textLeft + textWidth - nicknameWidth
                                 : textLeft;
    _nicknameRect = QRect(nicknameLeft, textTop, nicknameWidth, titleHeight);
    _subtitleRect = QRect(textLeft, textTop + titleHeight, textWidth, subtitleHeight);
    _avatarRect = QRect(padding, edgeTop(_height, avatarSize), avatarSize, avatarSize);
    const int timeHeight = timeMetrics.height();
    _timeRect =
        QRect(width - padding - timeWidth, edgeTop(_height, timeHeight), timeWidth, timeHeight);
}

qsizetype EntryRow::fittedCharactersKept() {
    QCache<FittedKey, FittedLine> &lines = fittedLines();
    qsizetype kept = 0;
    for (const FittedKey &key : lines.keys())
        kept += key.line.size() + lines.object(key)->text.size();
    return kept;
}

int EntryRow::heightFor(int contentHeight) {
    return qMax(minHeight, contentHeight + 2 * verticalPadding);
}

bool EntryRow::paint(QPainter &painter, QPoint topLeft, AvatarPainter &avatars, qreal spinPhase,
                     bool highlighted) const {
    painter.save();
    painter.translate(topLeft);
    painter.fillRect(
        QRect(0, 0, _width, _height),
        QColor::fromRgba(highlighted ? EntryStyle::mentionBackground : EntryStyle::rowBackground));
    if (highlighted)
        painter.fillRect(QRect(0, 0, EntryStyle::mentionBarWidth, _height),
                         QColor::fromRgba(EntryStyle::mentionBar));
    const bool loading = avatars.paintEntryAvatar(painter, _avatarRect, _avatar, spinPhase);

    painter.setFont(EntryStyle::nicknameFont());
    painter.setPen(QColor::fromRgba(EntryStyle::black54));
    EmojiText::drawLine(painter, _nicknameRect, Qt::AlignLeft, _nickname,
                        TextDirection::of(_nickname));

    _subtitle.paint(painter, _subtitleRect);

    painter.setFont(EntryStyle::smallItalicFont());
    painter.setPen(QColor::fromRgba(EntryStyle::timeColor));
    painter.drawText(_timeRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, _time);
    painter.restore();
    return loading;
}

} // namespace chatdesk
