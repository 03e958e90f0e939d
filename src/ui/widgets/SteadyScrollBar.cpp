#include "ui/widgets/SteadyScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace chatdesk {

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent) {}

SteadyScrollBar::Look SteadyScrollBar::lookNow() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return Look{
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() == minimum(), value() == maximum()};
}

void SteadyScrollBar::setRangeAndPosition(int minimum, int maximum, int pageStep, int value) {
    _setting = true;
    setRange(minimum, maximum);
    setPageStep(pageStep);
    setValue(value);
    _setting = false;
    sliderChange(SliderValueChange);
}

void SteadyScrollBar::sliderChange(SliderChange change) {
    // The orientation changes more than the handle; a bar that is not shown paints anew when it
    // is, in full.
    if (_setting || (change != SliderOrientationChange && isVisible() && lookNow() == _painted))
        return;
    QScrollBar::sliderChange(change);
}

void SteadyScrollBar::paintEvent(QPaintEvent *event) {
    _painted = lookNow();
    QScrollBar::paintEvent(event);
}

} // namespace chatdesk
