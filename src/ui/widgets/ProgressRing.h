/*
 * Paints an arc from an angle that a timer advances while the widget is shown.
 */
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace chatdesk {

// A turning ring for waits of unknown length.
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    ProgressRing(int strokeWidth, QColor color, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int _strokeWidth;
    QColor _color;
    QTimer _turn;
    // In degrees, 0 to 359: steps of 6 every 16 ms make a turn in about 960 ms.
    int _angle = 0;
};

} // namespace chatdesk
