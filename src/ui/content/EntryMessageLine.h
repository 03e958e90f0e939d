#pragma once

#include "EntrySubtitle.h"
#include "EntryText.h"

#include <QColor>

#include <memory>

namespace chatdesk {

class TextMessage;

// A text message in its sender's color, or a link in the link style, wrapped to the width.
class EntryMessageLine : public EntrySubtitle {
public:
    explicit EntryMessageLine(const TextMessage &message);

    int height(int width) const override;
    void paint(QPainter &painter, const QRect &area) const override;
    EntryTarget target() const override;
    QList<QRect> targetRects(const QRect &area) const override;

    QColor color() const;

private:
    const EntryText &text(int width) const;

    const TextMessage &_message;
    // The last layout made, reused while the width stays.
    mutable std::unique_ptr<EntryText> _text;
    mutable int _textWidth = -1;
};

} // namespace chatdesk
