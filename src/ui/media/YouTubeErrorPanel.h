#pragma once

#include <QWidget>

class QLabel;

namespace chatdesk {

// Takes the player's place when the video cannot be played: an error icon, the message for
// YouTube's error code and "Error Code: N" below it, all plain text.
class YouTubeErrorPanel : public QWidget {
    Q_OBJECT
public:
    explicit YouTubeErrorPanel(QWidget *parent = nullptr);

    // The message for a YouTube error code; `text` is what the entry carried between its tags.
    static QString messageFor(int code, const QString &text);

    void showError(int code, const QString &text);
    // YouTube's script could not be loaded at all: no code to show.
    void showUnreachable();

private:
    QLabel *_message;
    QLabel *_code;
};

} // namespace chatdesk
