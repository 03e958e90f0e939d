#include "ui/widgets/Palette.h"

namespace chatdesk {

QString Palette::css(QRgb colour) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(colour))
        .arg(qGreen(colour))
        .arg(qBlue(colour))
        .arg(qAlpha(colour));
}

} // namespace chatdesk
