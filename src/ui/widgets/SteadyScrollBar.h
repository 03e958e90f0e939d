#pragma once

#include <QRect>
#include <QScrollBar>

namespace chatdesk {

// A scroll bar that repaints when what it draws changes, not whenever its numbers do. A long
// list that grows at the end changes the range and the value with every row, while the handle,
// already at its smallest and at the bottom, stays on the same pixels: repainting the bar then
// costs a frame as much as the new row itself.
class SteadyScrollBar : public QScrollBar {
public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Sets the numbers together, so that the bar judges its look once, on the last of them:
    // a range that grew before the value followed it would show the handle off its place.
    void setRangeAndPosition(int minimum, int maximum, int pageStep, int value);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // What the style draws from the numbers: where the handle is, and whether either end is
    // reached (a style may draw the arrow at that end as unavailable).
    struct Look {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look &) const = default;
    };
    Look lookNow() const;

    Look _painted;
    bool _setting = false;
};

} // namespace chatdesk
