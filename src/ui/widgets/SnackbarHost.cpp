/*
 * Shows queued notices one after another in a strip painted along the bottom edge of a window. A
 * new notice starts at once if none is on show; otherwise it waits until the timer or a downward
 * drag dismisses the current one, which brings up the next or hides the strip. The current notice
 * is the shared state: measuring, painting and dismissal all depend on it being set.
 */
#include "ui/widgets/SnackbarHost.h"
#include "ui/widgets/Palette.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace chatdesk {

namespace {

constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 14;

QFont noticeFont(const QWidget *widget) {
    QFont font = widget->font();
    font.setPixelSize(FontSize::notice);
    return font;
}

} // namespace

SnackbarHost::SnackbarHost(QWidget *window) : QWidget(window) {
    _timer.setSingleShot(true);
    // A coarse timer may fire early, and a notice is promised its full second.
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(showMs);
    connect(&_timer, &QTimer::timeout, this, &SnackbarHost::dismiss);
    // The filter is how the strip hears of the window's resizes, which a child is not told about.
    window->installEventFilter(this);
    hide();
}

SnackbarHost &SnackbarHost::of(QWidget *context) {
    QWidget *window = context->window();
    // The window owns its host as a direct child, so later calls find the same one. Hosts deeper
    // down, in nested widgets, are not taken for it.
    if (auto *host = window->findChild<SnackbarHost *>(QString(), Qt::FindDirectChildrenOnly))
        return *host;
    return *new SnackbarHost(window);
}

void SnackbarHost::enqueue(const QString &text, const QColor &background) {
    _queue.enqueue({text, background});
    if (!_current)
        showNext();
}

QString SnackbarHost::currentText() const {
    return _current ? _current->text : QString();
}

void SnackbarHost::showNext() {
    if (_queue.isEmpty()) {
        hide();
        return;
    }
    // Set before place(), which measures this text to find the strip's height.
    _current = _queue.dequeue();
    // Painted, not a label: a screen reader reads the notice as the host's name.
    setAccessibleName(_current->text);
    place();
    show();
    raise();
    update();
    _timer.start();
    Q_EMIT noticeShown(_current->text);
}

void SnackbarHost::dismiss() {
    if (!_current)
        return;
    _timer.stop();
    // Forgets the press, so that the rest of the same drag cannot send the next notice away too.
    _pressedAt.reset();
    const QString text = std::exchange(_current, std::nullopt)->text;
    Q_EMIT noticeDismissed(text);
    showNext();
}

void SnackbarHost::place() {
    const QWidget *window = parentWidget();
    const QFontMetrics metrics(noticeFont(this));
    // In a window 400 wide the text wraps at 368; a text 17 high then gives a strip of 45. The
    // limit of zero matters for windows narrower than the padding.
    const int textWidth = qMax(0, window->width() - 2 * horizontalPadding);
    const QRect text =
        metrics.boundingRect(QRect(0, 0, textWidth, window->height()), Qt::TextWordWrap,
                             _current ? _current->text : QString());
    const int height = qMin(window->height(), text.height() + 2 * verticalPadding);
    setGeometry(0, window->height() - height, window->width(), height);
}

bool SnackbarHost::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && _current)
        place();
    return QWidget::eventFilter(watched, event);
}

void SnackbarHost::paintEvent(QPaintEvent *) {
    if (!_current)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), _current->background);
    // The same font and padding as in place(), so that the text wraps as it was measured.
    painter.setFont(noticeFont(this));
    painter.setPen(QColor::fromRgba(Palette::noticeText));
    painter.drawText(
        rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, _current->text);
}

void SnackbarHost::mousePressEvent(QMouseEvent *event) {
    _pressedAt = event->position().toPoint();
}

void SnackbarHost::mouseMoveEvent(QMouseEvent *event) {
    // Only downward distance counts: a press at y 5 dismisses once the pointer reaches y 25.
    if (_pressedAt && event->position().y() - _pressedAt->y() >= swipeDistance)
        dismiss();
}

void SnackbarHost::mouseReleaseEvent(QMouseEvent *) {
    _pressedAt.reset();
}

void simpleSnackbar(SnackbarHost &host, const QString &text, const QColor &background) {
    host.enqueue(text, background);
}

} // namespace chatdesk
