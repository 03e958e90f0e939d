#pragma once

#include <QWidget>

namespace chatdesk {

class Typingstate;

// The line above the input bar that tells who is typing in the room in focus.
class Typingcontainer : public QWidget {
    Q_OBJECT
public:
    explicit Typingcontainer(const Typingstate &typingstate, QWidget *parent = nullptr);

    // What the line shows: "" while nobody is typing.
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const Typingstate &_typingstate;
};

} // namespace chatdesk
