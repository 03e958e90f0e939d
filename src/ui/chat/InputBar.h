#pragma once

#include "core/NicknameCompletion.h"
#include "ui/chat/MessageField.h"

#include <QSet>
#include <QTimer>
#include <QWidget>

class QMenu;
class QToolButton;

namespace chatdesk {

class CompletionPopup;
class EmojiPicker;
struct SharedState;
struct TextEditingValue;

// The message input bar: the field bound to the shared input text, and the send button. While
// the user types it tells the server so, at most once per typing interval. Up in the empty field
// and Down walk through the messages sent. Tab completes a nickname of the users present and
// cycles, Shift+Tab back; after "@" a popup offers them. After ":" and two letters a popup offers
// the emoji of that name, and the emoji button opens a picker of them all. Misspelt words are
// underlined, and the field's menu offers what to put in their place.
class InputBar : public QWidget {
    Q_OBJECT
public:
    explicit InputBar(SharedState &shared, QWidget *parent = nullptr);

    MessageField *field() const { return _field; }
    SpellChecker *spellChecker() const { return _spelling; }
    // The field's menu for a right click at the text's `position`: the standard one, after the
    // suggestions for a misspelt word there. The caller owns it.
    QMenu *contextMenu(int position);
    // Null until something was first offered.
    CompletionPopup *popup() const { return _popup; }
    QToolButton *sendButton() const { return _send; }
    QToolButton *emojiButton() const { return _emojiButton; }
    // Null until first opened.
    EmojiPicker *emojiPicker() const { return _picker; }

    // How long after announcing typing the bar announces that it stopped (2 s unless a test
    // shortens it).
    void setTypingInterval(int ms) { _typingInterval = ms; }
    int typingInterval() const { return _typingInterval; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void send();
    TextEditingValue fieldValue() const;
    void showValue(const TextEditingValue &value);
    void keepValue();
    void onUserEdit(const QString &text);
    void startDrawing();
    bool popupKey(int key);
    bool completeNickname(bool backwards);
    void offerCompletions();
    void insertChoice(const QString &inserted);
    void openEmojiPicker();
    void insertAtCaret(const QString &text);
    void followWritingPreferences();
    void checkSpelling();
    // What was checked is checked again: the users, the dictionary or its words changed.
    void recheckSpelling();
    QString ownNickname() const;

    // Shows the field and the buttons at the chat's text size.
    void followTextScale();

    SharedState &_shared;
    MessageField *_field;
    // The field's font at the standard text size.
    QFont _standardFont;
    int _textScale = 0;
    QToolButton *_send;
    QToolButton *_emojiButton;
    int _typingInterval = 2000;
    bool _typingAnnounced = false;
    // Every redraw of the chat layout starts a new drawing of the bar with its own flag; a timer
    // clears only the flag of the drawing that started it.
    quint64 _drawing = 0;
    bool _showing = false;
    NicknameCompletion _completion;
    CompletionPopup *_popup = nullptr;
    // What the popup offers, and so how its choice goes into the input.
    enum class Offer { Nicknames, Emoji } _offer = Offer::Nicknames;
    EmojiPicker *_picker = nullptr;
    SpellChecker *_spelling;
    // Checking waits for the next pass of the event loop, so that a key shows its glyph first.
    QTimer _spellPass;
    // The nicknames present, in lower case; made again when the users change.
    QSet<QString> _exempt;
    bool _exemptStale = true;
    // The text last checked and its misspelt words: a move of the caret checks nothing again.
    QString _checkedText;
    QList<SpellChecker::Range> _checkedMarks;
    bool _checkedWhole = false;
};

} // namespace chatdesk
