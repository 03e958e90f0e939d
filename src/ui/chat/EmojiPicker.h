#pragma once

#include "core/EmojiNames.h"

#include <QFrame>

class QButtonGroup;
class QLineEdit;
class QListView;
class QStandardItemModel;

namespace chatdesk {

// The emoji by group, with a search field over their names: a popup over the input bar. A click,
// Enter or Space on an emoji picks it; Enter in the search field picks the first one found; Down
// goes from the search field to the emoji; Esc closes.
class EmojiPicker : public QFrame {
    Q_OBJECT
public:
    explicit EmojiPicker(QWidget *parent = nullptr);

    // Opens with its bottom right corner at `corner` (global coordinates), the search field
    // empty and focused.
    void popUp(const QPoint &corner);

    QLineEdit *searchField() const { return _search; }
    QListView *emojiList() const { return _list; }
    // The emoji on show, as their names.
    QStringList shownNames() const;
    void showGroup(int group);

Q_SIGNALS:
    void picked(const QString &emoji);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A search shows this many at most; a word of two letters fits hundreds.
    static constexpr int maxFound = 200;

    void search(const QString &words);
    void fill(const QList<EmojiNames::Emoji> &found);
    void pickRow(int row);

    QLineEdit *_search;
    QButtonGroup *_groups;
    QListView *_list;
    QStandardItemModel *_model;
};

} // namespace chatdesk
