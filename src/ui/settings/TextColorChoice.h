#pragma once

#include <QAbstractButton>

namespace chatdesk {

class AppSocket;

// One colour the user may give their chat text: a round "C" button in that colour. A press tells
// the server the colour's name; nothing is kept or marked here, so every press is sent again.
class TextColorEl : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int side = 50;
    static constexpr int leftMargin = 5;

    // `color` is a name of the text colour table.
    TextColorEl(const QString &color, AppSocket &socket, QWidget *parent = nullptr);

    QString color() const { return _color; }
    QSize sizeHint() const override { return {leftMargin + side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRect circle() const { return {leftMargin, 0, side, side}; }
    void choose();

    QString _color;
    AppSocket &_socket;
};

} // namespace chatdesk
