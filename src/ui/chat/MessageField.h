#pragma once

#include "platform/SpellChecker.h"

#include <QLineEdit>
#include <QTextLayout>

namespace chatdesk {

// The input line, with the wavy underline Qt draws under misspelt words beneath those marked.
class MessageField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    void setMarks(const QList<SpellChecker::Range> &marks);
    const QList<SpellChecker::Range> &marks() const { return _marks; }
    // Where the text's position `position` lies, in the field's coordinates.
    qreal xOf(int position) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The text laid out as QLineEdit lays it out, made again only when the text or font changed.
    const QTextLine &line() const;
    void makeWave(const QFontMetricsF &metrics) const;

    QList<SpellChecker::Range> _marks;
    mutable QTextLayout _layout;
    mutable QString _laidOutText;
    mutable QFont _laidOutFont;
    mutable QTextLine _line;
    // The wave drawn under a mark, for the font it was made for.
    mutable QPixmap _wave;
    mutable qreal _waveFontHeight = -1;
};

} // namespace chatdesk
