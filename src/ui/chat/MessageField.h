#pragma once

#include "platform/SpellChecker.h"

#include <QLineEdit>
#include <QTextLayout>

namespace chatdesk {

// The input line, with the desktop's wavy underline under the words marked misspelt.
class MessageField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    void setMarks(const QList<SpellChecker::Range> &marks);
    const QList<SpellChecker::Range> &marks() const { return _marks; }
    // The mark over the position, if any (its end counts, as the caret stands there).
    std::optional<SpellChecker::Range> markAt(int position) const;
    // Where the text's position `position` lies, in the field's coordinates.
    qreal xOf(int position) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<SpellChecker::Range> _marks;
};

} // namespace chatdesk
