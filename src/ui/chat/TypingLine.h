#pragma once

#include <QWidget>

#include <functional>

namespace chatdesk {

class TypingState;

// The line above the input bar that tells who is typing in the room in focus.
class TypingLine : public QWidget {
    Q_OBJECT
public:
    explicit TypingLine(const TypingState &typingState, QWidget *parent = nullptr);

    // What the line shows: "" while nobody is typing.
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The line with the name as `named` gives it.
    QString sentence(const std::function<QString(const QString &)> &named) const;

    const TypingState &_typingState;
};

} // namespace chatdesk
