#pragma once

#include <QLineEdit>

namespace chatdesk {

// A line edit for a password, whose characters never reach the accessibility bus. Qt's own line
// edit masks its value there, but it tells the bus every character typed, deleted or replaced
// through its text events, which a screen reader speaks one by one. To the bus this field is a
// password text named as it is, whose value is the mask the screen shows; it offers no text
// interface, and a bus passes text events on only for an object with one.
class PasswordLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PasswordLineEdit(QWidget *parent = nullptr);
};

} // namespace chatdesk
