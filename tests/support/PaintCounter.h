#pragma once

#include <QEvent>
#include <QObject>

// Counts the paint events a widget gets, to show that a change of shared state reached it.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject *watched) { watched->installEventFilter(this); }
    int count() const { return _count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++_count;
        return false;
    }

private:
    int _count = 0;
};
