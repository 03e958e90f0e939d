/*
 * Keeps the rows in two parallel forms: the shown strings in the model the view draws, and the
 * full choices in a list that turns a row number into the text to insert. offer() fills both
 * before it places and shows the popup, and dismiss() empties both, so a row number means the same
 * in each. A picked row leaves through chosen(), which does not itself hide the popup.
 */
#include "ui/chat/CompletionPopup.h"

#include "ui/lists/PaintedListAccessible.h"
#include "ui/widgets/Palette.h"

#include <QAccessibleActionInterface>
#include <QStringListModel>

namespace chatdesk {

CompletionPopup::CompletionPopup(QWidget *input)
    : QListView(input->window()), _input(input), _model(new QStringListModel(this)) {
    // Before the model: an item view tells a screen reader of its model, and the interface it
    // is known by then is the one it keeps.
    PaintedListAccessible::install();
    setModel(_model);
    setFocusProxy(input);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font = this->font();
    font.setPixelSize(FontSize::body);
    setFont(font);
    hide();
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        emit chosen(_choices.value(index.row()).inserted);
    });
}

void CompletionPopup::offer(const QString &name, const QList<Choice> &choices) {
    if (choices.isEmpty()) {
        dismiss();
        return;
    }
    _choices = choices;
    QStringList shown;
    for (const Choice &choice : choices)
        shown << choice.shown;
    _model->setStringList(shown);
    PaintedListAccessible::rowsChanged(this);
    setAccessibleName(name);
    // The input may have moved into another window since the popup was made.
    if (parentWidget() != _input->window())
        setParent(_input->window());
    // Needs the new parent and the filled model: the input's corner is mapped into the parent, and
    // the size is taken from the rows.
    place();
    show();
    raise();
    setCurrentIndex(_model->index(0));
    PaintedListAccessible::currentChanged(this);
}

void CompletionPopup::dismiss() {
    hide();
    _choices.clear();
    _model->setStringList({});
    PaintedListAccessible::rowsChanged(this);
}

void CompletionPopup::move(int step) {
    const int count = itemCount();
    if (count == 0)
        return;
    // Adding count before the second remainder keeps the row from going negative: with 5 rows, a
    // step of -1 from row 0 gives -1, then 4.
    setCurrentIndex(_model->index(((currentRow() + step) % count + count) % count));
    PaintedListAccessible::currentChanged(this);
}

QString CompletionPopup::currentInsertion() const {
    if (isHidden() || !currentIndex().isValid())
        return {};
    return _choices.value(currentIndex().row()).inserted;
}

// Where two choices insert the same text, the first row is found.
int CompletionPopup::rowOfKey(const QString &key) {
    for (int row = 0; row < itemCount(); ++row) {
        if (_choices.at(row).inserted == key)
            return row;
    }
    return -1;
}

QRect CompletionPopup::itemRect(int row) {
    return visualRect(_model->index(row));
}

QStringList CompletionPopup::itemActions(int) {
    return {QAccessibleActionInterface::pressAction()};
}

void CompletionPopup::doItemAction(int row, const QString &) {
    emit chosen(_choices.value(row).inserted);
}

void CompletionPopup::place() {
    const int rows = std::min(itemCount(), maxRowsOnView);
    const int rowHeight = std::max(sizeHintForRow(0), fontMetrics().height());
    const int height = rows * rowHeight + 2 * frameWidth();
    // 240 wins over both other limits: an input 600 wide and a column hint of 150 give 190, raised
    // to 240.
    const int width = std::max(240, std::min(_input->width(), sizeHintForColumn(0) + 40));
    const QPoint corner = _input->mapTo(parentWidget(), QPoint(0, 0));
    // Sits on the input's top edge, or at the window's top when there is too little room above.
    setGeometry(corner.x(), std::max(0, corner.y() - height), width, height);
}

} // namespace chatdesk
