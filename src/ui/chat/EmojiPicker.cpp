/*
 * Shows emoji in a grid, taken from one group or from a search, and hands the picked one out
 * through picked(). Both sources go through fill(), which replaces the model's rows, and clicks
 * and keys alike end in pickRow() with a row number. The search field and the checked group button
 * decide together what is shown: emptying the field goes back to the checked group, and pressing a
 * group empties the field.
 */
#include "ui/chat/EmojiPicker.h"

#include "core/EmojiNames.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QToolButton>

namespace chatdesk {

namespace {

// Large enough to tell faces apart.
constexpr int emojiPixels = 24;
constexpr int cellPixels = 36;
constexpr int columns = 9;
constexpr int rowsOnView = 7;

} // namespace

EmojiPicker::EmojiPicker(QWidget *parent)
    // A window of its own rather than a popup: a screen reader finds no popup window in the
    // tree, only what has the focus in it. It closes when it loses the keyboard, as a popup does.
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint), _search(new QLineEdit(this)),
      _groups(new QButtonGroup(this)), _list(new QListView(this)),
      _model(new QStandardItemModel(this)) {
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(QStringLiteral("Emoji"));
    _search->setPlaceholderText(QStringLiteral("Search emoji"));
    _search->setAccessibleName(QStringLiteral("Search emoji"));
    _search->setClearButtonEnabled(true);
    _search->installEventFilter(this);

    auto *groupRow = new QHBoxLayout;
    groupRow->setSpacing(0);
    const QStringList groups = EmojiNames::groups();
    for (int group = 0; group < groups.size(); ++group) {
        auto *button = new QToolButton(this);
        const QList<EmojiNames::Emoji> emoji = EmojiNames::inGroup(group);
        button->setText(emoji.isEmpty() ? groups.at(group).left(1) : emoji.first().emoji);
        button->setToolTip(groups.at(group));
        button->setAccessibleName(groups.at(group));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::TabFocus);
        // The group's index is the button's id, so idClicked can go straight to showGroup().
        _groups->addButton(button, group);
        groupRow->addWidget(button);
    }
    connect(_groups, &QButtonGroup::idClicked, this, &EmojiPicker::showGroup);

    QFont font = _list->font();
    font.setPixelSize(emojiPixels);
    _list->setFont(font);
    _list->setModel(_model);
    _list->setViewMode(QListView::IconMode);
    _list->setFlow(QListView::LeftToRight);
    _list->setWrapping(true);
    _list->setResizeMode(QListView::Adjust);
    // Icon mode lets items be dragged about by default; this pins them to the grid.
    _list->setMovement(QListView::Static);
    _list->setUniformItemSizes(true);
    _list->setGridSize(QSize(cellPixels, cellPixels));
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setAccessibleName(QStringLiteral("Emoji"));
    _list->installEventFilter(this);
    connect(_list, &QListView::clicked, this,
            [this](const QModelIndex &index) { pickRow(index.row()); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->addWidget(_search);
    column->addLayout(groupRow);
    column->addWidget(_list, 1);
    // The bar's width is added so that it takes no room from the columns: 9 * 36 = 324, plus the
    // bar, plus 20, of which 12 are the side margins. The height is 7 * 36 = 252, plus 100 for the
    // search field and the group buttons.
    const int scrollBar = _list->verticalScrollBar()->sizeHint().width();
    setFixedSize(columns * cellPixels + scrollBar + 20, rowsOnView * cellPixels + 100);

    connect(_search, &QLineEdit::textChanged, this, &EmojiPicker::search);
    showGroup(0);
}

// The corner is where the picker's bottom right goes. A picker 350 wide opened at x = 200 would
// start at -150, so on a screen whose area begins at 0 it is moved to 0. A point on no screen
// leaves the position as computed.
void EmojiPicker::popUp(const QPoint &corner) {
    QPoint topLeft = corner - QPoint(width(), height());
    if (const QScreen *screen = QGuiApplication::screenAt(corner)) {
        const QRect area = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), area.left(), area.right() - width()));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), area.bottom() - height()));
    }
    move(topLeft);
    // Text left from the last time sends textChanged, and search() then brings back the checked
    // group; with the field already empty the list stays as it was.
    _search->clear();
    show();
    raise();
    activateWindow();
    _search->setFocus(Qt::PopupFocusReason);
}

QStringList EmojiPicker::shownNames() const {
    QStringList names;
    for (int row = 0; row < _model->rowCount(); ++row)
        names << _model->item(row)->data(Qt::AccessibleTextRole).toString();
    return names;
}

// Checking the button from code does not emit idClicked, so this does not call itself.
void EmojiPicker::showGroup(int group) {
    if (QAbstractButton *button = _groups->button(group))
        button->setChecked(true);
    if (!_search->text().isEmpty()) {
        // The group is what the user asked for now: the search gives way.
        const QSignalBlocker quiet(_search);
        // With signals on, this would reach search(), which would call back here and fill the list
        // twice.
        _search->clear();
    }
    fill(EmojiNames::inGroup(group));
}

void EmojiPicker::search(const QString &words) {
    if (words.trimmed().isEmpty()) {
        // The checked id is -1 when no button is checked, which becomes the first group.
        showGroup(std::max(0, _groups->checkedId()));
        return;
    }
    fill(EmojiNames::matching(words, maxFound));
}

void EmojiPicker::fill(const QList<EmojiNames::Emoji> &found) {
    // Deletes the old items, so no item pointer or index may be kept across a fill.
    _model->clear();
    for (const EmojiNames::Emoji &emoji : found) {
        auto *item = new QStandardItem(emoji.emoji);
        // A screen reader says the name; the glyph alone is read inconsistently.
        item->setData(emoji.name, Qt::ToolTipRole);
        item->setData(emoji.name, Qt::AccessibleTextRole);
        item->setTextAlignment(Qt::AlignCenter);
        _model->appendRow(item);
    }
    _list->scrollToTop();
}

void EmojiPicker::pickRow(int row) {
    // Also covers Enter on a search that found nothing: row 0 does not exist, and the picker stays
    // open.
    if (row < 0 || row >= _model->rowCount())
        return;
    // The text is copied and the picker closed before the signal, so a receiver runs with the
    // picker already hidden and its parent window asked to take the keyboard.
    const QString emoji = _model->item(row)->text();
    close();
    emit picked(emoji);
}

// Hears the keys of the search field and the list before they do; returning true keeps a key from
// them.
bool EmojiPicker::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == _search) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            pickRow(0);
            return true;
        }
        if (key->key() == Qt::Key_Down && _model->rowCount() > 0) {
            _list->setFocus(Qt::TabFocusReason);
            // Gives the arrow keys a row to start from, and Enter a row to pick.
            _list->setCurrentIndex(_model->index(0, 0));
            return true;
        }
    } else if (watched == _list) {
        // Space picks here but not in the search field, where it has to be typed.
        const bool press = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                           key->key() == Qt::Key_Space;
        if (press && _list->currentIndex().isValid()) {
            pickRow(_list->currentIndex().row());
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

bool EmojiPicker::event(QEvent *event) {
    // Hiding can itself deactivate the window; the visibility check keeps that from closing it a
    // second time.
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        close();
    // The keyboard goes back to the window the picker was opened from, as from a popup.
    if (event->type() == QEvent::Hide && parentWidget())
        parentWidget()->activateWindow();
    return QFrame::event(event);
}

// Escape gets here when the focused child leaves it unhandled. Qt closes only popups on Escape by
// itself, and this is a tool window.
void EmojiPicker::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace chatdesk
