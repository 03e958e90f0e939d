#include "ui/widgets/TextDirection.h"

namespace chatdesk {

Qt::LayoutDirection TextDirection::of(const QString &text) {
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

QTextOption TextDirection::layoutOption(const QString &text) {
    // A text layout takes its alignment as it stands: the leading edge is named here.
    const Qt::LayoutDirection direction = of(text);
    QTextOption option(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    option.setTextDirection(direction);
    return option;
}

QString TextDirection::isolated(const QString &name) {
    // First strong isolate ... pop directional isolate.
    return QChar(0x2068) + name + QChar(0x2069);
}

} // namespace chatdesk
