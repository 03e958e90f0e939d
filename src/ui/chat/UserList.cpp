#include "ui/chat/UserList.h"

#include "core/PresentUserList.h"
#include "session/SharedState.h"
#include "ui/chat/UserRowDelegate.h"
#include "ui/lists/PaintedListAccessible.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/Palette.h"

#include <QAccessibleActionInterface>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace chatdesk {

UserList::UserList(SharedState &shared, ImageCache &images, QWidget *parent)
    : QListView(parent), ItemViewItems(*this, PresentUserList::UidRole), _session(shared.session),
      _user(shared.user), _rows(new UserRowDelegate(images, _rings, this)) {
    // Before the model: an item view tells a screen reader of its model, and the interface it
    // is known by then is the one it keeps.
    PaintedListAccessible::install();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, QColor::fromRgba(Palette::header));
    setPalette(colors);
    setItemDelegate(_rows);
    setModel(shared.pool.userModel());
    setAccessibleName(QStringLiteral("Users"));
    // A screen reader lets go of the rows of users who left.
    connect(model(), &QAbstractItemModel::rowsRemoved, this,
            [this] { PaintedListAccessible::rowsChanged(this); });
    // The list comes anew after a reconnection, mostly the same users: the keyboard stays on
    // the user it was on.
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        _currentBeforeReset = currentIndex().data(PresentUserList::UidRole).toString();
    });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] {
        PaintedListAccessible::rowsChanged(this);
        const QModelIndexList current =
            model()->match(model()->index(0, 0), PresentUserList::UidRole, _currentBeforeReset, 1,
                           Qt::MatchExactly);
        if (!_currentBeforeReset.isEmpty() && !current.isEmpty())
            selectionModel()->setCurrentIndex(current.first(), QItemSelectionModel::NoUpdate);
    });
    connect(this, &QListView::clicked, this, &UserList::openProfile);
    connect(&images, &ImageCache::resolved, viewport(), qOverload<>(&QWidget::update));
    const WritingPreferences &writing = shared.writing;
    const auto followTextScale = [this, &writing] {
        if (_rows->textScale() == writing.textScale())
            return;
        _rows->setTextScale(writing.textScale());
        // The rows' heights are asked again only when told.
        emit _rows->sizeHintChanged(QModelIndex());
        scheduleDelayedItemsLayout();
    };
    connect(&writing, &WritingPreferences::changed, this, followTextScale);
    followTextScale();
}

QRect UserList::rowRect(int index) const {
    const QRect place = visualRect(model()->index(index, 0));
    if (place.isNull())
        return {};
    return {place.left(), place.top(), viewport()->width(), _rows->shownRowHeight()};
}

int UserList::rowAt(QPoint pos) const {
    const QModelIndex index = indexAt(pos);
    // indexAt answers for the rule's band too: in an unscrolled list y = 80 falls in the cell of
    // row 0 (0 to 87) but outside its row (0 to 71), so the result is -1.
    return index.isValid() && rowRect(index.row()).contains(pos) ? index.row() : -1;
}

void UserList::mousePressEvent(QMouseEvent *event) {
    const int row = rowAt(event->position().toPoint());
    // The rule between two rows is no row: a press there opens nothing.
    _pressed = event->button() == Qt::LeftButton && row >= 0
                   ? QPersistentModelIndex(model()->index(row, 0))
                   : QPersistentModelIndex();
    viewport()->update();
    if (row >= 0)
        QListView::mousePressEvent(event);
}

void UserList::mouseReleaseEvent(QMouseEvent *event) {
    // The index is persistent: it follows its user when rows shift, and is invalid once that row
    // is removed, in which case the release opens nothing.
    const bool pressed = _pressed.isValid();
    _pressed = QPersistentModelIndex();
    viewport()->update();
    if (pressed && rowAt(event->position().toPoint()) >= 0)
        QListView::mouseReleaseEvent(event);
}

void UserList::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        openProfile(currentIndex());
        event->accept();
        return;
    default:
        QListView::keyPressEvent(event);
    }
}

// Arriving on the list names the user the keyboard is on, as arriving on a button names it.
void UserList::focusInEvent(QFocusEvent *event) {
    QListView::focusInEvent(event);
    if (!currentIndex().isValid() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
    PaintedListAccessible::focusArrived(this);
}

QStringList UserList::itemActions(int row) {
    if (isOwnRow(model()->index(row, 0)))
        return {};
    return {QAccessibleActionInterface::pressAction()};
}

void UserList::doItemAction(int row, const QString &) {
    const QModelIndex index = model()->index(row, 0);
    // The keyboard's row moves along, so arrow keys go on from the row that was acted on.
    setCurrentIndex(index);
    openProfile(index);
}

bool UserList::isOwnRow(const QModelIndex &index) const {
    // Until the greeting has come there is no uid to compare, and no row counts as the user's own.
    return _user.hasGreeting() && index.data(PresentUserList::UidRole).toString() == _user.uid();
}

void UserList::openProfile(const QModelIndex &index) {
    if (!index.isValid() || !_user.hasGreeting() || isOwnRow(index))
        return;
    _session.requestProfile(index.data(PresentUserList::UidRole).toString());
}

} // namespace chatdesk
