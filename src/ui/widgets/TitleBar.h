#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace chatdesk {

// How the title bar of a pushed screen looks.
struct TitleBar {
    QString title;
    // The toolkit's default title bar color.
    QColor color = QColor(0xFF2196F3);
    bool centerTitle = false;
    // Shown in place of the title text; the navigator takes it over.
    QWidget *titleWidget = nullptr;
    // Controls at the trailing edge; the navigator takes them over.
    QWidget *actions = nullptr;
};

} // namespace chatdesk
