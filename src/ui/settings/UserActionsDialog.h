#pragma once

#include "ui/widgets/AvatarPainter.h"
#include "ui/widgets/Palette.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QPushButton;

namespace chatdesk {

class ImageCache;
class Navigator;
class UserActionList;
struct SharedState;

// The actions on a user the signed-in user chose: the user's picture, the list of actions, and
// a bar to close it. It lies over the window and takes every click and key until it closes, but
// runs no loop of its own, so the chat goes on underneath. A tap beside it closes it.
//
// It belongs to the screen it was opened on: a screen pushed above that one (the chosen user's
// profile) covers it, going back shows it again, and it goes with that screen.
class UserActionsDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int avatarSide = 40;
    static constexpr int contentWidth = 300;
    static constexpr int contentHeight = 400;
    static constexpr QRgb closeBarColor = Palette::closeBar;

    // Opens the actions on `chosen` (the "public" object of the chosen user's data, whose "uid",
    // "nickname", "fullavatar" and "isRegistered" the session has checked) over the window that
    // `context` is in, and returns at once.
    static UserActionsDialog *open(QWidget *context, SharedState &shared, ImageCache &images,
                                   const QJsonObject &chosen);

    UserActionList *options() const { return _options; }
    QPushButton *closeButton() const { return _close; }
    // Where the dialog itself lies; around it is the shade a tap on which closes it.
    QRect panelRect() const;
    QRect avatarRect() const;

public Q_SLOTS:
    void dismiss();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    UserActionsDialog(QWidget *window, Navigator *navigator, SharedState &shared,
                      ImageCache &images, const QJsonObject &chosen);

    void follow(QWidget *screen);
    void showProfile();
    void layOut();

    QJsonObject _chosen;
    ImageCache &_images;
    AvatarPainter _avatars;
    QPointer<Navigator> _navigator;
    QPointer<QWidget> _previousFocus;
    // The screen it was opened on, and how deep that screen lies in the navigator.
    QPointer<QWidget> _screen;
    int _depth = 0;
    UserActionList *_options;
    QPushButton *_close;
    QTimer _spinner;
    QElapsedTimer _clock;
};

} // namespace chatdesk
