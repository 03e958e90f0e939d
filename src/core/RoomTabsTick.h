#pragma once

#include <QObject>

namespace chatdesk {

// A tick whose only job is to make the room tabs redraw: when the room in focus changes, and
// (through notify) when a tab's unread counter rises.
class RoomTabsTick : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void moveFocus() {
        _focusPhase = !_focusPhase;
        Q_EMIT changed();
    }
    bool focusPhase() const { return _focusPhase; }
    void notify() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    bool _focusPhase = false;
};

} // namespace chatdesk
