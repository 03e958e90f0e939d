/*
 * Binds a line edit to the shared input value in both directions and gathers around it what helps
 * with writing: completion, emoji, sent history, spelling marks and typing notices. What the user
 * types goes through keepValue into the shared input. Completions, history lines, emoji and
 * spelling replacements are written to the shared input too, and its changed signal brings them to
 * the field through showValue. Keys pass the event filter first, where an open popup comes before
 * Tab completion and history. Spelling runs apart from this, in short passes started by a timer.
 */
#include "ui/chat/InputBar.h"

#include "core/CopyToInput.h"
#include "core/EmojiNames.h"
#include "session/SharedState.h"
#include "ui/chat/CompletionPopup.h"
#include "ui/chat/EmojiPicker.h"
#include "ui/chat/MessageField.h"
#include "ui/widgets/FocusRingButton.h"
#include "ui/widgets/Palette.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace chatdesk {

namespace {

// What ":" and letters must come to before emoji are offered: one letter fits too many, and
// ":D" or ":P" are faces of their own.
constexpr int emojiNameMinLetters = 2;
constexpr int maxEmojiOffered = 12;
// What one pass of the spell check may take of the GUI thread: far below a frame. Words already
// checked cost nothing, so only a long paste of new words takes more than one pass.
constexpr int spellBudgetMs = 3;
constexpr int maxSuggestions = 5;

// The name typed after ":", when the word is one; empty otherwise.
QString emojiNameOf(const QString &word) {
    // The length counts the colon: ":D" has two characters and is left alone, ":sm" has three and
    // goes on.
    if (!word.startsWith(QLatin1Char(':')) || word.size() < 1 + emojiNameMinLetters)
        return {};
    const QString name = word.mid(1);
    // One other character rules the whole word out, so ":-)" is long enough but offers nothing
    // because of its bracket.
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-'))
            return {};
    }
    return name;
}

} // namespace

// A paper plane pointing right, drawn in a 24 by 24 box.
static QIcon sendIcon() {
    QPainterPath plane;
    plane.moveTo(2.01, 21);
    plane.lineTo(23, 12);
    plane.lineTo(2.01, 3);
    plane.lineTo(2, 10);
    plane.lineTo(17, 12);
    plane.lineTo(2, 14);
    plane.closeSubpath();

    QIcon icon;
    // One pixmap for standard screens and one with twice the pixels for dense ones; QIcon picks
    // between them by the ratio each carries.
    for (const qreal ratio : {1.0, 2.0}) {
        const int side = qRound(FontSize::icon * ratio);
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / 24.0, side / 24.0);
        painter.fillPath(plane, QColor::fromRgba(Palette::mediaIcon));
        painter.end();
        // Set only after painting. With a ratio of 2 set before, the painter would already count
        // in logical units, and the scale above would draw the plane twice too large.
        pixmap.setDevicePixelRatio(ratio);
        icon.addPixmap(pixmap);
    }
    return icon;
}

InputBar::InputBar(SharedState &shared, QWidget *parent)
    : QWidget(parent), _shared(shared), _field(new MessageField(this)),
      _send(new FocusRingButton(this)), _emojiButton(new FocusRingButton(this)),
      _spelling(new SpellChecker(this)) {
    _field->setFrame(false);
    _field->setTextMargins(20, 0, 0, 0);
    // Kept as the site and its users know it: do not mend.
    _field->setPlaceholderText(QStringLiteral("Type here.."));
    QPalette palette = _field->palette();
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgba(Palette::mediaIcon));
    _field->setPalette(palette);
    _field->setAccessibleName(QStringLiteral("Message"));

    _standardFont = _field->font();
    _send->setIcon(sendIcon());
    _send->setToolTip(QStringLiteral("Send Message"));
    _send->setAccessibleName(QStringLiteral("Send Message"));
    // A click must leave the keyboard in the field, ready for the next message; Tab reaches it.
    _send->setFocusPolicy(Qt::TabFocus);

    _emojiButton->setText(QStringLiteral("🙂"));
    _emojiButton->setToolTip(QStringLiteral("Emoji"));
    _emojiButton->setAccessibleName(QStringLiteral("Emoji"));
    _emojiButton->setFocusPolicy(Qt::TabFocus);
    connect(_emojiButton, &QToolButton::clicked, this, &InputBar::openEmojiPicker);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_field, 1, Qt::AlignVCenter);
    layout->addWidget(_emojiButton, 0, Qt::AlignVCenter);
    layout->addWidget(_send, 0, Qt::AlignVCenter);
    // Tab goes as the eye does, from the field to the emoji button to the send button.
    setTabOrder(_field, _emojiButton);
    setTabOrder(_emojiButton, _send);

    // The shared input may already hold text when a bar is made, so it is shown now; the
    // connection below reports only later changes.
    showValue(shared.input.value());
    connect(&shared.input, &TextEditingController::changed, this,
            [this] { showValue(_shared.input.value()); });
    _field->installEventFilter(this);
    // QLineEdit emits textEdited for the user's edits but not for setText, so text put there by
    // the program neither announces typing nor opens the popup.
    connect(_field, &QLineEdit::textEdited, this, &InputBar::onUserEdit);
    connect(_field, &QLineEdit::cursorPositionChanged, this, &InputBar::keepValue);
    connect(_field, &QLineEdit::selectionChanged, this, &InputBar::keepValue);
    connect(_field, &QLineEdit::returnPressed, this, &InputBar::send);
    connect(_send, &QToolButton::clicked, this, &InputBar::send);
    // The bar draws anew, and may announce typing again, whenever the chat around it changes.
    connect(&shared.pool, &MessagePool::entryAdded, this, &InputBar::startDrawing);
    connect(&shared.pool, &MessagePool::tabsChanged, this, &InputBar::startDrawing);
    connect(&shared.pool, &MessagePool::usersChanged, this, &InputBar::startDrawing);
    connect(&shared.pool, &MessagePool::onlineChanged, this, &InputBar::startDrawing);
    connect(&shared.user, &SignedInUser::focusChanged, this, &InputBar::startDrawing);
    connect(&shared.status, &ChatStatus::changed, this, &InputBar::startDrawing);

    // A zero interval runs the pass once the events already waiting are done. Starting a running
    // timer restarts it, so a typed letter, which changes both text and caret, still costs one
    // pass.
    _spellPass.setSingleShot(true);
    _spellPass.setInterval(0);
    connect(&_spellPass, &QTimer::timeout, this, &InputBar::checkSpelling);
    connect(_field, &QLineEdit::textChanged, &_spellPass, qOverload<>(&QTimer::start));
    connect(_field, &QLineEdit::cursorPositionChanged, &_spellPass, qOverload<>(&QTimer::start));
    connect(&shared.pool, &MessagePool::usersChanged, this, &InputBar::recheckSpelling);
    connect(&shared.user, &SignedInUser::changed, this, &InputBar::recheckSpelling);
    connect(_spelling, &SpellChecker::ready, this, &InputBar::recheckSpelling);
    connect(&shared.writing, &WritingPreferences::changed, this,
            &InputBar::followWritingPreferences);
    followWritingPreferences();
    connect(&shared.writing, &WritingPreferences::changed, this, &InputBar::followTextScale);
    followTextScale();
}

void InputBar::followTextScale() {
    const int percent = _shared.writing.textScale();
    // The signal behind this also drives the other writing preferences, so an unchanged scale ends
    // here. _textScale starts at 0, which lets the first call with a real percentage through.
    if (percent == _textScale)
        return;
    _textScale = percent;
    // Starts from the standard font each time, so that scales do not pile up: 10 points become 15
    // at 150 percent and 10 again at 100. A font set in points reports a pixel size of -1, hence
    // the two branches below.
    QFont font = _standardFont;
    if (font.pixelSize() > 0)
        font.setPixelSize(FontSize::scaled(font.pixelSize(), percent));
    else
        font.setPointSizeF(font.pointSizeF() * percent / 100);
    _field->setFont(font);
    const int icon = FontSize::scaled(FontSize::icon, percent);
    _send->setIconSize(QSize(icon, icon));
    QFont emojiFont = _emojiButton->font();
    // The emoji is text, not an icon, so it is sized by its font: an icon of 24 pixels gives a
    // font of 18.
    emojiFont.setPixelSize(icon * 3 / 4);
    _emojiButton->setFont(emojiFont);
}

void InputBar::followWritingPreferences() {
    const WritingPreferences &writing = _shared.writing;
    for (const QString &word : writing.personalWords())
        _spelling->addWord(word);
    // Comes before the returns below: a new personal word must lift its mark even when the
    // language stays the same and no dictionary is loaded.
    recheckSpelling();
    if (!writing.spellChecking()) {
        _spelling->unload();
        // Takes the underlines away at once, without waiting for the pass that recheckSpelling has
        // just queued.
        _field->setMarks({});
        return;
    }
    const QList<SpellChecker::Dictionary> installed = SpellChecker::installed();
    QStringList languages;
    for (const SpellChecker::Dictionary &dictionary : installed)
        languages << dictionary.language;
    QString language = writing.spellLanguage();
    // A preferred language with no dictionary installed gives way to one picked among the
    // installed by the system's locale. If that finds none, or the language is already chosen,
    // nothing is loaded.
    if (!languages.contains(language))
        language = SpellChecker::languageFor(languages, QLocale::system());
    if (language.isEmpty() || language == _spelling->chosenLanguage())
        return;
    // languages was filled in the order of installed, so an index in one fits the other.
    // languageFor must return an entry of the list or an empty string, since indexOf gives -1 for
    // anything else.
    _spelling->load(installed.at(languages.indexOf(language)));
}

void InputBar::checkSpelling() {
    const QString text = _field->text();
    // Words are looked up only for a new text, after a pass that ran out of time, or when the
    // exempt nicknames are out of date. Otherwise the pass merely filters the kept marks for the
    // new caret.
    if (text != _checkedText || !_checkedWhole || _exemptStale) {
        if (_exemptStale) {
            _exempt.clear();
            for (const PresentUser &user : _shared.pool.users())
                _exempt.insert(user.nickname().toLower());
            _exempt.insert(ownNickname().toLower());
            _exemptStale = false;
        }
        _checkedMarks = _spelling->misspelt(text, _exempt, spellBudgetMs, &_checkedWhole);
        _checkedText = text;
    }
    // The word being typed is not done yet: it is marked once the caret leaves it.
    QList<SpellChecker::Range> marks = _checkedMarks;
    // With "helo" at the start, a caret at 4 hides the mark and a caret at 5, after a space, shows
    // it. Only the copy is filtered: _checkedMarks keeps the word for the next caret move and for
    // the context menu.
    const int caret = _field->cursorPosition();
    marks.removeIf(
        [caret](const SpellChecker::Range &mark) { return caret == mark.start + mark.length; });
    _field->setMarks(marks);
    // The marks found so far are already on show. Going back through the event loop lets keys and
    // painting in before the next pass takes up the rest.
    if (!_checkedWhole)
        _spellPass.start();
}

QMenu *InputBar::contextMenu(int position) {
    QMenu *menu = _field->createStandardContextMenu();
    // The word still being typed counts here, though it is not underlined yet: with the keyboard
    // the menu opens at the caret, which is where that word ends.
    const QList<SpellChecker::Range> &found =
        _checkedText == _field->text() ? _checkedMarks : _field->marks();
    // Both ends count: a mark at 0 of length 4 is found from position 0 to 4, so a caret just
    // behind the last letter still hits it.
    const auto mark = std::find_if(found.begin(), found.end(), [position](const auto &range) {
        return position >= range.start && position <= range.start + range.length;
    });
    if (mark == found.end())
        return menu;
    const QString word = _field->text().mid(mark->start, mark->length);
    // All that follows is inserted before this action, so the entries keep the order in which they
    // are added, with a separator between them and the standard ones. For an empty menu it is
    // null, and insertAction then appends.
    QAction *first = menu->actions().value(0);
    const QStringList offered = _spelling->suggestions(word, maxSuggestions);
    for (const QString &suggestion : offered) {
        auto *replace = new QAction(suggestion, menu);
        QFont bold = replace->font();
        bold.setBold(true);
        replace->setFont(bold);
        // A copy, because mark points into a list that a spelling pass may replace while the menu
        // is open.
        const SpellChecker::Range range = *mark;
        connect(replace, &QAction::triggered, this, [this, range, word, suggestion] {
            const QString text = _field->text();
            // The text may have changed while the menu was open.
            if (text.mid(range.start, range.length) != word)
                return;
            const int end = range.start + static_cast<int>(suggestion.size());
            _shared.input.setValue(
                {text.left(range.start) + suggestion + text.mid(range.start + range.length), end,
                 end});
        });
        menu->insertAction(first, replace);
    }
    if (offered.isEmpty()) {
        auto *none = new QAction(QStringLiteral("No suggestions"), menu);
        none->setEnabled(false);
        menu->insertAction(first, none);
    }
    auto *add = new QAction(QStringLiteral("Add to dictionary"), menu);
    connect(add, &QAction::triggered, this, [this, word] {
        _shared.writing.addPersonalWord(word);
        recheckSpelling();
    });
    menu->insertAction(first, add);
    auto *ignore = new QAction(QStringLiteral("Ignore"), menu);
    connect(ignore, &QAction::triggered, this, [this, word] {
        _spelling->ignore(word);
        // The text is the same as before, so without this the kept marks would stand and the word
        // would stay underlined.
        recheckSpelling();
    });
    menu->insertAction(first, ignore);
    menu->insertSeparator(first);
    return menu;
}

void InputBar::send() {
    if (!_shared.session.hasSocket())
        return;
    // Read before sendMessage, because the shared input is empty once the message has gone and the
    // history would have nothing to add.
    const QString text = _shared.input.text().trimmed();
    _shared.session.sendMessage();
    // A message refused stays in the input for another try, and is not history yet.
    if (_shared.input.text().isEmpty())
        _shared.sent.add(text);
}

bool InputBar::eventFilter(QObject *watched, QEvent *event) {
    // Does not return, so the field still gets its focus event and can stop its caret.
    if (watched == _field && event->type() == QEvent::FocusOut && _popup)
        _popup->dismiss();
    if (watched == _field && event->type() == QEvent::ContextMenu) {
        const auto *request = static_cast<QContextMenuEvent *>(event);
        // A right click asks about the word under the pointer; the menu key has no such place, so
        // the caret stands in for it.
        const int position = request->reason() == QContextMenuEvent::Mouse
                                 ? _field->cursorPositionAt(request->pos())
                                 : _field->cursorPosition();
        QMenu *menu = contextMenu(position);
        // contextMenu leaves the menu to its caller, and popup returns while the menu is still
        // open, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(request->globalPos());
        return true;
    }
    // While a list of completions is open, Esc is the list's: the window's Esc would leave the
    // chat, and a shortcut is asked before the field gets the key.
    if (watched == _field && event->type() == QEvent::ShortcutOverride && _popup &&
        !_popup->isHidden() && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Accepting the override tells Qt that the key is wanted as plain input. It then arrives
        // as a KeyPress, and popupKey below closes the list.
        event->accept();
        return true;
    }
    if (watched == _field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Asked first, so that with the list open Enter picks a choice instead of sending, and Up
        // moves in the list instead of the history.
        if (popupKey(key->key()))
            return true;
        // Arrows on the keypad, and on macOS all arrows, carry the keypad modifier, which must not
        // count as a held key.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        // Tab with nothing to complete moves the focus on, as it does everywhere else.
        if ((key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) ||
            key->key() == Qt::Key_Backtab)
            return completeNickname(key->key() == Qt::Key_Backtab);
        if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            const std::optional<QString> line = key->key() == Qt::Key_Up
                                                    ? _shared.sent.older(_field->text())
                                                    : _shared.sent.newer();
            // Put there by the program: no typing is announced for it.
            if (line)
                _shared.input.setValue(copyToInput(*line));
            // With no line to show, the key goes on to the field.
            return line.has_value();
        }
    }
    return QWidget::eventFilter(watched, event);
}

TextEditingValue InputBar::fieldValue() const {
    // Without a selection selectionStart is -1, so the caret then stands for both ends. With "ell"
    // selected in "hello" the ends are 1 and 4, whichever way it was selected.
    if (_field->hasSelectedText())
        return {_field->text(), _field->selectionStart(), _field->selectionEnd()};
    return {_field->text(), _field->cursorPosition(), _field->cursorPosition()};
}

void InputBar::showValue(const TextEditingValue &value) {
    // Our own edits come back here; setting them again would turn a selection made backwards.
    if (value == fieldValue())
        return;
    // setText and the calls below emit caret and selection signals halfway through. Without the
    // flag keepValue would store the new text with the caret at its end, over the place asked for.
    _showing = true;
    // Setting the same text again would still clear the undo history and move the caret to the
    // end.
    if (_field->text() != value.text)
        _field->setText(value.text);
    if (value.selectionStart >= 0 && value.selectionEnd >= 0) {
        const int length = static_cast<int>(value.text.size());
        // Ends beyond the text are cut to its length: 3 to 9 in a text of five letters selects 3
        // to 5. A negative end skips this block and leaves the caret alone.
        const int start = std::min(value.selectionStart, length);
        const int end = std::min(value.selectionEnd, length);
        if (start == end)
            _field->setCursorPosition(start);
        else
            _field->setSelection(start, end - start);
    }
    _showing = false;
}

void InputBar::keepValue() {
    if (!_showing)
        _shared.input.setValue(fieldValue());
}

void InputBar::onUserEdit(const QString &text) {
    keepValue();
    _shared.sent.edited(text);
    offerCompletions();
    // Blank text is not announced as typing, and neither are more keys within the interval: at
    // 2000 ms, keys at 0, 500 and 1900 announce once, and a key at 2100 announces again.
    if (text.trimmed().isEmpty() || _typingAnnounced)
        return;
    _shared.session.announceTyping(true);
    _typingAnnounced = true;
    // The stop is announced even when the bar has gone by then, so the timer hangs on the shared
    // state, which outlives every bar.
    QPointer<InputBar> self(this);
    const quint64 drawing = _drawing;
    ChatSession &session = _shared.session;
    QTimer::singleShot(_typingInterval, &_shared.pool, [self, drawing, &session] {
        if (self && self->_drawing == drawing)
            self->_typingAnnounced = false;
        session.announceTyping(false);
    });
}

// Returns true when the open list took the key, which the event filter then keeps from the field.
// Other keys, such as letters, go on to the field, and their edit renews the list.
bool InputBar::popupKey(int key) {
    if (!_popup || _popup->isHidden())
        return false;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Backtab:
        _popup->move(-1);
        return true;
    case Qt::Key_Down:
        _popup->move(1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        insertChoice(_popup->currentInsertion());
        return true;
    case Qt::Key_Escape:
        _popup->dismiss();
        return true;
    default:
        return false;
    }
}

bool InputBar::completeNickname(bool backwards) {
    const TextEditingValue value = fieldValue();
    // A cycle under way goes on in either direction, but only Tab starts one. Shift+Tab without a
    // cycle returns false, and the focus moves back.
    if (_completion.continues(value)) {
        _shared.input.setValue(backwards ? _completion.previous() : _completion.next());
        return true;
    }
    if (backwards)
        return false;
    const QStringList candidates =
        NicknameCompletion::candidates(_shared.pool, _shared.user.roomInFocus(), ownNickname());
    if (!_completion.start(value, candidates))
        return false;
    _shared.input.setValue(_completion.current());
    return true;
}

void InputBar::offerCompletions() {
    const NicknameCompletion::Word word = NicknameCompletion::wordBefore(fieldValue());
    QList<CompletionPopup::Choice> choices;
    const QString emojiName = emojiNameOf(word.prefix);
    // An emoji name is tried first. _offer records which kind was found, since insertChoice runs
    // later and needs it to put the choice in.
    if (!emojiName.isEmpty()) {
        _offer = Offer::Emoji;
        for (const EmojiNames::Emoji &emoji : EmojiNames::matching(emojiName, maxEmojiOffered))
            choices.append({emoji.emoji + QStringLiteral("  ") + emoji.name, emoji.emoji});
    } else if (word.at) {
        _offer = Offer::Nicknames;
        const QStringList candidates =
            NicknameCompletion::candidates(_shared.pool, _shared.user.roomInFocus(), ownNickname());
        for (const QString &nickname : NicknameCompletion::matching(candidates, word.prefix))
            choices.append({nickname, nickname});
    }
    // Closes a list left from the letters before. A popup is not made for this, so it stays null
    // until there is something to offer.
    if (choices.isEmpty()) {
        if (_popup)
            _popup->dismiss();
        return;
    }
    if (!_popup) {
        _popup = new CompletionPopup(_field);
        connect(_popup, &CompletionPopup::chosen, this, &InputBar::insertChoice);
    }
    _popup->offer(_offer == Offer::Emoji ? QStringLiteral("Emoji") : QStringLiteral("Nicknames"),
                  choices);
}

void InputBar::insertChoice(const QString &inserted) {
    if (_popup)
        _popup->dismiss();
    if (inserted.isEmpty())
        return;
    // Ends a Tab cycle begun earlier, so that the next Tab looks at the new text.
    _completion.stop();
    if (_offer == Offer::Nicknames) {
        _shared.input.setValue(NicknameCompletion::complete(fieldValue(), inserted));
    } else {
        const TextEditingValue value = fieldValue();
        const NicknameCompletion::Word word = NicknameCompletion::wordBefore(value);
        // Replaces the word from its start up to the caret: in "hi :smi" with the word at 3, an
        // emoji of two UTF-16 units leaves the caret at 5. size() counts in those units, as caret
        // positions do.
        const int end = word.start + static_cast<int>(inserted.size());
        _shared.input.setValue(
            {value.text.left(word.start) + inserted + value.text.mid(value.selectionEnd), end,
             end});
    }
    _field->setFocus();
}

void InputBar::openEmojiPicker() {
    if (!_picker) {
        _picker = new EmojiPicker(this);
        connect(_picker, &EmojiPicker::picked, this, &InputBar::insertAtCaret);
    }
    // The button's top right corner becomes the picker's bottom right one, so the picker opens
    // above the button.
    _picker->popUp(_emojiButton->mapToGlobal(QPoint(_emojiButton->width(), 0)));
}

void InputBar::insertAtCaret(const QString &text) {
    const TextEditingValue value = fieldValue();
    // A selection is replaced, whichever end comes first: with 1 to 3 selected in "abcd", an emoji
    // of two units goes between "a" and "d" and the caret lands at 3. With no selection it goes in
    // at the caret.
    const int start = std::min(value.selectionStart, value.selectionEnd);
    const int end = start + static_cast<int>(text.size());
    _shared.input.setValue({value.text.left(start) + text +
                                value.text.mid(std::max(value.selectionStart, value.selectionEnd)),
                            end, end});
    _field->setFocus();
}

void InputBar::recheckSpelling() {
    _exemptStale = true;
    // Also makes contextMenu use the field's own marks until the next pass. For an empty field the
    // cleared text would match, so _checkedWhole below is what forces the check.
    _checkedText.clear();
    _checkedWhole = false;
    _spellPass.start();
}

QString InputBar::ownNickname() const {
    // Before the greeting the user has no nickname yet.
    return _shared.user.hasGreeting() ? _shared.user.nickname() : QString();
}

void InputBar::startDrawing() {
    // Timers already running hold the old number and leave the flag alone. If typing is announced
    // at 0, the chat changes at 500 and a key at 600 announces again, the timer at 2000 clears
    // nothing and the one at 2600 clears the flag.
    ++_drawing;
    _typingAnnounced = false;
}

} // namespace chatdesk
