#pragma once

#include "ui/widgets/Palette.h"

#include <QColor>
#include <QString>

class QWidget;

namespace chatdesk {

// How the title bar of a pushed screen looks.
struct TitleBar {
    QString title;
    QColor color = QColor::fromRgba(Palette::titleBar);
    bool centerTitle = false;
    // Shown in place of the title text; the navigator takes it over.
    QWidget *titleWidget = nullptr;
    // Controls at the trailing edge; the navigator takes them over.
    QWidget *actions = nullptr;
};

} // namespace chatdesk
