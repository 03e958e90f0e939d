/*
 * Builds a horizontal rule as a plain QFrame without a parent, so the caller must place or delete
 * it.
 */
#include "ui/widgets/Divider.h"

#include <QColor>
#include <QFrame>
#include <QPalette>

namespace chatdesk {

QFrame *divider(int height, QRgb color) {
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("divider"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(height);
    QPalette palette = line->palette();
    // A Plain frame draws its line in WindowText.
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    line->setPalette(palette);
    return line;
}

} // namespace chatdesk
