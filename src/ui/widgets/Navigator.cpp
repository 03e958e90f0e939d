/*
 * Keeps a window's screens as a stack held twice: _pages has each screen's frame, bar, guard and
 * remembered focus, and _stack shows the top frame. push() and pop() change both together and then
 * announce the new top. back() lets the top page's guard decide before it pops, while closing the
 * window is held up by the event filter until askBeforeClosing() has a yes from every guarded
 * page. Answers may come at once or much later, so the callbacks hold QPointers and check them
 * first.
 */
#include "ui/widgets/Navigator.h"
#include "ui/widgets/Palette.h"

#include "ui/widgets/FocusRingButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace chatdesk {

namespace {
constexpr int barHeight = 56;
constexpr int backIconSize = 24;

// Text and icons on a bar: white on dark colors, black on light ones.
QColor foregroundOn(const QColor &background) {
    return QColor::fromRgba(background.lightnessF() < 0.6 ? Palette::textOnDark
                                                          : Palette::textOnLight);
}

QIcon backArrow(const QColor &color) {
    // The pixmap has 48x48 pixels at ratio 2, so the drawing below works in 24x24 logical units.
    QPixmap pixmap(backIconSize * 2, backIconSize * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawLine(QPointF(5, 12), QPointF(19, 12));
    painter.drawPolyline(QList<QPointF>{{11, 6}, {5, 12}, {11, 18}});
    return QIcon(pixmap);
}

QWidget *makeBar(const TitleBar &look, Navigator *navigator) {
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setFixedHeight(barHeight);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    const QColor foreground = foregroundOn(look.color);
    palette.setColor(QPalette::Window, look.color);
    palette.setColor(QPalette::WindowText, foreground);
    palette.setColor(QPalette::ButtonText, foreground);
    bar->setPalette(palette);

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 0, 4, 0);
    auto *back = new FocusRingButton;
    back->setObjectName(QStringLiteral("back"));
    back->setIcon(backArrow(foreground));
    back->setIconSize(QSize(backIconSize, backIconSize));
    back->setToolTip(QStringLiteral("Back"));
    back->setAccessibleName(QStringLiteral("Back"));
    QObject::connect(back, &QToolButton::clicked, navigator, &Navigator::back);
    layout->addWidget(back);

    if (look.titleWidget) {
        layout->addWidget(look.titleWidget, 1,
                          look.centerTitle ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        auto *title = new QLabel;
        title->setObjectName(QStringLiteral("title"));
        // Titles carry nicknames from the server.
        title->setTextFormat(Qt::PlainText);
        title->setText(look.title);
        QFont font = title->font();
        font.setPixelSize(FontSize::barTitle);
        font.setWeight(QFont::Medium);
        title->setFont(font);
        title->setAlignment(look.centerTitle ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(title, 1);
    }
    if (look.actions)
        layout->addWidget(look.actions);
    return bar;
}
} // namespace

Navigator::Navigator(QWidget *home, QWidget *parent) : QWidget(parent), _stack(new QStackedWidget) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_stack);
    _stack->addWidget(home);
    // The home screen is its own frame and has neither bar nor guard. It is never popped, so
    // _pages is never empty and _pages.back() is valid throughout.
    _pages.push_back({home, home, nullptr, {}});

    // One shortcut for all back keys: two shortcuts on the same key would block each other, and
    // the desktop's own back key is Alt+Left on most platforms.
    QList<QKeySequence> backKeys = QKeySequence::keyBindings(QKeySequence::Back);
    for (const QKeySequence &key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::AltModifier | Qt::Key_Left)}) {
        if (!backKeys.contains(key))
            backKeys.append(key);
    }
    // Window-wide: a page whose focused control went away (a player that failed, a view that was
    // hidden) leaves no widget with the keyboard, and the keys must still lead back.
    auto *backKey = new QShortcut(this);
    backKey->setKeys(backKeys);
    backKey->setContext(Qt::WindowShortcut);
    connect(backKey, &QShortcut::activated, this, [this] {
        // Over a question open on the window, Esc answers the question, as in the question
        // itself; the screens behind it stay.
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            // Also reached for a modal widget that is not a QDialog: the key then does nothing,
            // rather than change screens beneath it.
            return;
        }
        back();
    });
}

void Navigator::push(QWidget *screen, std::optional<TitleBar> bar, LeaveGuard guard) {
    // What the user was working in below comes back when the new screen goes.
    QWidget *focus = QApplication::focusWidget();
    // Focus elsewhere, as in a dialog over the window, is not recorded: pop() must return it to a
    // widget of this page.
    if (focus && _pages.back().frame->isAncestorOf(focus))
        _pages.back().focus = focus;
    auto *frame = new QWidget;
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget *barWidget = bar ? makeBar(*bar, this) : nullptr;
    if (barWidget)
        layout->addWidget(barWidget);
    layout->addWidget(screen, 1);
    _pages.push_back({frame, screen, barWidget, std::move(guard)});
    _stack->addWidget(frame);
    _stack->setCurrentWidget(frame);
    screen->setFocus();
    emit currentChanged(screen);
}

void Navigator::back() {
    if (_pages.size() < 2)
        return;
    Page &top = _pages.back();
    if (!top.guard) {
        pop();
        return;
    }
    if (top.asking)
        return;
    // Set before the guard runs, because a guard may answer inside the call and the callback
    // clears the flag.
    top.asking = true;
    const QPointer<Navigator> self(this);
    const QPointer<QWidget> screen = top.screen;
    // A guard that answers at once may remove its own page, and the guard with it.
    const LeaveGuard guard = top.guard;
    guard(Leave::Back, [self, screen](bool leave) {
        if (!self || !screen)
            return;
        // Looked up afresh: a push or pop since the question may have moved the elements of
        // _pages, so `top` cannot be used here.
        Page *page = self->pageOf(screen);
        if (!page)
            return;
        page->asking = false;
        // Something pushed above it meanwhile stays, and so does the screen.
        if (leave && page == &self->_pages.back())
            self->pop();
    });
}

bool Navigator::pop() {
    if (_pages.size() < 2)
        return false;
    QWidget *frame = _pages.back().frame;
    _pages.pop_back();
    // The page below is made current before the old frame is taken out, so QStackedWidget does not
    // have to pick a successor itself.
    _stack->setCurrentWidget(_pages.back().frame);
    if (_pages.back().focus)
        _pages.back().focus->setFocus();
    _stack->removeWidget(frame);
    // Deleted later, not now: pop() may be running inside the click of the back button that sits
    // in this very frame. removeWidget() alone would not delete it.
    frame->deleteLater();
    emit currentChanged(current());
    return true;
}

void Navigator::setTitleBarVisible(QWidget *screen, bool visible) {
    if (Page *page = pageOf(screen); page && page->bar)
        page->bar->setVisible(visible);
}

QWidget *Navigator::current() const {
    return _pages.back().screen;
}

// The pointer leads into the vector and holds only until the next push or pop.
Navigator::Page *Navigator::pageOf(const QWidget *screen) {
    for (Page &page : _pages) {
        if (page.screen == screen)
            return &page;
    }
    return nullptr;
}

Navigator *Navigator::of(const QWidget *widget) {
    const QWidget *outermost = nullptr;
    // The walk goes past window borders, since a dialog's parent is a widget of its owner. If no
    // ancestor is a navigator, the outermost one is searched downwards; a null widget gives null.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(const_cast<QWidget *>(w)))
            return navigator;
        outermost = w;
    }
    return outermost ? outermost->findChild<Navigator *>() : nullptr;
}

void Navigator::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The window is settled only once the navigator is shown, and it may differ at a later show,
    // so the filter moves along with it.
    if (_window != window()) {
        if (_window)
            _window->removeEventFilter(this);
        _window = window();
        _window->installEventFilter(this);
    }
}

bool Navigator::eventFilter(QObject *watched, QEvent *event) {
    // _closeAgreed is set only around the close() in askBeforeClosing(), which lets that one event
    // through unasked.
    if (watched != _window || event->type() != QEvent::Close || _closeAgreed)
        return QWidget::eventFilter(watched, event);
    const bool anyGuard = std::any_of(_pages.begin(), _pages.end(),
                                      [](const Page &page) { return bool(page.guard); });
    if (!anyGuard)
        return QWidget::eventFilter(watched, event);
    // An ignored close event leaves the window open. Further close requests during a question end
    // here too, without asking twice.
    event->ignore();
    if (!_askingToClose)
        askBeforeClosing();
    return true;
}

void Navigator::askBeforeClosing() {
    // Top down, as the user sees the screens; every guarded screen must agree.
    for (auto page = _pages.rbegin(); page != _pages.rend(); ++page) {
        if (!page->guard || _agreedToClose.contains(page->screen))
            continue;
        // Set before the guard is called, since an answer given at once resets it.
        _askingToClose = true;
        const QPointer<Navigator> self(this);
        const QPointer<QWidget> screen = page->screen;
        const LeaveGuard guard = page->guard;
        guard(Leave::CloseWindow, [self, screen](bool leave) {
            if (!self)
                return;
            self->_askingToClose = false;
            if (!leave) {
                // One refusal drops the consents already given, so the next attempt asks all
                // guarded screens again.
                self->_agreedToClose.clear();
                return;
            }
            self->_agreedToClose.append(screen);
            // Starts again from the top and skips those that agreed. With guarded screens A and B
            // above home, B on top, B is asked first, then A, and the third pass finds no one left
            // and closes.
            self->askBeforeClosing();
        });
        return;
    }
    _agreedToClose.clear();
    if (!_window)
        return;
    // close() delivers its event before it returns, so the filter sees the flag. It is reset
    // afterwards so that a later close asks again if the window stayed open.
    _closeAgreed = true;
    _window->close();
    _closeAgreed = false;
}

} // namespace chatdesk
