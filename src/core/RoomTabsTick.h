#pragma once

#include <QObject>

namespace chatdesk {

// A tick whose only job is to make the room tabs redraw: when the room in focus changes, and
// (through notify) when a tab's unread counter rises.
class TabsState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void focustab() {
        _focustab = !_focustab;
        Q_EMIT changed();
    }
    bool isfocusing() const { return _focustab; }
    void notify() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    bool _focustab = false;
};

} // namespace chatdesk
