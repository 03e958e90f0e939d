#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>

class QPainter;

namespace chatdesk {

// A text from the chat laid out as plain text over as many lines as the width needs: line
// breaks in it are kept, long words are broken anywhere rather than cut off, and no markup is
// ever interpreted. Only the first maxShownCharacters are shown, the rest elided with "…": one
// message of a million characters would otherwise take the interface for a minute.
class EntryText {
public:
    static constexpr qsizetype maxShownCharacters = 4000;

    EntryText(const QString &text, const QFont &font, int width);
    EntryText(const EntryText &) = delete;
    EntryText &operator=(const EntryText &) = delete;

    int height() const { return _height; }
    QString shownText() const { return _layout.text(); }
    void draw(QPainter &painter, QPointF topLeft) const;
    // The inked part of each line, relative to the top left corner.
    QList<QRectF> lineRects() const;

private:
    QTextLayout _layout;
    int _height = 0;
};

} // namespace chatdesk
