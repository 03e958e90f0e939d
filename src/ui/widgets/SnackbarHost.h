#pragma once

#include <QColor>
#include <QPoint>
#include <QQueue>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace chatdesk {

// The strip at the bottom of a window where short notices show, one at a time, each for a
// second; a notice asked for while another shows waits its turn. Dragging a notice downwards
// sends it away early. Hidden while there is nothing to show, so it never takes a click meant
// for what lies under it.
class SnackbarHost : public QWidget {
    Q_OBJECT
public:
    static constexpr int showMs = 1000;
    // How far down a drag must go to send the notice away.
    static constexpr int swipeDistance = 20;

    // Lays itself over the bottom of `window` and follows its size.
    explicit SnackbarHost(QWidget *window);

    // The host of the window that `context` is in, made on first use.
    static SnackbarHost &of(QWidget *context);

    void enqueue(const QString &text, const QColor &background);
    // The notice on show; empty when none is.
    QString currentText() const;
    int waiting() const { return int(_queue.size()); }

Q_SIGNALS:
    void noticeShown(const QString &text);
    void noticeDismissed(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Notice {
        QString text;
        QColor background;
    };

    void showNext();
    void dismiss();
    void place();

    QQueue<Notice> _queue;
    std::optional<Notice> _current;
    QTimer _timer;
    std::optional<QPoint> _pressedAt;
};

// Shows `text` on `background` at the bottom of the host's window for a second.
void simpleSnackbar(SnackbarHost &host, const QString &text, const QColor &background);

} // namespace chatdesk
