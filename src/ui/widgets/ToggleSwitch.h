#pragma once

#include <QAbstractButton>

namespace chatdesk {

// An on/off switch in the Material manner: a thumb that sits at the end of a track, on the right
// and colored while on.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {56, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

} // namespace chatdesk
