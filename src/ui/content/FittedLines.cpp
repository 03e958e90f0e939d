#include "ui/content/FittedLines.h"

#include "ui/widgets/DrawnLine.h"

#include <QFontMetrics>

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

} // namespace

FittedLines::Line FittedLines::fit(const QString &line, const QFontMetrics &metrics, int room) {
    const Key key{line, &metrics, room};
    if (const Line *known = _lines.object(key))
        return *known;
    const QString text = metrics.elidedText(singleLine(drawnLine(line)), Qt::ElideRight, room);
    const Line result{text, text.isEmpty() ? 0 : metrics.horizontalAdvance(text)};
    // One too long for the cache is dropped at once.
    _lines.insert(key, new Line(result), std::max<qsizetype>(1, line.size() + text.size()));
    return result;
}

qsizetype FittedLines::charactersKept() const {
    qsizetype kept = 0;
    for (const Key &key : _lines.keys())
        kept += key.line.size() + _lines.object(key)->text.size();
    return kept;
}

} // namespace chatdesk
