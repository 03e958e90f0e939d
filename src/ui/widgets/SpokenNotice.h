#pragma once

#include <QWidget>

namespace chatdesk {

// What a screen reader should say of its own accord, as a message comes in. It reads to the
// accessibility bus as an object of the notification role that shows with the text, which is what
// a screen reader such as Orca speaks whatever has the focus; Qt 6.4 has no announcement event,
// and a new item in a list is only spoken once the focus is on it. It draws nothing, takes no
// room and no input.
class SpokenNotice : public QWidget {
    Q_OBJECT
public:
    explicit SpokenNotice(QWidget *parent);

    // Shows with `text`, anew each time; nothing is said while the parent is hidden.
    void say(const QString &text);
};

} // namespace chatdesk
