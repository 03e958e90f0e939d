#pragma once

#include "ui/lists/PaintedItems.h"

#include <QListView>
#include <QStringList>

class QStringListModel;

namespace chatdesk {

// The list of what may complete the word being typed (nicknames after "@", emoji after ":"),
// shown over the window just above the input. The keyboard stays in the input, which hands the
// popup Up, Down, Enter, Tab and Esc; since the input is its focus proxy, a screen reader hears
// the row the keyboard is on as the focus moves.
class CompletionPopup : public QListView, public PaintedItems {
    Q_OBJECT
    Q_INTERFACES(chatdesk::PaintedItems)
public:
    // The rows as shown, and what each puts in the input.
    struct Choice {
        QString shown;
        QString inserted;
    };

    explicit CompletionPopup(QWidget *input);

    // Shows the choices above the input under the accessible name `name`, the first one
    // current; hides the popup when there are none.
    void offer(const QString &name, const QList<Choice> &choices);
    void dismiss();
    // Moves the current row by `step`, going round.
    void move(int step);
    // What the current row puts in the input; empty when the popup is hidden.
    QString currentInsertion() const;
    const QList<Choice> &choices() const { return _choices; }

    QAccessible::Role listRole() override { return QAccessible::List; }
    QAccessible::Role itemRole() override { return QAccessible::ListItem; }
    int itemCount() override { return static_cast<int>(_choices.size()); }
    QString itemKey(int row) override { return _choices.value(row).inserted; }
    int rowOfKey(const QString &key) override;
    QString itemName(int row) override { return _choices.value(row).shown; }
    QString itemDescription(int) override { return {}; }
    QRect itemRect(int row) override;
    int currentRow() override { return currentIndex().isValid() ? currentIndex().row() : -1; }
    QStringList itemActions(int row) override;
    void doItemAction(int row, const QString &action) override;

Q_SIGNALS:
    // A row was clicked, or pressed by a screen reader.
    void chosen(const QString &inserted);

private:
    // Most popups show a handful; longer lists scroll.
    static constexpr int maxRowsOnView = 8;

    void place();

    QWidget *_input;
    QStringListModel *_model;
    QList<Choice> _choices;
};

} // namespace chatdesk
