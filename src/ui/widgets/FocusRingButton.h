#pragma once

#include <QToolButton>

namespace chatdesk {

// A flat tool button that shows when it has the keyboard: the style draws no mark on a raised-on-
// hover button, so that Space went to a control no one could see was chosen.
class FocusRingButton : public QToolButton {
    Q_OBJECT
public:
    explicit FocusRingButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace chatdesk
