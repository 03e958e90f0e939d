/*
 * Drives a stack of screens inside a real window: push() puts a screen on top, with an optional
 * title bar and leave guard, and pop(), the back controls or a guard's "yes" take it off again,
 * down to a home screen that stays. init() builds a new navigator for each test and cleanup()
 * destroys it. RecordingGuard plays a screen that asks before it is left; it keeps the answer
 * callbacks, so a test can reply late, or after the navigator is gone. Tests that depend on keys
 * or focus activate the window first.
 */
#include "ui/widgets/Navigator.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace chatdesk;

namespace {
// A guard that keeps every question it was asked, for the test to answer.
struct RecordingGuard {
    QList<Navigator::Leave> asked;
    QList<Navigator::Answer> answers;

    // The returned function holds a pointer to this recorder, so the recorder must stay in place
    // and alive for as long as the guard may be called.
    Navigator::LeaveGuard guard() {
        return [this](Navigator::Leave why, Navigator::Answer answer) {
            asked << why;
            answers << std::move(answer);
        };
    }
};

// The bar is a sibling of the screen, found through their common parent, so the screen must
// already be pushed. The search stops at direct children, which keeps a bar nested deeper from
// being taken for this one. Null means the screen was pushed without a bar.
QWidget *barOf(QWidget *screen) {
    return screen->parentWidget()->findChild<QWidget *>("titleBar", Qt::FindDirectChildrenOnly);
}

void clickBack(QWidget *screen) {
    auto *back = barOf(screen)->findChild<QToolButton *>("back");
    // A failed check here marks the test as failed but returns from this helper alone; the calling
    // test goes on with its next line.
    QVERIFY(back && back->isVisible());
    back->click();
}
} // namespace

class TestNavigator : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _home = new QLabel("home");
        _navigator = std::make_unique<Navigator>(_home);
        _navigator->resize(360, 690);
        _navigator->show();
        QVERIFY(QTest::qWaitForWindowExposed(_navigator.get()));
    }
    void cleanup() { _navigator.reset(); }

    void pushShowsTheScreenWithItsOwnBarAndPopReturns() {
        QSignalSpy changed(_navigator.get(), &Navigator::currentChanged);
        // A QPointer turns null when its widget is destroyed, which is how the test sees that the
        // navigator deletes the screens it takes off.
        QPointer<QWidget> settings = new QWidget;
        _navigator->push(settings, TitleBar{"<b>Settings</b>", QColor(0xFF2A3E50)});
        QPointer<QWidget> picture = new QWidget;
        _navigator->push(picture, TitleBar{"Posted by @ann"});

        // The home screen counts too: home, settings and picture make 3.
        QCOMPARE(_navigator->depth(), 3);
        QCOMPARE(_navigator->current(), picture);
        QVERIFY(picture->isVisible());
        QVERIFY(!settings->isVisible());
        auto *title = barOf(picture)->findChild<QLabel *>("title");
        QCOMPARE(title->text(), "Posted by @ann");
        // This bar was given no colour, so it shows the default one.
        QCOMPARE(barOf(picture)->palette().color(QPalette::Window), QColor(0xFF2196F3));

        clickBack(picture);
        QCOMPARE(_navigator->current(), settings);
        QVERIFY(settings->isVisible());
        title = barOf(settings)->findChild<QLabel *>("title");
        // Titles carry nicknames: never markup.
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(title->text(), "<b>Settings</b>");
        QCOMPARE(barOf(settings)->palette().color(QPalette::Window), QColor(0xFF2A3E50));
        // Polled rather than checked at once, because the screen may be deleted later than the
        // click that closes it.
        QTRY_VERIFY(picture.isNull());

        QVERIFY(_navigator->pop());
        QCOMPARE(_navigator->current(), _home);
        QVERIFY(_home->isVisible());
        QTRY_VERIFY(settings.isNull());
        // Two pushes and two departures make 4. The spy was created after init(), so showing the
        // home screen is not among them.
        QCOMPARE(changed.size(), 4);
        QCOMPARE(changed.last().first().value<QWidget *>(), _home);

        // The home screen never goes.
        QVERIFY(!_navigator->pop());
        _navigator->back();
        QCOMPARE(_navigator->current(), _home);
    }

    void aScreenWithoutABarAndACustomTitle() {
        auto *chat = new QWidget;
        auto *logo = new QLabel("logo");
        auto *actions = new QWidget;
        _navigator->push(chat, TitleBar{{}, QColor(0xFF2A3E50), false, logo, actions});
        // The bar becomes the parent of both widgets, so they are destroyed with it.
        QCOMPARE(logo->parentWidget(), barOf(chat));
        QCOMPARE(actions->parentWidget(), barOf(chat));
        // A title widget takes the place of the text label instead of standing beside it.
        QVERIFY(!barOf(chat)->findChild<QLabel *>("title"));

        _navigator->setTitleBarVisible(chat, false);
        QVERIFY(!barOf(chat)->isVisible());
        _navigator->setTitleBarVisible(chat, true);
        QVERIFY(barOf(chat)->isVisible());

        auto *page = new QWidget;
        // An empty optional is not the same as a default TitleBar{}: no bar is created at all,
        // whereas setTitleBarVisible() above hides one that still exists.
        _navigator->push(page, std::nullopt);
        QVERIFY(!barOf(page));
        QVERIFY(_navigator->pop());
        QCOMPARE(_navigator->current(), chat);
    }

    void leavingAGuardedScreenWaitsForItsAnswer() {
        RecordingGuard guard;
        QPointer<QWidget> chat = new QWidget;
        _navigator->push(chat, TitleBar{}, guard.guard());

        clickBack(chat);
        QCOMPARE(guard.asked, QList<Navigator::Leave>{Navigator::Leave::Back});
        QCOMPARE(_navigator->current(), chat);
        // Pressing again while the question is open asks nothing more.
        clickBack(chat);
        _navigator->back();
        QCOMPARE(guard.asked.size(), 1);

        // takeLast() removes the callback as it is used, so each answer is given once. A "no"
        // keeps the screen and ends the question, so the next press has to ask again and brings
        // the count to 2.
        guard.answers.takeLast()(false);
        QCOMPARE(_navigator->current(), chat);

        clickBack(chat);
        QCOMPARE(guard.asked.size(), 2);
        guard.answers.takeLast()(true);
        QCOMPARE(_navigator->current(), _home);
        QTRY_VERIFY(chat.isNull());
    }

    void lateAnswersAreHarmless() {
        RecordingGuard guard;
        auto *chat = new QWidget;
        _navigator->push(chat, TitleBar{}, guard.guard());
        _navigator->back();

        // A page pushed while the question is open stays on top after a "yes".
        auto *settings = new QWidget;
        _navigator->push(settings);
        guard.answers.takeLast()(true);
        QCOMPARE(_navigator->current(), settings);

        // The late "yes" must not have removed the chat from under the settings page. Were it
        // gone, this pop() would lead to the home screen, back() would ask nothing, and takeLast()
        // would find an empty list.
        QVERIFY(_navigator->pop());
        _navigator->back();
        // The question is still open when the navigator is destroyed. The answer that follows must
        // not touch it; the test passes by getting to its end.
        _navigator.reset();
        guard.answers.takeLast()(true);
    }

    void anAnswerGivenAtOnceIsKept() {
        _navigator->push(new QWidget, TitleBar{},
                         [](Navigator::Leave, Navigator::Answer answer) { answer(true); });
        // The guard calls its answer before it returns, so the "yes" arrives while back() is still
        // running and must not be lost.
        _navigator->back();
        QCOMPARE(_navigator->current(), _home);
    }

    void theBackKeyIsARequestToLeave() {
        RecordingGuard guard;
        auto *chat = new QLineEdit;
        _navigator->push(chat, TitleBar{}, guard.guard());
        _navigator->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_navigator.get()));
        chat->setFocus();
        // The key goes to a focused text field, which takes keys for itself, and must still reach
        // the navigator.
        QTest::keySequence(chat, QKeySequence::Back);
        QCOMPARE(guard.asked, QList<Navigator::Leave>{Navigator::Leave::Back});
    }

    // A page whose focused control went away (a player that failed, a view that was hidden)
    // leaves the window without a focused widget: the back keys still leave the page.
    void theBackKeysWorkWithNothingFocused_data() {
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Alt+Left") << QKeySequence(Qt::AltModifier | Qt::Key_Left);
    }
    void theBackKeysWorkWithNothingFocused() {
        QFETCH(QKeySequence, key);
        auto *page = new QLineEdit;
        _navigator->push(page, TitleBar{"Video clip by @ann"});
        _navigator->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_navigator.get()));
        page->clearFocus();
        QCOMPARE(QApplication::focusWidget(), nullptr);
        // With no focused widget the key is sent to the window itself.
        QTest::keySequence(_navigator->window(), key);
        QCOMPARE(_navigator->current(), _home);
    }

    void closingAPageGivesTheFocusBack_data() {
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Alt+Left") << QKeySequence(Qt::AltModifier | Qt::Key_Left);
        // A page whose control went away holds no focus for the stack to move back by itself.
        QTest::newRow("closed by the program, the page without focus") << QKeySequence();
    }
    void closingAPageGivesTheFocusBack() {
        QFETCH(QKeySequence, key);
        auto *chat = new QWidget;
        auto *input = new QLineEdit(chat);
        auto *other = new QLineEdit(chat);
        other->move(0, 40);
        _navigator->push(chat, TitleBar{});
        _navigator->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_navigator.get()));
        // The second field, not the first: the stack would give the focus to the first anyway.
        other->setFocus();
        auto *page = new QLineEdit;
        _navigator->push(page, TitleBar{"Posted by @ann"});
        // The push moves the focus to the new page, so the field that had it in the chat must be
        // remembered by then.
        QVERIFY(page->hasFocus());

        // The row with the empty sequence closes the page through pop(), after taking the focus
        // away from it.
        if (key.isEmpty()) {
            page->clearFocus();
            QCOMPARE(QApplication::focusWidget(), nullptr);
            QVERIFY(_navigator->pop());
        } else {
            QTest::keySequence(page, key);
        }
        QCOMPARE(_navigator->current(), chat);
        QVERIFY(other->hasFocus());
        QVERIFY(!input->hasFocus());
    }

    void closingTheWindowAsksEveryGuardedScreen() {
        RecordingGuard below;
        RecordingGuard above;
        _navigator->push(new QWidget, TitleBar{}, below.guard());
        _navigator->push(new QWidget);
        _navigator->push(new QWidget, TitleBar{}, above.guard());

        // close() returns false because the window refuses the event while a guard's question is
        // open.
        QVERIFY(!_navigator->close());
        QVERIFY(_navigator->isVisible());
        QCOMPARE(above.asked, QList<Navigator::Leave>{Navigator::Leave::CloseWindow});
        QVERIFY(below.asked.isEmpty());
        // Closing again during the open question must not ask a second time.
        QVERIFY(!_navigator->close());
        QCOMPARE(above.asked.size(), 1);

        above.answers.takeLast()(false);
        QVERIFY(_navigator->isVisible());
        QVERIFY(below.asked.isEmpty());

        QVERIFY(!_navigator->close());
        QCOMPARE(above.asked.size(), 2);
        // The questions go from the top of the stack down, one at a time: a "yes" passes on to the
        // next guarded screen and skips the unguarded one between them.
        above.answers.takeLast()(true);
        QCOMPARE(below.asked, QList<Navigator::Leave>{Navigator::Leave::CloseWindow});
        QVERIFY(_navigator->isVisible());
        // The last "yes" closes the window by itself; no further close() call is made.
        below.answers.takeLast()(true);
        QVERIFY(!_navigator->isVisible());
        // Nothing left the stack: the program is ending.
        QCOMPARE(_navigator->depth(), 4);
    }

    void closingWithoutGuardsClosesAtOnce() {
        _navigator->push(new QWidget);
        QVERIFY(_navigator->close());
        QVERIFY(!_navigator->isVisible());
    }

    void theWindowHostingTheNavigatorIsGuardedToo() {
        QWidget window;
        auto *home = new QWidget;
        // The close event goes to the outer window here, not to the navigator inside it, so the
        // navigator has to act on the closing of its host.
        auto *navigator = new Navigator(home, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        RecordingGuard guard;
        navigator->push(new QWidget, TitleBar{}, guard.guard());

        QVERIFY(!window.close());
        QCOMPARE(guard.asked.size(), 1);
        guard.answers.takeLast()(true);
        QVERIFY(!window.isVisible());
    }

    void ofFindsTheNavigatorFromScreensAndDialogs() {
        auto *settings = new QWidget;
        auto *row = new QLabel("row", settings);
        _navigator->push(settings);
        QCOMPARE(Navigator::of(row), _navigator.get());
        QCOMPARE(Navigator::of(_home), _navigator.get());

        // A dialog is a window of its own, so the search has to follow parents past the window's
        // edge: label, dialog, settings, navigator.
        auto *dialog = new QDialog(settings);
        auto *inDialog = new QLabel("in dialog", dialog);
        QCOMPARE(Navigator::of(inDialog), _navigator.get());

        QWidget elsewhere;
        QCOMPARE(Navigator::of(&elsewhere), nullptr);
    }

private:
    // Never deleted by the test: init() hands it to the navigator and sets a new one before each
    // test.
    QWidget *_home = nullptr;
    std::unique_ptr<Navigator> _navigator;
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
