/*
 * Turns the two ends of a mouse selection into text: wordAt builds a selection around one place,
 * partOf finds what lies inside it for one entry, and text joins those parts for copying. Both
 * readers ask selectsIn first, so a selection from another room, or one whose ends coincide,
 * yields nothing. They also sort the ends themselves, so the head may pass the anchor.
 */
#include "ui/content/TextSelection.h"

#include "core/EntryFacts.h"
#include "ui/content/EntryText.h"

#include <QStringList>

#include <algorithm>

namespace chatdesk {

namespace {

// The layout's own line breaks back to the ones a clipboard expects.
QString plainLines(QString text) {
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

TextSelection TextSelection::wordAt(QString roomId, const QString &shown,
                                    TextSelection::Point point) {
    const auto inWord = [&](qsizetype at) {
        return at >= 0 && at < shown.size() &&
               (shown.at(at).isLetterOrNumber() || shown.at(at) == u'_');
    };
    // Both ends start at the point and move apart: in "hi foo_1!" position 5 gives 3 and 8.
    // Between two characters that belong to no word neither moves, and the selection stays empty.
    qsizetype start = point.position;
    qsizetype end = point.position;
    while (inWord(start - 1))
        --start;
    while (inWord(end))
        ++end;
    return TextSelection(std::move(roomId), {point.number, start}, {point.number, end});
}

bool TextSelection::selectsIn(const QString &roomId) const {
    return _anchor != _head && _roomId == roomId;
}

std::pair<qsizetype, qsizetype> TextSelection::partOf(const QString &roomId, quint64 number,
                                                      qsizetype length) const {
    if (!selectsIn(roomId))
        return {0, 0};
    const auto [first, last] = std::minmax(_anchor, _head);
    if (number < first.number || number > last.number)
        return {0, 0};
    // From place 3 of entry 5 to place 2 of entry 7, at 10 characters each, the parts are [3, 10),
    // [0, 10) and [0, 2).
    const qsizetype start = number == first.number ? std::min(first.position, length) : 0;
    const qsizetype end = number == last.number ? std::min(last.position, length) : length;
    return {start, std::max(start, end)};
}

QString TextSelection::text(const NumberedRoom &room) const {
    if (!selectsIn(room.id()))
        return QString();
    const auto [first, last] = std::minmax(_anchor, _head);
    // The text of each entry with some of it selected, and who sent it.
    QList<std::pair<QString, QString>> parts;
    // Numbers that have no entry in the room are skipped.
    for (quint64 number = first.number; number <= last.number; ++number) {
        const ChatEntry *numbered = room.numbered(number);
        if (!numbered)
            continue;
        const ChatEntry &entry = *numbered;
        QString part;
        if (const auto *message = std::get_if<TextMessage>(&entry)) {
            const QString shown = EntryText::shown(message->text());
            const auto [start, end] = partOf(room.id(), number, shown.size());
            part = plainLines(shown.mid(start, end - start));
        } else if (const auto [start, end] = partOf(room.id(), number, 1); end > start) {
            part = textOf(entry);
        }
        if (!part.isEmpty())
            parts.append({senderOf(entry), part});
    }
    if (parts.size() == 1)
        return parts.first().second;
    QStringList lines;
    for (const auto &[sender, part] : parts)
        lines.append(sender.isEmpty() ? part : sender + QStringLiteral(": ") + part);
    return lines.join(QLatin1Char('\n'));
}

} // namespace chatdesk
