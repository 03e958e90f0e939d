/*
 * Covers a window with a shade and a centred panel, and stays until the user closes it or its
 * screen goes. Geometry flows one way: the event filter copies the window's size, the resize event
 * calls layOut(), and that places the children from panelRect(), which painting and press handling
 * use too. Navigator changes arrive in follow(), which shows, hides or ends the dialog. Each way
 * of closing it goes through dismiss(), which also schedules its deletion.
 */
#include "ui/settings/UserActionsDialog.h"

#include "ui/services/ImageCache.h"
#include "ui/settings/ProfileCard.h"
#include "ui/settings/UserActionList.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/Palette.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace chatdesk {

namespace {

constexpr int sidePadding = 12;
constexpr int topPadding = 24;
constexpr int avatarGap = 20;
constexpr int contentGap = 8;
constexpr int closeBarHeight = 52;
constexpr int screenMargin = 16;
constexpr int cornerRadius = 4;
// The height of everything but the action list: 24 + 40 + 20 + 8 + 52 = 144.
constexpr int fixedHeight =
    topPadding + UserActionsDialog::avatarSide + avatarGap + contentGap + closeBarHeight;
constexpr int spinnerFrameMs = 33;
constexpr int spinnerTurnMs = 1333;
const QColor shade = QColor::fromRgba(Palette::scrim);

bool isCloseKey(const QKeyEvent *key) {
    return key->key() == Qt::Key_Escape || key->matches(QKeySequence::Back);
}

} // namespace

UserActionsDialog *UserActionsDialog::open(QWidget *context, SharedState &shared,
                                           ImageCache &images, const QJsonObject &chosen) {
    return new UserActionsDialog(context->window(), Navigator::of(context), shared, images, chosen);
}

UserActionsDialog::UserActionsDialog(QWidget *window, Navigator *navigator, SharedState &shared,
                                     ImageCache &images, const QJsonObject &chosen)
    : QWidget(window), _chosen(chosen), _images(images), _avatars(images), _navigator(navigator),
      _previousFocus(QApplication::focusWidget()),
      _options(new UserActionList(chosen, shared, this)),
      _close(new QPushButton(QStringLiteral("close"), this)) {
    setObjectName(QStringLiteral("userActions"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(chosen.value(QStringLiteral("nickname")).toString());

    _close->setObjectName(QStringLiteral("close"));
    _close->setCursor(Qt::PointingHandCursor);
    _close->setStyleSheet(
        QStringLiteral("QPushButton { border: none; color: %4; background: %1;"
                       " border-bottom-left-radius: %2px; border-bottom-right-radius: %2px; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(QColor::fromRgba(closeBarColor).name())
            .arg(cornerRadius)
            .arg(QColor::fromRgba(closeBarColor).darker(115).name())
            .arg(QColor::fromRgba(Palette::closeText).name()));
    QFont closeFont = _close->font();
    closeFont.setPixelSize(FontSize::closeButton);
    closeFont.setWeight(QFont::Medium);
    _close->setFont(closeFont);
    connect(_close, &QPushButton::clicked, this, &UserActionsDialog::dismiss);
    connect(_options, &UserActionList::finished, this, &UserActionsDialog::dismiss);
    // Asking for the profile does not dismiss the dialog; follow() hides it once the new screen is
    // current.
    connect(_options, &UserActionList::profileRequested, this, &UserActionsDialog::showProfile);

    _spinner.setInterval(spinnerFrameMs);
    connect(&_spinner, &QTimer::timeout, this, [this] { update(avatarRect()); });
    const QString avatar = _chosen.value(QStringLiteral("fullavatar")).toString();
    // A picture that arrives while the dialog is open is painted at once, without waiting for the
    // next spinner tick; other addresses are ignored.
    connect(&_images, &ImageCache::resolved, this, [this, avatar](const QString &url) {
        if (url == avatar)
            update(avatarRect());
    });
    // Started before the first paint, which reads the elapsed time for the spinner.
    _clock.start();

    // Without a navigator nothing calls follow(), and showProfile() does nothing.
    if (_navigator) {
        _screen = _navigator->current();
        _depth = _navigator->depth();
        connect(_navigator, &Navigator::currentChanged, this, &UserActionsDialog::follow);
    }
    window->installEventFilter(this);
    setGeometry(window->rect());
    show();
    raise();
    setFocus();
}

// The list takes what the window leaves, from 0 to 400. A window 600 high leaves 600 - 32 - 144 =
// 424, cut to 400, so the panel is 544 high; one 400 high leaves 224 and the panel is 368.
QRect UserActionsDialog::panelRect() const {
    const int content = std::clamp(height() - 2 * screenMargin - fixedHeight, 0, contentHeight);
    const QSize panel(contentWidth + 2 * sidePadding, fixedHeight + content);
    return {QPoint((width() - panel.width()) / 2, (height() - panel.height()) / 2), panel};
}

QRect UserActionsDialog::avatarRect() const {
    const QRect panel = panelRect();
    // QRect::center() rounds down for an even width, so the 1 is added back: in a panel 324 wide
    // starting at 0 the center is 161 and the picture starts at 142, with 142 left on each side.
    return {panel.center().x() - avatarSide / 2 + 1, panel.top() + topPadding, avatarSide,
            avatarSide};
}

void UserActionsDialog::layOut() {
    const QRect panel = panelRect();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 here and below to get
    // the edge. The list ends up exactly as high as the content height worked out in panelRect().
    const int contentTop = avatarRect().bottom() + 1 + avatarGap;
    _options->setGeometry(panel.left() + sidePadding, contentTop, contentWidth,
                          panel.bottom() + 1 - closeBarHeight - contentGap - contentTop);
    _close->setGeometry(panel.left(), panel.bottom() + 1 - closeBarHeight, panel.width(),
                        closeBarHeight);
}

void UserActionsDialog::dismiss() {
    hide();
    // The earlier focus widget may have been deleted, which clears the pointer, or may lie on a
    // screen now hidden; focus is given back only if it can be seen.
    if (_previousFocus && _previousFocus->isVisible())
        _previousFocus->setFocus();
    // Deferred because the close button and the list call this from their own signals, and both
    // are children that would be destroyed while still emitting.
    deleteLater();
}

// Opened at depth 2, the dialog hides when a screen at depth 3 covers it and returns when its own
// screen is current again. Another screen at depth 2 or less means its own was replaced or left.
void UserActionsDialog::follow(QWidget *screen) {
    if (screen == _screen) {
        show();
        raise();
        setFocus();
    } else if (!_screen || _navigator->depth() <= _depth) {
        // The screen it belongs to has gone.
        dismiss();
    } else {
        hide();
    }
}

void UserActionsDialog::showProfile() {
    if (_navigator)
        ProfileCard::push(*_navigator, _chosen, _images);
}

bool UserActionsDialog::event(QEvent *event) {
    // Keys that close it must reach it, not a shortcut of the window underneath.
    if (event->type() == QEvent::ShortcutOverride && isCloseKey(static_cast<QKeyEvent *>(event))) {
        // Accepting only claims the key; the key press that follows closes the dialog in
        // keyPressEvent().
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool UserActionsDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The resize is only observed, so the window still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void UserActionsDialog::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), shade);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(Palette::panel));
    painter.drawRoundedRect(panelRect(), cornerRadius, cornerRadius);
    // The share of the current turn, from 0 up to but not including 1: after 2000 ms it is 667 /
    // 1333, about half.
    const qreal phase = qreal(_clock.elapsed() % spinnerTurnMs) / spinnerTurnMs;
    const bool loading = _avatars.paintEntryAvatar(
        painter, avatarRect(), _chosen.value(QStringLiteral("fullavatar")).toString(), phase);
    // Painting runs the timer: each tick repaints the picture, and the first paint that finds it
    // loaded stops the ticks. A running timer is left alone, as start() would begin its interval
    // again.
    if (loading && !_spinner.isActive())
        _spinner.start();
    else if (!loading)
        _spinner.stop();
}

void UserActionsDialog::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (!panelRect().contains(event->position().toPoint()))
        dismiss();
}

void UserActionsDialog::keyPressEvent(QKeyEvent *event) {
    if (isCloseKey(event)) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void UserActionsDialog::resizeEvent(QResizeEvent *) {
    layOut();
}

bool UserActionsDialog::focusNextPrevChild(bool next) {
    // Tab goes round the dialog's own controls only: the window underneath is out of reach.
    QList<QWidget *> chain;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // dialog.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus))
            chain << w;
    }
    if (chain.isEmpty())
        return true;
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype count = chain.size();
    // Going back adds count - 1 rather than subtracting 1, which keeps the remainder from being
    // negative: with 5 stops, back from 0 gives 4 and forward from 4 gives 0. When the dialog
    // itself has the focus, as after opening, the index is -1 and Tab enters at the first stop,
    // Backtab at the last.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace chatdesk
