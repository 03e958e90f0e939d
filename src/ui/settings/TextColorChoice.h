#pragma once

#include <QAbstractButton>

namespace chatdesk {

class ChatSession;

// One color the user may give their chat text: a round "C" button in that color. A press tells
// the server the color's name; nothing is kept or marked here, so every press is sent again.
class TextColorChoice : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int side = 50;
    static constexpr int leftMargin = 5;

    // `color` is a name of the text color table.
    TextColorChoice(const QString &color, ChatSession &socket, QWidget *parent = nullptr);

    QString color() const { return _color; }
    QSize sizeHint() const override { return {leftMargin + side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRect circle() const { return {leftMargin, 0, side, side}; }
    void choose();

    QString _color;
    ChatSession &_socket;
};

} // namespace chatdesk
