/*
 * Types, clicks and tabs in a real input bar, then checks the field, the shared input value, the
 * focus and what the local site received. The server starts once, while init() signs in a new chat
 * and puts a new bar on its shared state for each test. To prove that something was not sent, a
 * test sends a barrier message after it and compares everything that arrived. Spelling is checked
 * with a delay, so tests wait through marksOnceChecked() before they compare the marks they
 * expect.
 */
#include "support/LiveChat.h"
#include "ui/chat/CompletionPopup.h"
#include "ui/chat/EmojiPicker.h"
#include "ui/chat/InputBar.h"
#include "ui/chat/MessageField.h"

#include <QAccessible>

#include "ui/widgets/Palette.h"
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>

#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace chatdesk;

// The input bar of a chat signed in to the local chat site.
class TestInputBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void userEditsReachSharedInput();
    void programValuesShowInField_data();
    void programValuesShowInField();
    void sending_data();
    void sending();
    void nothingSentWhileNotConnected();
    void messageGoesToRoomInFocus();
    void stopTypingFollowsAfterTwoSeconds();
    void upAndDownWalkTheMessagesSent();
    void tabCompletesAndCyclesNicknames();
    void tabWithNothingToCompleteMovesTheFocus();
    void atOffersNicknamesInAPopup();
    void colonOffersEmojiByName_data();
    void colonOffersEmojiByName();
    void pickerPutsEmojiAtTheCaret();
    void misspeltWordsAreMarked();
    void menuOffersSuggestionsAddAndIgnore();
    void settingsTurnCheckingOffAndChooseTheLanguage();
    void textSizeScalesTheFieldAndButtons_data();
    void textSizeScalesTheFieldAndButtons();

private:
    // The state belongs to the chat, so the reference is good only between init() and cleanup().
    SharedState &shared() { return _chat->shared(); }
    MessageField *field() { return _footer->field(); }
    // A message that is surely sent; once the site has it, anything sent before it is there too.
    QJsonArray sendBarrierAndCollect(int expected) {
        // The field must be empty here, or the barrier would be joined to the text left in it. The
        // expected count includes the barrier itself.
        QTest::keyClicks(field(), QStringLiteral("barrier"));
        QTest::keyClick(field(), Qt::Key_Return);
        return _chat->waitReceived(QStringLiteral("message"), expected);
    }

    // Puts the users straight into the pool, without the server. The order given matters to the
    // tests that cycle through the nicknames.
    void addUsers(const QStringList &nicknames) {
        for (const QString &nickname : nicknames) {
            shared().pool.addUser(PresentUser(QJsonObject{{"nickname", nickname},
                                                          {"uid", "u-" + nickname},
                                                          {"avatar", ""},
                                                          {"quote", ""},
                                                          {"is_vip", false}}));
        }
    }

    using Ranges = QList<SpellChecker::Range>;
    // Waits for the checker, then lets pending events run so that the marks reach the field. If
    // the checker never gets ready, the range {-1, -1} comes back, which matches no expectation,
    // not even that of an empty list.
    Ranges marksOnceChecked() {
        if (!QTest::qWaitFor([this] { return _footer->spellChecker()->isReady(); }, 10000))
            return {{-1, -1}};
        QCoreApplication::processEvents();
        return field()->marks();
    }
    // The columns of the field where the spelling mark's colour shows, below the text's middle.
    QList<int> markedColumns() {
        // Works on the field as painted. A pixel counts if its red is more than 40 above both
        // green and blue: (200, 120, 120) does, a grey (120, 120, 120) does not.
        const QImage image = field()->grab().toImage();
        QList<int> columns;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = image.height() / 2; y < image.height(); ++y) {
                const QColor pixel = image.pixelColor(x, y);
                // The wave is thin and smoothed: reddish, not the mark's colour itself.
                if (pixel.red() - pixel.green() > 40 && pixel.red() - pixel.blue() > 40) {
                    columns << x;
                    // One such pixel is enough for a column, so columns are listed once and from
                    // left to right. The first and last entries are therefore the outermost ones.
                    break;
                }
            }
        }
        return columns;
    }

    DevServer _server;
    std::unique_ptr<LiveChat> _chat;
    // Declared after the chat, and so destroyed before it: the bar works on the chat's shared
    // state.
    std::unique_ptr<InputBar> _footer;
};

void TestInputBar::initTestCase() {
    QVERIFY(_server.start());
}

// Qt Test runs this before each row of a data-driven test too, so rows start with an empty field
// and a new sign-in.
void TestInputBar::init() {
    _chat = std::make_unique<LiveChat>(_server, QStringLiteral("panes"));
    QVERIFY(_chat->signIn());
    _footer = std::make_unique<InputBar>(shared());
    _footer->resize(360, 60);
    _footer->show();
    _footer->activateWindow();
    // Without an active window there is no focus widget, and the tests that compare
    // QApplication::focusWidget() would fail.
    QVERIFY(QTest::qWaitForWindowActive(_footer.get()));
    field()->setFocus();
}

void TestInputBar::cleanup() {
    // The bar goes first, since the state it was built on goes with the chat.
    _footer.reset();
    _chat.reset();
}

void TestInputBar::userEditsReachSharedInput() {
    QTest::keyClicks(field(), QStringLiteral("hey"));
    // The two numbers are the ends of the selection. They are equal for a bare caret, here at 3
    // behind the last letter.
    QCOMPARE(shared().input.value(), (TextEditingValue{QStringLiteral("hey"), 3, 3}));
    QTest::keyClick(field(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(field(), Qt::Key_Left, Qt::ShiftModifier);
    // Two steps left from 3 select from 1 to 3. The lower end is stored first although the caret
    // is at 1.
    QCOMPARE(shared().input.value(), (TextEditingValue{QStringLiteral("hey"), 1, 3}));
    // A selection made backwards survives the round trip through the shared value.
    QTest::keyClick(field(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(field()->selectedText(), QStringLiteral("hey"));
    // The caret stays at the left end. Had the shared value been written back as a selection from
    // 0 to 3, it would have jumped to 3.
    QCOMPARE(field()->cursorPosition(), 0);
}

void TestInputBar::programValuesShowInField_data() {
    QTest::addColumn<TextEditingValue>("value");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("cursor");
    QTest::newRow("reply address, caret at its end")
        << TextEditingValue{QStringLiteral("@bob "), 5, 5} << "" << 5;
    QTest::newRow("caret inside") << TextEditingValue{QStringLiteral("hello"), 2, 2} << "" << 2;
    // Positions count the gaps between letters: from 1 to 3 in "hello" lies "el", and the caret
    // goes to the second number.
    QTest::newRow("selection") << TextEditingValue{QStringLiteral("hello"), 1, 3} << "el" << 3;
    QTest::newRow("cleared") << TextEditingValue{} << "" << 0;
    // Both ends lie beyond the two letters of "hi" and are drawn back to 2, which leaves a caret
    // and no selection.
    QTest::newRow("selection past the end")
        << TextEditingValue{QStringLiteral("hi"), 7, 9} << "" << 2;
}

void TestInputBar::programValuesShowInField() {
    QFETCH(TextEditingValue, value);
    QFETCH(QString, selected);
    QFETCH(int, cursor);
    // There is text in the field beforehand to show that a value replaces it. In an empty field
    // the "cleared" row would pass without anything happening.
    QTest::keyClicks(field(), QStringLiteral("typed before"));
    shared().input.setValue(value);
    QCOMPARE(field()->text(), value.text);
    QCOMPARE(field()->selectedText(), selected);
    QCOMPARE(field()->cursorPosition(), cursor);
}

void TestInputBar::sending_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<QString>("sent"); // null: nothing goes out
    QTest::newRow("Enter sends the trimmed text") << "  hi  " << false << "hi";
    QTest::newRow("the button sends it too") << "  hi  " << true << "hi";
    QTest::newRow("markup goes as typed") << "<b>x</b> [pic]" << false << "<b>x</b> [pic]";
    // The expected text is null here, not merely empty, because sending() tells "nothing goes out"
    // by isNull().
    QTest::newRow("blanks: nothing") << "   " << false << QString();
    QTest::newRow("empty, Enter: nothing") << "" << false << QString();
    QTest::newRow("empty, button: nothing") << "" << true << QString();
}

void TestInputBar::sending() {
    QFETCH(QString, typed);
    QFETCH(bool, byButton);
    QFETCH(QString, sent);
    QTest::keyClicks(field(), typed);
    if (byButton)
        QTest::mouseClick(_footer->sendButton(), Qt::LeftButton);
    else
        QTest::keyClick(field(), Qt::Key_Return);
    // This holds for the rows that send nothing too: blanks are cleared from the field although no
    // message leaves. After a click on the button the focus must be in the field again.
    QCOMPARE(field()->text(), QString());
    QCOMPARE(shared().input.text(), QString());
    QCOMPARE(QApplication::focusWidget(), field());

    QJsonArray expected;
    // For "  hi  " two messages are expected, "hi" and the barrier; for blanks the barrier alone.
    // A message sent by mistake would come before the barrier and break the comparison.
    if (!sent.isNull())
        expected.append(QJsonObject{{"msg", sent}, {"chanid", "main"}});
    expected.append(QJsonObject{{"msg", "barrier"}, {"chanid", "main"}});
    QCOMPARE(sendBarrierAndCollect(static_cast<int>(expected.size())), expected);
}

void TestInputBar::nothingSentWhileNotConnected() {
    SignedInUser &user = shared().user;
    // Repeats the user's present name, id, avatar and room, so that the connected flag is the one
    // thing that differs between the two calls.
    const auto greetingWith = [&user](bool connected) {
        return QJsonObject{
            {"public", QJsonObject{{"nickname", user.nickname()},
                                   {"connected", connected},
                                   {"uid", user.uid()},
                                   {"isreg", false},
                                   {"avatar", user.avatar()},
                                   {"chanid", user.currentRoomId()},
                                   {"channel", "Lobby"}}},
            {"private",
             QJsonObject{
                 {"isAdmin", false}, {"isamod", false}, {"isaspy", false}, {"isstaff", false}}},
        };
    };
    // Only the user's data says "not connected". The test leaves the connection itself alone, so
    // the bar has to go by the flag.
    user.setData(greetingWith(false));
    QTest::keyClicks(field(), QStringLiteral("hello"));
    QTest::keyClick(field(), Qt::Key_Return);
    // The text waits in the field for a later try, and the user is told.
    QCOMPARE(field()->text(), "hello");
    QCOMPARE(_chat->notices, QStringList{"Sending messages is not allowed right now."});

    user.setData(greetingWith(true));
    // The refused text is still in the field, and the barrier would go out as "hellobarrier". Had
    // "hello" been sent after all, it would arrive ahead of the barrier.
    field()->clear();
    QCOMPARE(sendBarrierAndCollect(1),
             (QJsonArray{QJsonObject{{"msg", "barrier"}, {"chanid", "main"}}}));
}

void TestInputBar::messageGoesToRoomInFocus() {
    // The message has to carry the id of the room in focus, "r9", and not "main", where the user
    // signed in.
    shared().pool.createRoom(QStringLiteral("Side room"), QStringLiteral("r9"));
    shared().pool.focusRoom(QStringLiteral("r9"));
    QTest::keyClicks(field(), QStringLiteral("over here"));
    QTest::keyClick(field(), Qt::Key_Return);
    QCOMPARE(_chat->waitReceived(QStringLiteral("message")),
             (QJsonArray{QJsonObject{{"msg", "over here"}, {"chanid", "r9"}}}));
}

// Every other test sets its own interval: the one the site expects is asserted here.
void TestInputBar::stopTypingFollowsAfterTwoSeconds() {
    // A second bar, made for this line alone, shows the interval in milliseconds that a new bar
    // starts with.
    QCOMPARE(InputBar(shared()).typingInterval(), 2000);
}

void TestInputBar::upAndDownWalkTheMessagesSent() {
    // Nothing sent yet: Up does nothing.
    QTest::keyClick(field(), Qt::Key_Up);
    QCOMPARE(field()->text(), QString());

    // Sent in two rooms: the walk goes through both.
    shared().pool.createRoom(QStringLiteral("Side room"), QStringLiteral("r9"));
    // The focus moves to the side room after the first message, so "first" goes to the main room
    // and "second" to r9.
    for (const char *message : {"first", "  second  "}) {
        QTest::keyClicks(field(), QString::fromLatin1(message));
        QTest::keyClick(field(), Qt::Key_Return);
        shared().pool.focusRoom(QStringLiteral("r9"));
    }
    QCOMPARE(_chat->waitReceived(QStringLiteral("message"), 2).size(), 2);

    QTest::keyClick(field(), Qt::Key_Up);
    // The walk brings back the trimmed text as it was sent, six letters, with the caret at its
    // end.
    QCOMPARE(shared().input.value(), (TextEditingValue{QStringLiteral("second"), 6, 6}));
    QCOMPARE(field()->text(), "second");
    QTest::keyClick(field(), Qt::Key_Up);
    QCOMPARE(field()->text(), "first");
    QTest::keyClick(field(), Qt::Key_Down);
    QCOMPARE(field()->text(), "second");
    // What is typed during the walk is the line Down comes back to.
    QTest::keyClicks(field(), QStringLiteral("!"));
    // Up gives "second" again and not "first": after an edit the walk starts anew from the latest
    // message.
    QTest::keyClick(field(), Qt::Key_Up);
    QCOMPARE(field()->text(), "second");
    QTest::keyClick(field(), Qt::Key_Down);
    QCOMPARE(field()->text(), "second!");
    QTest::keyClick(field(), Qt::Key_Return);
    // Waits for three messages in all, the two from the start of the test and this one, which is
    // the last.
    QCOMPARE(_chat->waitReceived(QStringLiteral("message"), 3).last().toObject().value("msg"),
             "second!");

    // A walk starts only from the empty field: what is being typed is never replaced.
    QTest::keyClicks(field(), QStringLiteral("draft"));
    QTest::keyClick(field(), Qt::Key_Up);
    QCOMPARE(field()->text(), "draft");
}

void TestInputBar::tabCompletesAndCyclesNicknames() {
    addUsers({"mark", "Marta", "bob"});
    // Matching ignores case, so "mar" finds both mark and Marta, in the order they were added. At
    // the start of the line a comma and a space follow the name, which puts the caret at 6.
    QTest::keyClicks(field(), QStringLiteral("mar"));
    QTest::keyClick(field(), Qt::Key_Tab);
    QCOMPARE(shared().input.value(), (TextEditingValue{QStringLiteral("mark, "), 6, 6}));
    QTest::keyClick(field(), Qt::Key_Tab);
    QCOMPARE(field()->text(), "Marta, ");
    // With two matches the third Tab comes round to the first again, and Shift+Tab goes round the
    // other way.
    QTest::keyClick(field(), Qt::Key_Tab);
    QCOMPARE(field()->text(), "mark, ");
    QTest::keyClick(field(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(field()->text(), "Marta, ");
    QCOMPARE(QApplication::focusWidget(), field());

    // Typing on ends the cycle: the next Tab completes the new word.
    QTest::keyClicks(field(), QStringLiteral("ask B"));
    QTest::keyClick(field(), Qt::Key_Tab);
    // Further into the line the name is followed by a space without a comma, and the typed "B"
    // takes the spelling of the nickname. "Marta, " is 7 long, "ask " 4 and "bob " 4, so the caret
    // is at 15.
    QCOMPARE(field()->text(), "Marta, ask bob ");
    QCOMPARE(field()->cursorPosition(), 15);
}

void TestInputBar::tabWithNothingToCompleteMovesTheFocus() {
    addUsers({"mark"});
    QTest::keyClicks(field(), QStringLiteral("zz"));
    // No nickname starts with "zz", so the key is left to move the focus: from the field to the
    // emoji button, then to the send button.
    QTest::keyClick(field(), Qt::Key_Tab);
    QCOMPARE(field()->text(), "zz");
    QCOMPARE(QApplication::focusWidget(), _footer->emojiButton());
    QTest::keyClick(_footer->emojiButton(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), _footer->sendButton());
    QTest::keyClick(_footer->sendButton(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(_footer->emojiButton(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), field());
    // Shift+Tab out of a field that completed nothing moves back as well.
    field()->clear();
    QTest::keyClick(field(), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(QApplication::focusWidget() != field());
}

void TestInputBar::atOffersNicknamesInAPopup() {
    addUsers({"mark", "Marta", "bob"});
    QTest::keyClicks(field(), QStringLiteral("hi @"));
    CompletionPopup *popup = _footer->popup();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    // A bare @ offers everyone. The letters after it narrow the list, and "ma" leaves mark and
    // Marta.
    QCOMPARE(popup->itemCount(), 3);
    QTest::keyClicks(field(), QStringLiteral("ma"));
    QCOMPARE(popup->itemCount(), 2);

    // A screen reader finds the list by its name, and hears the row the keyboard is on.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(popup);
    QVERIFY(list);
    QCOMPARE(list->text(QAccessible::Name), "Nicknames");
    QCOMPARE(list->childCount(), 2);
    // Keys still go to the field, which passes the arrows on: Down moves to the second row while
    // the focus stays where it was.
    QTest::keyClick(field(), Qt::Key_Down);
    QVERIFY(list->focusChild());
    QCOMPARE(list->focusChild()->text(QAccessible::Name), "Marta");
    QCOMPARE(QApplication::focusWidget(), field());

    // While the popup is open Enter takes the row and does not send. The @ stays in front of the
    // name and a space is added behind it.
    QTest::keyClick(field(), Qt::Key_Return);
    QCOMPARE(field()->text(), "hi @Marta ");
    QVERIFY(popup->isHidden());

    // Esc closes the popup and leaves the text alone, before the window's own Esc, the way
    // back from the chat, sees it; once the popup is gone, Esc is the window's again.
    QShortcut back(QKeySequence(Qt::Key_Escape), _footer.get());
    // Counts how often Esc gets as far as the window's shortcut: not at all while the popup takes
    // the key, then once.
    QSignalSpy backs(&back, &QShortcut::activated);
    QTest::keyClicks(field(), QStringLiteral("@b"));
    QVERIFY(popup->isVisible());
    QTest::keyClick(field(), Qt::Key_Escape);
    QVERIFY(popup->isHidden());
    QCOMPARE(field()->text(), "hi @Marta @b");
    QCOMPARE(backs.count(), 0);
    QTest::keyClick(field(), Qt::Key_Escape);
    QCOMPARE(backs.count(), 1);
}

void TestInputBar::colonOffersEmojiByName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("firstRow"); // empty: no popup
    QTest::newRow("two letters, in Unicode's order") << "great :th"
                                                     << "🤔  thinking face";
    QTest::newRow("three letters") << "great :thu"
                                   << "👍  thumbs up";
    // The underscore is typed where the name has a space, since a real space would end the name
    // and close the popup.
    QTest::newRow("more letters") << "great :thumbs_d"
                                  << "👎  thumbs down";
    QTest::newRow("one letter is too few") << "great :t"
                                           << "";
    QTest::newRow("a face of its own") << "ok :D"
                                       << "";
    QTest::newRow("a time is no name") << "at 10:30"
                                       << "";
    QTest::newRow("an address is no name") << "see http://example.org"
                                           << "";
}

void TestInputBar::colonOffersEmojiByName() {
    QFETCH(QString, typed);
    QFETCH(QString, firstRow);
    QTest::keyClicks(field(), typed);
    CompletionPopup *popup = _footer->popup();
    // No popup may have been made at all by then, so null counts as not offered. The steps below
    // are for the rows that do offer something.
    if (firstRow.isEmpty()) {
        QVERIFY(!popup || popup->isHidden());
        return;
    }
    QVERIFY(popup && popup->isVisible());
    QCOMPARE(popup->accessibleName(), "Emoji");
    QCOMPARE(popup->itemName(0), firstRow);
    QTest::keyClicks(field(), QStringLiteral(" "));
    QVERIFY(popup->isHidden());
    // Back into the name: offered again, and Tab puts the emoji in its place.
    QTest::keyClick(field(), Qt::Key_Backspace);
    QVERIFY(popup->isVisible());
    QTest::keyClick(field(), Qt::Key_Tab);
    QVERIFY(popup->isHidden());
    // The row reads as the emoji, two spaces and its name, so the part before the first space is
    // the emoji. It replaces the colon and the letters, and nothing is added after it: "great
    // :thu" becomes "great 👍".
    QCOMPARE(field()->text(), "great " + firstRow.section(' ', 0, 0));
}

void TestInputBar::pickerPutsEmojiAtTheCaret() {
    QTest::keyClicks(field(), QStringLiteral("so !"));
    // Puts the caret at 3, between the space and the exclamation mark, to show that the emoji goes
    // in there and not at the end.
    QTest::keyClick(field(), Qt::Key_Left);
    QTest::mouseClick(_footer->emojiButton(), Qt::LeftButton);
    EmojiPicker *picker = _footer->emojiPicker();
    QVERIFY(picker);
    QTRY_VERIFY(picker->isVisible());
    QCOMPARE(picker->shownNames().first(), "grinning face");

    // A group, by its button.
    const auto groups = picker->findChildren<QToolButton *>();
    const auto flags = std::find_if(groups.begin(), groups.end(),
                                    [](QToolButton *b) { return b->accessibleName() == "Flags"; });
    // Checked before the iterator is used, as end() must not be dereferenced.
    QVERIFY(flags != groups.end());
    QTest::mouseClick(*flags, Qt::LeftButton);
    QVERIFY(picker->shownNames().contains("flag: Germany"));

    // The search, and Down into what it found, Enter to pick.
    QTest::keyClicks(picker->searchField(), QStringLiteral("thumbs"));
    // The Flags group is still chosen, yet both thumbs are found: a search looks beyond the group
    // on show.
    QCOMPARE(picker->shownNames(), (QStringList{"thumbs up", "thumbs down"}));
    QTest::keyClick(picker->searchField(), Qt::Key_Down);
    // Down enters the list on "thumbs up", and Right moves on to "thumbs down", which Enter picks.
    QTest::keyClick(picker->emojiList(), Qt::Key_Right);
    QTest::keyClick(picker->emojiList(), Qt::Key_Return);
    QVERIFY(picker->isHidden());
    QCOMPARE(field()->text(), "so 👎!");
    // Positions count UTF-16 units, and this emoji takes two of them: 3 for "so " and 2 for the
    // emoji make 5, just before the exclamation mark.
    QCOMPARE(field()->cursorPosition(), 5);
}

void TestInputBar::misspeltWordsAreMarked() {
    // The nicknames of those present count as known words, in any case: "zyxwv" gets no mark
    // below.
    addUsers({"Zyxwv"});
    QTest::keyClicks(field(), QStringLiteral("teh zyxwv sees a cta"));
    // The word being typed waits until the caret leaves it.
    QCOMPARE(marksOnceChecked(), (Ranges{{0, 3}}));
    QTest::keyClicks(field(), QStringLiteral(" "));
    // A range is a start and a length. The second word starts at 17 and is marked once the space
    // has moved the caret away from it.
    QCOMPARE(marksOnceChecked(), (Ranges{{0, 3}, {17, 3}}));

    // Drawn under those words and nowhere else.
    const QList<int> columns = markedColumns();
    QVERIFY(!columns.isEmpty());
    // The place where the first marked word ends and the place where the second begins. Columns
    // between the two, give or take 2 pixels, would mean a line under a correct word.
    const int tehEnd = qRound(field()->xOf(3));
    const int ctaStart = qRound(field()->xOf(17));
    for (const int x : columns)
        QVERIFY2(x <= tehEnd + 2 || x >= ctaStart - 2, qPrintable(QString::number(x)));
    // The loop alone would accept a line under one word only; this makes sure that both have
    // theirs.
    QVERIFY(columns.first() <= tehEnd && columns.last() >= ctaStart);

    // Sent, the field is empty and so are the marks.
    QTest::keyClick(field(), Qt::Key_Return);
    QCOMPARE(marksOnceChecked(), Ranges{});
}

void TestInputBar::menuOffersSuggestionsAddAndIgnore() {
    QTest::keyClicks(field(), QStringLiteral("helo qwrtyx zzyzzyx "));
    QCOMPARE(marksOnceChecked(), (Ranges{{0, 4}, {5, 6}, {12, 7}}));
    // The number is a position in the text, here inside "helo". The test takes over the menu and
    // deletes it through the pointer.
    std::unique_ptr<QMenu> menu(_footer->contextMenu(2));
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    // Suggestions come first in the menu, so this index is also their number: at least one and at
    // most five. If the entry is missing the index is -1, and the check fails.
    const qsizetype add = texts.indexOf("Add to dictionary");
    QVERIFY2(add >= 1 && add <= 5, qPrintable(texts.join('|')));
    QCOMPARE(texts.at(add + 1), "Ignore");
    QVERIFY(menu->actions().at(add + 2)->isSeparator());
    // The standard entries follow.
    QVERIFY(texts.indexOf(QRegularExpression(".*Copy.*")) > add);
    QVERIFY(texts.mid(0, add).contains("hello"));
    menu->actions().at(texts.indexOf("hello"))->trigger();
    QCOMPARE(field()->text(), "hello qwrtyx zzyzzyx ");
    // "hello" is one letter longer than "helo", so the marks behind it move on by one: from 5 to 6
    // and from 12 to 13.
    QCOMPARE(marksOnceChecked(), (Ranges{{6, 6}, {13, 7}}));

    menu.reset(_footer->contextMenu(8));
    // Looks in whichever menu is held at the time, since the pointer is captured by reference and
    // reset between calls. Null means there is no such entry, which a later step makes use of.
    const auto byText = [&menu](const QString &text) {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return static_cast<QAction *>(nullptr);
    };
    byText("Add to dictionary")->trigger();
    QCOMPARE(shared().writing.personalWords(), QStringList{"qwrtyx"});
    // The mark goes without the text being touched: a change to the personal words has the field
    // checked again.
    QCOMPARE(marksOnceChecked(), (Ranges{{13, 7}}));
    menu.reset(_footer->contextMenu(15));
    byText("Ignore")->trigger();
    QCOMPARE(marksOnceChecked(), Ranges{});
    // Ignored is not added.
    QCOMPARE(shared().writing.personalWords(), QStringList{"qwrtyx"});

    // Where no word is marked, the standard menu only.
    menu.reset(_footer->contextMenu(0));
    // Position 0 is in "hello", which has been corrected by now.
    QVERIFY(!byText("Add to dictionary"));

    // From the keyboard, at the caret: the word just typed has its suggestions, though it is
    // not underlined while the caret is at its end.
    QTest::keyClick(field(), Qt::Key_End);
    QTest::keyClicks(field(), QStringLiteral("tomorow"));
    QCOMPARE(marksOnceChecked(), Ranges{});
    // Goes by the word at the caret, not by the marks, which have just been found empty.
    menu.reset(_footer->contextMenu(field()->cursorPosition()));
    QVERIFY(byText("tomorrow"));
}

void TestInputBar::settingsTurnCheckingOffAndChooseTheLanguage() {
    QTest::keyClicks(field(), QStringLiteral("teh Straße "));
    // The American English dictionary knows neither word. The second starts at 4 and has six
    // letters.
    QCOMPARE(marksOnceChecked(), (Ranges{{0, 3}, {4, 6}}));
    QCOMPARE(_footer->spellChecker()->language(), "en_US");

    shared().writing.setSpellChecking(false);
    // Read directly and not through marksOnceChecked(), which would wait ten seconds for a checker
    // that is not to get ready while checking is off.
    QCOMPARE(field()->marks(), Ranges{});
    QVERIFY(!_footer->spellChecker()->isReady());

    // The language is changed while checking is off and has to be in use once it is on again.
    // German knows "Straße", so only the first word keeps its mark.
    shared().writing.setSpellLanguage("de_DE");
    shared().writing.setSpellChecking(true);
    QCOMPARE(marksOnceChecked(), (Ranges{{0, 3}}));
    QCOMPARE(_footer->spellChecker()->language(), "de_DE");
}

void TestInputBar::textSizeScalesTheFieldAndButtons_data() {
    QTest::addColumn<int>("percent");
    QTest::newRow("70 %") << 70;
    QTest::newRow("200 %") << 200;
}

// The text typed, the emoji button and the send button grow and shrink with the text size, and
// the field is as high as its text needs in the bar's height at that size.
void TestInputBar::textSizeScalesTheFieldAndButtons() {
    QFETCH(int, percent);
    // Sizes before any scaling, against which the ratio and the return to 100 are measured.
    const QFontInfo standard(field()->font());
    const int icon = _footer->sendButton()->iconSize().width();
    const int emoji = QFontInfo(_footer->emojiButton()->font()).pixelSize();
    shared().writing.setTextScale(percent);
    const double ratio = percent / 100.0;
    // Font sizes come out in whole pixels: 16 at 70 % would be 11.2, so both 11 and 12 pass. The
    // icon below is held to the exact result of FontSize::scaled().
    QVERIFY(qAbs(QFontInfo(field()->font()).pixelSize() - standard.pixelSize() * ratio) <= 1);
    QCOMPARE(_footer->sendButton()->iconSize().width(), FontSize::scaled(icon, percent));
    QVERIFY(qAbs(QFontInfo(_footer->emojiButton()->font()).pixelSize() - emoji * ratio) <= 1);
    // The bar does not get its new height by itself here: the test scales the 60 pixels from
    // init(), then waits for the layout to give the field enough room.
    _footer->resize(360, FontSize::scaled(60, percent));
    QTRY_VERIFY(field()->height() >= field()->sizeHint().height());
    QVERIFY(_footer->sendButton()->height() >= _footer->sendButton()->iconSize().height());

    shared().writing.setTextScale(100);
    // Back at 100 the font is as it was at first, so the scale works from the standard size and
    // does not build on the size before it.
    QCOMPARE(QFontInfo(field()->font()).pixelSize(), standard.pixelSize());
}

QTEST_MAIN(TestInputBar)
#include "tst_inputbar.moc"
