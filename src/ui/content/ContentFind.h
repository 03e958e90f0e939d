#pragma once

#include "ui/content/NumberedRoom.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QAbstractScrollArea;
class QWidget;

namespace chatdesk {

class FindBar;

// Finds text in the messages of the room a pane shows, in any letter case: owns the bar over
// the pane and the matches, and tells the pane what to mark and which entry to bring into view.
// Ctrl+F anywhere in the pane's window opens the bar; Esc closes it and gives the focus back.
// The current match is counted from the newest, as the search goes back in time; it stays
// current while the room holds it, whatever arrives.
class ContentFind : public QObject {
    Q_OBJECT
public:
    // A stretch of an entry's shown text that matches.
    struct Mark {
        qsizetype start;
        qsizetype length;
        bool current;
    };

    // `roomOnView` tells which room the pane shows now, as the pane names its entries.
    ContentFind(QAbstractScrollArea &pane, std::function<NumberedRoom()> roomOnView);
    ~ContentFind() override;

    FindBar *bar() const;
    bool isOpen() const;
    // Opens the bar, as Ctrl+F does, and finds what it holds.
    void open();
    // Lays the bar over the top right corner of the pane's viewport.
    void place();
    // Finds again in the room on view after it changed; only a room new to the search moves the
    // view. True when marks on entries that were there before changed, which a view that only
    // moved what it drew would not show.
    bool follow();
    // The marks on the entry numbered `number` of room `roomId`, in the order of its text.
    QList<Mark> marksOf(const QString &roomId, quint64 number) const;
    // How far down the viewport the bar reaches: an entry shown for a match lies below it.
    int coveredHeight() const;

Q_SIGNALS:
    // Other parts of the entries are marked: the pane paints them anew.
    void marksChanged();
    // The current match lies in the entry numbered `number`: the pane brings it into view.
    void showWanted(quint64 number);

private:
    struct Match {
        quint64 number;
        qsizetype start;
        qsizetype length;
    };

    void find(bool show);
    void search(const NumberedRoom &room);
    void goToMatch(int step);
    void close();
    void showCount();
    std::optional<Match> current() const;

    QAbstractScrollArea &_pane;
    std::function<NumberedRoom()> _roomOnView;
    // Over the pane but a child of the pane's parent: a screen reader reads the pane's children
    // as the entries of the list.
    QPointer<FindBar> _bar;
    QPointer<QWidget> _focusBefore;
    QString _roomId;
    // Oldest first.
    std::vector<Match> _matches;
    int _current = -1;
};

} // namespace chatdesk
