/*
 * Gives painted lists and their rows accessibility interfaces and sends the events about them. The
 * factory wraps a fitting widget in a PaintedListAccessible, which makes a row's interface the
 * first time it is asked for and keeps its id under the row's key in _children. Qt's registry
 * holds the row interfaces, but the list has them deleted, in prune() once their row is gone or in
 * its own destructor. The static calls start from the widget and find its interface through
 * listOf(), which has none of this kind to find until install() has run.
 */
#include "ui/lists/PaintedListAccessible.h"

#include <QAbstractScrollArea>
#include <QAccessibleActionInterface>
#include <QPointer>

namespace chatdesk {

namespace {

// One row. It holds the row's key rather than its number, which changes as rows come and go.
class PaintedItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PaintedItemAccessible(QAbstractScrollArea *area, PaintedItems &items, QString key)
        : _area(area), _items(items), _key(std::move(key)) {}

    // The factory passes one object as both area and items, so _area going null when the widget is
    // destroyed means that _items is gone too. The pointer is therefore tested before the key is
    // looked up.
    int row() const { return _area ? _items.rowOfKey(_key) : -1; }

    bool isValid() const override { return row() >= 0; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _area ? _area->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(_area);
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text kind) const override {
        const int at = row();
        if (at < 0)
            return {};
        switch (kind) {
        case QAccessible::Name:
            return _items.itemName(at);
        case QAccessible::Description:
            return _items.itemDescription(at);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override {
        const int at = row();
        if (at < 0)
            return {};
        // Only the part in view is reported: a row 40 pixels high with 30 of them scrolled off the
        // top gives a height of 10. The corner is then mapped to the screen and the size is kept.
        const QRect local = _items.itemRect(at).intersected(_area->viewport()->rect());
        if (local.isEmpty())
            return {};
        return QRect(_area->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return _items.itemRole(); }
    QAccessible::State state() const override {
        QAccessible::State state;
        const int at = row();
        if (at < 0) {
            // A screen reader may still hold the interface of a row that has gone, and learns of
            // it here.
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        state.selected = _items.isItemSelected(at);
        // The current row counts as focused only while the list itself has the focus. Selection is
        // the list's own answer and need not be the keyboard's row.
        state.focused = at == _items.currentRow() && _area->hasFocus();
        // A row that shows even in part is not marked offscreen.
        if (_items.itemRect(at).intersected(_area->viewport()->rect()).isEmpty()) {
            state.invisible = true;
            state.offscreen = true;
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        // The caller turns the void pointer straight back into an action interface, so it must
        // point at that base: this class has two bases, and a bare `this` would point at the other
        // one.
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    QStringList actionNames() const override {
        const int at = row();
        return at < 0 ? QStringList() : _items.itemActions(at);
    }
    void doAction(const QString &action) override {
        const int at = row();
        // The row may have changed since its actions were listed, so the action must still be
        // among those offered now.
        if (at >= 0 && _items.itemActions(at).contains(action))
            _items.doItemAction(at, action);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QAbstractScrollArea> _area;
    PaintedItems &_items;
    QString _key;
};

// The factory is asked about every object of the process, Qt WebEngine's among them, whose
// classes are built without type information: any call on them from here would be a call the
// sanitizers cannot check. Only objects of our own classes, told by the name Qt has already read,
// are looked at.
QAccessibleInterface *paintedListFactory(const QString &className, QObject *object) {
    if (!className.startsWith(QLatin1String("chatdesk::")))
        return nullptr;
    auto *area = qobject_cast<QAbstractScrollArea *>(object);
    // Both casts must succeed, since the rows come from PaintedItems and the viewport they are
    // measured against from the scroll area. Null leaves the object to Qt's other factories.
    if (auto *items = qobject_cast<PaintedItems *>(object); area && items)
        return new PaintedListAccessible(area, *items);
    return nullptr;
}

// Not gated on QAccessible::isActive(): events are sent to whatever listens, and what they make
// costs a few items at most, since announcements are rate-limited and the rest follows keys.
PaintedListAccessible *listOf(QAbstractScrollArea *area) {
    // The cast gives null when the widget has no interface or one of another kind, and callers
    // then send nothing.
    return dynamic_cast<PaintedListAccessible *>(QAccessible::queryAccessibleInterface(area));
}

} // namespace

PaintedListAccessible::PaintedListAccessible(QAbstractScrollArea *area, PaintedItems &items)
    : QAccessibleWidget(area, items.listRole()), _items(items) {}

PaintedListAccessible::~PaintedListAccessible() {
    for (const QAccessible::Id id : std::as_const(_children))
        QAccessible::deleteAccessibleInterface(id);
}

void PaintedListAccessible::install() {
    QAccessible::installFactory(paintedListFactory);
}

QAbstractScrollArea *PaintedListAccessible::area() const {
    // The constructor takes nothing but a QAbstractScrollArea, so the static cast holds.
    return static_cast<QAbstractScrollArea *>(widget());
}

int PaintedListAccessible::childCount() const {
    return _items.itemCount();
}

QAccessibleInterface *PaintedListAccessible::child(int index) const {
    if (index < 0 || index >= _items.itemCount())
        return nullptr;
    const QString key = _items.itemKey(index);
    // A row must keep getting the same interface, because indexOfChild() finds it by comparing
    // pointers. If the stored id no longer leads to one, a new interface is made below and its id
    // replaces the old.
    if (const auto found = _children.constFind(key); found != _children.cend()) {
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(*found))
            return known;
    }
    auto *item = new PaintedItemAccessible(area(), _items, key);
    // Keys must differ between rows: two rows with the same key would share one interface.
    _children.insert(key, QAccessible::registerAccessibleInterface(item));
    return item;
}

// Known by its id rather than by its type: any interface may be asked about, WebEngine's too.
int PaintedListAccessible::indexOfChild(const QAccessibleInterface *child) const {
    for (auto at = _children.cbegin(); child && at != _children.cend(); ++at) {
        // Gives the row's number as it is now, or -1 if the row is gone but not yet pruned. Rows
        // that child() was never asked for have no entry and are not found.
        if (QAccessible::accessibleInterface(at.value()) == child)
            return _items.rowOfKey(at.key());
    }
    return -1;
}

QAccessibleInterface *PaintedListAccessible::focusChild() const {
    const int row = _items.currentRow();
    return widget()->hasFocus() && row >= 0 ? child(row) : nullptr;
}

QAccessibleInterface *PaintedListAccessible::childAt(int x, int y) const {
    // The question comes in screen coordinates while itemRect() is in the viewport's.
    const QPoint local = area()->viewport()->mapFromGlobal(QPoint(x, y));
    for (int row = 0; row < _items.itemCount(); ++row) {
        if (_items.itemRect(row).contains(local))
            return child(row);
    }
    return nullptr;
}

void PaintedListAccessible::prune() {
    for (auto it = _children.begin(); it != _children.end();) {
        if (_items.rowOfKey(it.key()) >= 0) {
            ++it;
            continue;
        }
        if (QAccessibleInterface *gone = QAccessible::accessibleInterface(*it)) {
            // Sent while the interface is still registered, so that listeners can look at it; only
            // then is it deleted and its id dropped.
            QAccessibleEvent event(gone, QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&event);
        }
        QAccessible::deleteAccessibleInterface(*it);
        it = _children.erase(it);
    }
}

void PaintedListAccessible::focusArrived(QAbstractScrollArea *area) {
    // With the area as context, Qt drops the queued call if the widget is destroyed first. The row
    // is read when the call runs, so a move made meanwhile is the one told.
    QMetaObject::invokeMethod(
        area, [area] { currentChanged(area); }, Qt::QueuedConnection);
}

void PaintedListAccessible::currentChanged(QAbstractScrollArea *area) {
    PaintedListAccessible *list = listOf(area);
    const int row = list ? list->_items.currentRow() : -1;
    if (row < 0)
        return;
    QAccessibleInterface *item = list->child(row);
    QAccessibleEvent selection(item, QAccessible::Selection);
    QAccessible::updateAccessibility(&selection);
    // Without this test, a row changed from code would draw the screen reader away from the widget
    // that has the focus.
    if (area->hasFocus()) {
        QAccessibleEvent focus(item, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void PaintedListAccessible::rowAdded(QAbstractScrollArea *area, int row) {
    PaintedListAccessible *list = listOf(area);
    // child() gives null for a row out of range, and an event cannot be built on a null interface.
    if (!list || row < 0 || row >= list->_items.itemCount())
        return;
    QAccessibleEvent created(list->child(row), QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&created);
}

void PaintedListAccessible::rowsChanged(QAbstractScrollArea *area) {
    // To be called after the rows have changed: prune() asks rowOfKey() for each known key, and a
    // row still in the list would be kept.
    if (PaintedListAccessible *list = listOf(area))
        list->prune();
}

} // namespace chatdesk
