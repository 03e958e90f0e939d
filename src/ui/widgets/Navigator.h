#pragma once

#include "ui/widgets/TitleBar.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QStackedWidget;

namespace chatdesk {

// The window's stack of screens: the home screen at the bottom, pushed screens above it, each
// pushed screen with its own title bar and back control. A screen may hold back a request to
// leave it until it has asked the user.
class Navigator : public QWidget {
    Q_OBJECT
public:
    // Why a screen is asked before it goes.
    enum class Leave {
        Back,        // the back control or the desktop's back key
        CloseWindow, // the window is closing: the program ends
    };
    using Answer = std::function<void(bool leave)>;
    // Asks, without waiting, whether the screen may go and calls `answer` when it knows; an
    // answer given after the screen or the navigator is gone is ignored.
    using LeaveGuard = std::function<void(Leave why, Answer answer)>;

    explicit Navigator(QWidget *home, QWidget *parent = nullptr);

    // Shows `screen` above the current one and takes it over; without a bar it has none.
    // Usable from anywhere, a dialog over the window included (see of()).
    void push(QWidget *screen, std::optional<TitleBar> bar = TitleBar{}, LeaveGuard guard = {});
    // A request to leave the top screen: its guard, if any, decides. A second request while the
    // guard is still asking is ignored. The back keys (Esc, Alt+Left, the desktop's back key)
    // ask the same.
    void back();
    // Removes the top screen without asking; false on the home screen, which never goes.
    bool pop();
    // For screens whose look has a bar only some of the time.
    void setTitleBarVisible(QWidget *screen, bool visible);

    QWidget *current() const;
    int depth() const { return static_cast<int>(_pages.size()); }

    // The navigator of the window that `widget` is in, or of the window a dialog belongs to.
    static Navigator *of(const QWidget *widget);

signals:
    void currentChanged(QWidget *screen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Page {
        QWidget *frame;
        QPointer<QWidget> screen;
        QWidget *bar;
        LeaveGuard guard;
        bool asking = false;
        // Where the keyboard focus was when a screen was pushed above this one.
        QPointer<QWidget> focus = nullptr;
    };

    Page *pageOf(const QWidget *screen);
    void askBeforeClosing();

    QStackedWidget *_stack;
    std::vector<Page> _pages;
    QPointer<QWidget> _window;
    // Screens that agreed to the window closing, while the others below them are asked.
    QList<QPointer<QWidget>> _agreedToClose;
    bool _askingToClose = false;
    bool _closeAgreed = false;
};

} // namespace chatdesk
