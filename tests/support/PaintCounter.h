#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

#include <functional>

// Counts the paint events a widget gets, to show that a change of shared state reached it, and
// notes the parts of the widget they covered.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject *watched) { watched->installEventFilter(this); }
    int count() const { return _count; }
    const QRegion &region() const { return _region; }
    // Called with each paint's region as it comes, for a test that times the paints.
    std::function<void(const QRegion &)> painting;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            ++_count;
            _region += static_cast<QPaintEvent *>(event)->region();
            if (painting)
                painting(static_cast<QPaintEvent *>(event)->region());
        }
        return false;
    }

private:
    int _count = 0;
    QRegion _region;
};

// Runs the passes of the event loop that a change of shared state takes to reach the screen: the
// views' rebuilds, then the frame they asked for. A test that sees nothing painted after them
// shows, with a change that does paint after them, that the first change asked for nothing.
inline void runPassesToTheScreen() {
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}
