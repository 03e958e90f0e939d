/*
 * Lays out the search field, the count and three buttons, and turns typing, clicks and keys into
 * signals. It keeps no search state: the owner reads text() when textChanged comes, and puts its
 * result back through setCount(). Keys are caught by an event filter on the children, since a key
 * press goes to the child that has the focus and not to the bar.
 */
#include "ui/content/FindBar.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace chatdesk {

namespace {

// The button shows only a symbol, so its name serves both as the tooltip and as what a screen
// reader says.
QToolButton *barButton(const QString &text, const QString &name, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setAutoRaise(true);
    // Reached by Tab but not focused by a click, so that typing goes on in the field after a click
    // on a button.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

FindBar::FindBar(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("findBar"));
    setAccessibleName(QStringLiteral("Find"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 4, 4);
    row->setSpacing(4);
    _field = new QLineEdit(this);
    _field->setObjectName(QStringLiteral("findField"));
    _field->setAccessibleName(QStringLiteral("Find in messages"));
    _field->setPlaceholderText(QStringLiteral("Find"));
    _field->setClearButtonEnabled(true);
    row->addWidget(_field, 1);
    _count = new QLabel(this);
    _count->setObjectName(QStringLiteral("findCount"));
    _count->setTextFormat(Qt::PlainText);
    row->addWidget(_count);
    // Up is back in time, as the messages run.
    QToolButton *previous =
        barButton(QStringLiteral("\u25BC"), QStringLiteral("Previous match"), this);
    QToolButton *next = barButton(QStringLiteral("\u25B2"), QStringLiteral("Next match"), this);
    QToolButton *close =
        barButton(QStringLiteral("\u2715"), QStringLiteral("Close find bar"), this);
    for (QToolButton *button : {next, previous, close})
        row->addWidget(button);
    // The buttons are watched too, so that Esc closes the bar wherever in it the focus is.
    for (QWidget *watched : {static_cast<QWidget *>(_field), static_cast<QWidget *>(next),
                             static_cast<QWidget *>(previous), static_cast<QWidget *>(close)})
        watched->installEventFilter(this);
    connect(_field, &QLineEdit::textChanged, this, &FindBar::textChanged);
    connect(next, &QToolButton::clicked, this, &FindBar::nextRequested);
    connect(previous, &QToolButton::clicked, this, &FindBar::previousRequested);
    connect(close, &QToolButton::clicked, this, &FindBar::closeRequested);
    // Focus given to the bar itself lands in the field.
    setFocusProxy(_field);
}

QString FindBar::text() const {
    return _field->text();
}

void FindBar::start() {
    // Shown before the focus is set, as a hidden widget can't take it at once.
    show();
    raise();
    _field->selectAll();
    _field->setFocus(Qt::ShortcutFocusReason);
}

void FindBar::setCount(const QString &count) {
    _count->setText(count);
    _count->setAccessibleName(count);
}

QString FindBar::count() const {
    return _count->text();
}

bool FindBar::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Enter counts only in the field, from the main keys or the keypad; on a button it is left to
    // the button.
    const bool enter =
        watched == _field && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
    if (key->key() != Qt::Key_Escape && !enter)
        return QFrame::eventFilter(watched, event);
    // Esc closes the bar before the window's own Esc (back) sees it.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override tells Qt that the key is wanted here, so it comes back as an
        // ordinary KeyPress instead of setting off a shortcut. The signal is sent on that second
        // event, once per press.
        event->accept();
        return true;
    }
    if (!enter)
        Q_EMIT closeRequested();
    else if (key->modifiers() & Qt::ShiftModifier)
        Q_EMIT previousRequested();
    else
        Q_EMIT nextRequested();
    return true;
}

} // namespace chatdesk
