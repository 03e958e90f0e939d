/*
 * Draws one text made of differently coloured and weighted pieces, of which one may be a link, and
 * lets mouse, keyboard and screen reader open it. The setters store their input and rebuild the
 * text layout, which discards earlier measurements. Size queries go through a cache of extents by
 * width, while painting and hit testing first lay the text out at the widget's real width. Link
 * positions are offsets into the joined text, and an empty range means there is no link.
 */
#include "ui/widgets/StyledLine.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLine>

#include <cmath>
#include <limits>

namespace chatdesk {

namespace {

// To a screen reader a line is text, as the label it replaces was, named by its whole text; a
// line with a link is that link, named by the link's words, which it opens when pressed.
class AccessibleLine : public QAccessibleWidget {
public:
    explicit AccessibleLine(StyledLine *line)
        : QAccessibleWidget(line, QAccessible::StaticText), _line(line) {}

    QAccessible::Role role() const override {
        return _line->linkText().isEmpty() ? QAccessible::StaticText : QAccessible::Link;
    }
    QString text(QAccessible::Text kind) const override {
        if (_line->linkText().isEmpty())
            return QAccessibleWidget::text(kind);
        // The name is only the link's words, so the whole text goes into the description to keep
        // the words around it available.
        if (kind == QAccessible::Name)
            return _line->linkText();
        if (kind == QAccessible::Description)
            return _line->text();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // Put first, ahead of the actions the base class offers, such as taking the focus.
        if (!_line->linkText().isEmpty())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString &action) override {
        if (action == pressAction())
            _line->activateLink();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    StyledLine *_line;
};

QAccessibleInterface *accessibleLine(const QString &className, QObject *object) {
    // Null for other classes lets Qt go on to its remaining factories.
    if (className == QLatin1String(StyledLine::staticMetaObject.className()) &&
        object->isWidgetType())
        return new AccessibleLine(static_cast<StyledLine *>(object));
    return nullptr;
}

} // namespace

StyledLine::StyledLine(QWidget *parent) : QWidget(parent) {
    [[maybe_unused]] static const bool accessible = [] {
        QAccessible::installFactory(accessibleLine);
        return true;
    }();
}

// Joins the pieces into one string and records formats and the link as offsets in it. "See "
// followed by a link "here" gives the link range 4 to 8. With several link pieces the last one
// counts.
void StyledLine::setPieces(const QList<Piece> &pieces) {
    _text.clear();
    _formats.clear();
    _linkStart = _linkEnd = 0;
    for (const Piece &piece : pieces) {
        const int start = int(_text.size());
        _text += piece.text;
        QTextCharFormat format;
        if (piece.color.isValid())
            format.setForeground(piece.color);
        // A piece of normal weight or without a valid colour gets no format for it, so the
        // widget's own font and text colour show through.
        if (piece.weight != QFont::Normal)
            format.setFontWeight(piece.weight);
        if (format.propertyCount() > 0)
            _formats.append({start, int(piece.text.size()), format});
        if (piece.link) {
            _linkStart = start;
            _linkEnd = int(_text.size());
        }
    }
    setMouseTracking(_linkEnd > _linkStart);
    // The pointer may still rest where the previous text had its link.
    if (_linkEnd <= _linkStart)
        unsetCursor();
    // A link is reached with Tab like any control; a click on it need not leave a mark.
    setFocusPolicy(_linkEnd > _linkStart ? Qt::TabFocus : Qt::NoFocus);
    setAccessibleName(_text);
    rebuild();
}

void StyledLine::setWordWrap(bool on) {
    _wordWrap = on;
    QSizePolicy policy = sizePolicy();
    // Layouts call heightForWidth() only for widgets whose size policy announces it.
    policy.setHeightForWidth(on);
    setSizePolicy(policy);
    rebuild();
}

void StyledLine::setAlignment(Qt::Alignment alignment) {
    _alignment = alignment;
    rebuild();
}

// Must run after any change to text, formats, font, wrapping or alignment, since the cached
// extents hold only for the old ones. Both the parent's layout and the picture on screen are then
// refreshed.
void StyledLine::rebuild() {
    _layout.setText(_text);
    _layout.setFont(font());
    _layout.setFormats(_formats);
    // Only the horizontal part goes to the layout; textOrigin() handles the vertical one.
    QTextOption option(_alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(_wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    _layout.setTextOption(option);
    // No real width is negative, so the next layOut() cannot mistake the old lines for current
    // ones.
    _laidOutWidth = -1;
    _extents.clear();
    updateGeometry();
    update();
}

// Leaves the lines in _layout broken for this width, which drawing and hit testing need, and
// returns their extent. Clearing a full cache comes before the insert, so the extent of the width
// last laid out is still there when the same width is asked for again.
StyledLine::Extent StyledLine::layOut(qreal width) const {
    if (width != _laidOutWidth) {
        Extent extent{0, 0};
        _layout.beginLayout();
        for (QTextLine line = _layout.createLine(); line.isValid(); line = _layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, extent.height));
            extent.height += line.height();
            extent.widestLine = qMax(extent.widestLine, line.naturalTextWidth());
        }
        _layout.endLayout();
        _laidOutWidth = width;
        // A window dragged wider and narrower asks about many widths; a few are enough to keep.
        if (_extents.size() >= 32)
            _extents.clear();
        _extents.insert(width, extent);
    }
    return _extents.value(width);
}

// For sizes only: a cached answer leaves _layout at whatever width it last had, so code that reads
// its lines must call layOut() instead.
StyledLine::Extent StyledLine::measure(qreal width) const {
    const auto known = _extents.constFind(width);
    return known != _extents.cend() ? *known : layOut(width);
}

QSize StyledLine::sizeHint() const {
    // The whole text on one line, as wide as it needs.
    const Extent extent = measure(std::numeric_limits<qreal>::max() / 4);
    return QSize(int(std::ceil(extent.widestLine)), int(std::ceil(extent.height)));
}

QSize StyledLine::minimumSizeHint() const {
    if (!_wordWrap)
        return sizeHint();
    // As narrow as the longest word, and as high as one line: the height for a width comes
    // from heightForWidth.
    return QSize(int(std::ceil(measure(0).widestLine)), sizeHint().height());
}

int StyledLine::heightForWidth(int width) const {
    // Rounded up, so that a text 51.6 high gets 52 pixels and its last line is not cut.
    return _wordWrap ? int(std::ceil(measure(width).height)) : sizeHint().height();
}

QPointF StyledLine::textOrigin() const {
    // Also brings the lines to the current width, which the callers rely on before they draw or
    // read them.
    const qreal height = layOut(width()).height;
    qreal top = 0;
    if (_alignment & Qt::AlignVCenter)
        top = (this->height() - height) / 2;
    else if (_alignment & Qt::AlignBottom)
        top = this->height() - height;
    // A whole pixel keeps the text from being drawn between rows: 17 in a height of 40 starts at
    // 11, not 11.5.
    return QPointF(0, std::floor(top));
}

bool StyledLine::event(QEvent *event) {
    // A new font arrives without passing through any setter here, yet it makes every measurement
    // stale.
    if (event->type() == QEvent::FontChange)
        rebuild();
    return QWidget::event(event);
}

void StyledLine::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QPointF origin = textOrigin();
    _layout.draw(&painter, origin);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        for (const QRectF &rect : linkRects())
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

QString StyledLine::linkText() const {
    // Empty when there is no link, which the accessible object uses as its test.
    return _text.mid(_linkStart, _linkEnd - _linkStart);
}

void StyledLine::activateLink() {
    if (_linkEnd > _linkStart)
        emit linkActivated();
}

// One rectangle for each line the link touches, in widget coordinates. A link from 10 to 20 over
// lines starting at 0 and 15 gives the parts 10 to 15 and 15 to 20.
QList<QRectF> StyledLine::linkRects() const {
    QList<QRectF> rects;
    if (_linkEnd <= _linkStart)
        return rects;
    // Must come before the lines are read, since it lays them out.
    const QPointF origin = textOrigin();
    for (int i = 0; i < _layout.lineCount(); ++i) {
        const QTextLine line = _layout.lineAt(i);
        const int start = qMax(_linkStart, line.textStart());
        const int end = qMin(_linkEnd, line.textStart() + line.textLength());
        if (start >= end)
            continue;
        const qreal left = line.cursorToX(start);
        const qreal right = line.cursorToX(end);
        // In right-to-left text the end of a part lies left of its start, hence the smaller edge
        // and the absolute width.
        rects.append(QRectF(qMin(left, right), line.y(), qAbs(right - left), line.height())
                         .translated(origin));
    }
    return rects;
}

bool StyledLine::overLink(const QPoint &position) const {
    for (const QRectF &rect : linkRects()) {
        if (rect.contains(position))
            return true;
    }
    return false;
}

void StyledLine::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Checks for a link itself, so keys and the screen reader's action can call it
        // unconditionally.
        activateLink();
        event->accept();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void StyledLine::mouseMoveEvent(QMouseEvent *event) {
    if (overLink(event->position().toPoint()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void StyledLine::mousePressEvent(QMouseEvent *event) {
    // Remembered for the release: a click counts only if it both starts and ends on the link, so
    // dragging off it cancels.
    _pressedOnLink = event->button() == Qt::LeftButton && overLink(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void StyledLine::mouseReleaseEvent(QMouseEvent *event) {
    const bool activated = _pressedOnLink && event->button() == Qt::LeftButton &&
                           overLink(event->position().toPoint());
    _pressedOnLink = false;
    QWidget::mouseReleaseEvent(event);
    // Emitted last, so nothing here touches the line after a slot has changed its pieces or
    // deleted it.
    if (activated)
        emit linkActivated();
}

void StyledLine::leaveEvent(QEvent *event) {
    unsetCursor();
    QWidget::leaveEvent(event);
}

} // namespace chatdesk
