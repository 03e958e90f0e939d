#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace chatdesk {

// Takes the player's place when the video cannot be played: an error icon, the message for
// YouTube's error code and "Error Code: N" below it, all plain text. When YouTube cannot be
// reached from here, a button offers the video in the browser instead.
class YouTubeErrorPanel : public QWidget {
    Q_OBJECT
public:
    explicit YouTubeErrorPanel(QWidget *parent = nullptr);

    // The message for a YouTube error code; `text` is what the entry carried between its tags.
    static QString messageFor(int code, const QString &text);

    void showError(int code, const QString &text);
    // YouTube's script could not be loaded at all, or the player cannot start here: no code to
    // show. The way to the browser is offered when there is a video to show there.
    void showUnreachable(bool canWatchElsewhere);

Q_SIGNALS:
    void watchElsewhereRequested();

private:
    QLabel *_message;
    QLabel *_code;
    QPushButton *_watchElsewhere;
};

} // namespace chatdesk
