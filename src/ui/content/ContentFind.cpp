/*
 * Searches the shown text of the messages in the room on view and keeps the matches as a list
 * sorted by entry number, with an index for the current one. Typing in the bar, opening it and a
 * change of the room all lead to search, which builds the list anew and tries to stay on the same
 * match. Stepping only moves the index. The pane learns of the results through two signals, and
 * asks marksOf for the marks of an entry when it paints.
 */
#include "ui/content/ContentFind.h"

#include "ui/content/EntryText.h"
#include "ui/content/FindBar.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QShortcut>

#include <algorithm>

namespace chatdesk {

namespace {

constexpr int barMargin = 8;
constexpr int barWidth = 360;

} // namespace

ContentFind::ContentFind(QAbstractScrollArea &pane, std::function<NumberedRoom()> roomOnView)
    : _pane(pane), _roomOnView(std::move(roomOnView)) {
    QWidget *parent = pane.parentWidget();
    // A pane that has no parent yet holds the bar itself until open() moves it.
    _bar = new FindBar(parent ? parent : &pane);
    _bar->hide();
    connect(_bar, &FindBar::textChanged, this, [this] { find(true); });
    connect(_bar, &FindBar::nextRequested, this, [this] { goToMatch(1); });
    connect(_bar, &FindBar::previousRequested, this, [this] { goToMatch(-1); });
    connect(_bar, &FindBar::closeRequested, this, &ContentFind::close);
    // Window-wide, so that the input bar finds too; a pane under a pushed page does not.
    auto *key = new QShortcut(QKeySequence::Find, &pane);
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, &ContentFind::open);
}

ContentFind::~ContentFind() {
    // The bar is the parent's child, which may outlive the pane.
    delete _bar;
}

FindBar *ContentFind::bar() const {
    return _bar;
}

bool ContentFind::isOpen() const {
    return !_bar->isHidden();
}

void ContentFind::open() {
    QWidget *focus = QApplication::focusWidget();
    // Opening again while the bar has the focus must not replace the widget remembered from the
    // first time.
    if (!_bar->isAncestorOf(focus))
        _focusBefore = focus;
    // The pane may have been put in a layout since it was made.
    if (QWidget *parent = _pane.parentWidget(); parent && _bar->parentWidget() != parent)
        _bar->setParent(parent);
    // Comes after the change of parent, as the geometry is in the parent's coordinates.
    place();
    _bar->start();
    find(true);
}

void ContentFind::place() {
    if (!_bar)
        return;
    const QWidget *viewport = _pane.viewport();
    const QRect view(viewport->mapTo(_bar->parentWidget(), QPoint()), viewport->size());
    // A view 800 wide from x = 0 gets a bar of 360 at x = 432; a view 300 wide gets 300 - 16 =
    // 284.
    const int width = std::min(barWidth, view.width() - 2 * barMargin);
    _bar->setGeometry(view.right() + 1 - barMargin - width, view.top() + barMargin, width,
                      _bar->sizeHint().height());
}

int ContentFind::coveredHeight() const {
    return _bar->geometry().bottom() + 1 -
           _pane.viewport()->mapTo(_bar->parentWidget(), QPoint()).y();
}

void ContentFind::close() {
    // Hidden before the signal goes out: marksOf returns nothing for a closed bar, so the repaint
    // clears the marks. The text stays in the bar, and with no current match left the next search
    // begins at the newest.
    _bar->hide();
    _matches.clear();
    _current = -1;
    Q_EMIT marksChanged();
    if (_focusBefore && _focusBefore->isVisible())
        _focusBefore->setFocus(Qt::OtherFocusReason);
    else
        _pane.setFocus(Qt::OtherFocusReason);
}

bool ContentFind::follow() {
    if (!isOpen())
        return false;
    const NumberedRoom room = _roomOnView();
    // Both this and `was` have to be taken before search(), which overwrites the room and the
    // current match.
    const bool newRoom = _roomId != room.id();
    const std::optional<Match> was = current();
    search(room);
    const std::optional<Match> now = current();
    if (newRoom && now)
        Q_EMIT showWanted(now->number);
    // Without a current match before, the entries there had none: a match found now lies in the
    // entries that came.
    const bool stays = !was || (now && now->number == was->number && now->start == was->start);
    return newRoom || !stays;
}

void ContentFind::find(bool show) {
    search(_roomOnView());
    if (const std::optional<Match> now = current(); show && now)
        Q_EMIT showWanted(now->number);
    // Sent without a match too, so that marks of the previous text go away.
    Q_EMIT marksChanged();
}

// The match the search was on stays current while it lasts; otherwise the newest is.
void ContentFind::search(const NumberedRoom &room) {
    const std::optional<Match> was = _roomId == room.id() ? current() : std::nullopt;
    _roomId = room.id();
    _matches.clear();
    const QString needle = _bar->text();
    // An empty needle would be found at the same place forever, as the loop below advances by its
    // length.
    if (!needle.isEmpty()) {
        // Index 0 is the newest entry, so counting down puts the oldest matches first, the order
        // marksOf needs for its binary search.
        for (size_t index = room.size(); index-- > 0;) {
            const auto *message = std::get_if<TextMessage>(&room.at(index));
            if (!message)
                continue;
            const QString shown = EntryText::shown(message->text());
            // Matches do not overlap: "aa" in "aaaa" is found at 0 and 2, not at 1.
            for (qsizetype at = shown.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
                 at = shown.indexOf(needle, at + needle.size(), Qt::CaseInsensitive))
                _matches.push_back({room.numberAt(index), at, needle.size()});
        }
    }
    // The newest match, or -1 when there is none, which current() reads as no match.
    _current = int(_matches.size()) - 1;
    if (was) {
        for (size_t i = 0; i < _matches.size(); ++i) {
            // Compared by entry and position, since places in the list shift when entries come or
            // go.
            if (_matches[i].number == was->number && _matches[i].start == was->start)
                _current = int(i);
        }
    }
    showCount();
}

std::optional<ContentFind::Match> ContentFind::current() const {
    if (_current < 0)
        return std::nullopt;
    return _matches[size_t(_current)];
}

// `step` 1 goes to the next match back in time, -1 to the one after it; both go round.
void ContentFind::goToMatch(int step) {
    // An empty list would mean a remainder by zero below, and matches of a room that has left the
    // view lead nowhere.
    if (_matches.empty() || _roomId != _roomOnView().id())
        return;
    const int count = int(_matches.size());
    // In C++ the remainder of a negative number is not positive, hence the added count: with 3
    // matches, step 1 from 0 gives (-1 + 3) % 3 = 2.
    _current = ((_current - step) % count + count) % count;
    showCount();
    Q_EMIT showWanted(_matches[size_t(_current)].number);
    Q_EMIT marksChanged();
}

void ContentFind::showCount() {
    if (_bar->text().isEmpty())
        _bar->setCount(QString());
    else if (_matches.empty())
        _bar->setCount(QStringLiteral("No matches"));
    else
        _bar->setCount(
            QStringLiteral("%1 of %2").arg(int(_matches.size()) - _current).arg(_matches.size()));
}

QList<ContentFind::Mark> ContentFind::marksOf(const QString &roomId, quint64 number) const {
    QList<Mark> marks;
    if (!isOpen() || roomId != _roomId)
        return marks;
    // Only the number is compared; the zeros in the sought value play no part. An entry without
    // matches gives an empty range.
    const auto [first, last] =
        std::equal_range(_matches.begin(), _matches.end(), Match{number, 0, 0},
                         [](const Match &a, const Match &b) { return a.number < b.number; });
    for (auto match = first; match != last; ++match)
        marks.append({match->start, match->length, match - _matches.begin() == _current});
    return marks;
}

} // namespace chatdesk
