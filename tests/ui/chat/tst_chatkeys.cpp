/*
 * Drives a whole chat screen with synthetic key presses and wheel events and checks the room in
 * focus, the text size, the keyboard focus and what a screen reader would hear. Each test function
 * gets a new shared state, window, navigator and screen from init(), and cleanup() takes the state
 * and the window down again. Input goes in through the focused widget, as it would from a
 * keyboard, and results are mostly read back from the shared state. Tests rely on init() ending
 * with the window active, room "main" in focus and the cursor in the input line.
 */
#include "platform/Restarter.h"
#include "platform/WakeLock.h"
#include "session/SharedState.h"
#include "support/LocalSignIn.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingPlatform.h"
#include "support/SaidNotices.h"
#include "support/TestConfig.h"
#include "ui/chat/ChatScreen.h"
#include "ui/chat/InputBar.h"
#include "ui/chat/UserListPane.h"
#include "ui/content/ContentPane.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/QuestionDialog.h"
#include "ui/widgets/SnackbarHost.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

using namespace chatdesk;

// The keyboard on the chat screen, online with three rooms of the pool's own making: Lobby (the
// default room, "main"), Second ("r2") and Third ("r3"). No server is needed: the screen's
// session goes to an address that leads nowhere.
class TestChatKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<SharedState> _shared;
    std::unique_ptr<QWidget> _window;
    // Not reset in cleanup(): the next init() replaces it, when the window that used it is already
    // gone.
    std::unique_ptr<ImageCache> _images;
    // These three live as long as the test object, so what they record carries over from one test
    // function to the next.
    RecordingLauncher _launcher;
    RecordingWakeLock _wakeLock;
    RecordingRestarter _restarter;
    // Both belong to the widget tree under _window and are valid only from init() until cleanup()
    // resets the window.
    Navigator *_navigator = nullptr;
    ChatScreen *_chat = nullptr;

    QLineEdit *input() const { return _window->findChild<InputBar *>()->field(); }
    QString focusedRoom() const { return _shared->user.currentRoomId(); }
    // Sends the key to whatever has the focus, so a test also shows that the shortcut works from
    // there; the window gets it when nothing is focused.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : _window.get(), key, modifiers);
    }

private Q_SLOTS:
    void init() {
        _shared = std::make_unique<SharedState>(unreachableConfig());
        signInLocally(_shared->user, QStringLiteral("main"), QStringLiteral("ann"));
        _window = std::make_unique<QWidget>();
        _window->resize(1000, 700);
        _images = std::make_unique<ImageCache>(QDir::tempPath() + "/chatdesk-test-images");
        _navigator = new Navigator(new QWidget, _window.get());
        // No layout holds the navigator, so it is given the window's size by hand.
        _navigator->resize(1000, 700);
        auto *snackbars = new SnackbarHost(_window.get());
        _chat = new ChatScreen(QString(), *_shared,
                               {*_images, _launcher, *snackbars, _wakeLock, _restarter});
        _navigator->push(_chat, _chat->appBar(), _chat->leaveGuard());
        // The order of creation is the order of the tabs, which the Ctrl+Tab and Alt+number cases
        // count on.
        _shared->pool.createRoom(QStringLiteral("Lobby"), QStringLiteral("main"));
        _shared->pool.createRoom(QStringLiteral("Second"), QStringLiteral("r2"));
        _shared->pool.createRoom(QStringLiteral("Third"), QStringLiteral("r3"));
        // No server will greet this session, so the pool is told directly that it is online.
        _shared->pool.setOnline(true);
        _window->show();
        _window->activateWindow();
        // Until the window is active QApplication::focusWidget() may be null, and the keys would
        // not start from the input line.
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        QTRY_VERIFY(input()->hasFocus());
    }
    // The widgets work on *_shared, so the session is ended first, then the window goes, and the
    // state they refer to goes last.
    void cleanup() {
        _shared->session.disconnect();
        _window.reset();
        _shared.reset();
    }

    // The tabs stand as main, r2, r3. Stepping is a ring: forward from r3 comes to main, back from
    // main comes to r3. Alt with a digit picks by position and does not wrap, so Alt+9 with three
    // tabs leaves r2 in focus.
    void roomKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << "main"
                                  << "r2";
        QTest::newRow("Ctrl+Tab round past the last") << int(Qt::Key_Tab) << ctrl << "r3"
                                                      << "main";
        QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Tab) << ctrlShift << "r2"
                                        << "main";
        // Qt usually reports Shift+Tab as Key_Backtab, so this form needs a case beside Key_Tab
        // with Shift.
        QTest::newRow("Ctrl+Shift+Tab, as most keyboards send it")
            << int(Qt::Key_Backtab) << ctrlShift << "main"
            << "r3";
        QTest::newRow("Ctrl+PgDown") << int(Qt::Key_PageDown) << ctrl << "r2"
                                     << "r3";
        QTest::newRow("Ctrl+PgUp round past the first") << int(Qt::Key_PageUp) << ctrl << "main"
                                                        << "r3";
        QTest::newRow("Alt+2") << int(Qt::Key_2) << Qt::KeyboardModifiers(Qt::AltModifier) << "main"
                               << "r2";
        QTest::newRow("Alt+1") << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::AltModifier) << "r3"
                               << "main";
        QTest::newRow("Alt+9, past the last tab")
            << int(Qt::Key_9) << Qt::KeyboardModifiers(Qt::AltModifier) << "r2"
            << "r2";
    }
    void roomKeys() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, from);
        QFETCH(QString, to);
        // Every room but the starting one gets one unread message. For Ctrl+Tab from main to r2,
        // main and r2 must then end with 0 and r3 must keep its 1, which shows that the key did
        // not pass through other rooms.
        _shared->pool.focusRoom(from);
        for (const RoomTab &tab : _shared->pool.tabs()) {
            if (tab.id() != from)
                _shared->pool.raiseUnread(tab.id());
        }
        // Set up after focusRoom(), so that only what the key press causes is collected.
        SaidNotices heard(_window->findChild<SpokenNotice *>());
        press(Qt::Key(key), modifiers);
        QCOMPARE(focusedRoom(), to);
        // A screen reader says the room the key went to, the focus staying in the input.
        const auto tab = std::find_if(_shared->pool.tabs().cbegin(), _shared->pool.tabs().cend(),
                                      [&](const RoomTab &each) { return each.id() == to; });
        // Exactly one notice is expected, even for Alt+9, where the room stays the same and
        // "Second" is still said.
        QCOMPARE(heard.said, QStringList{tab->roomName()});
        for (const RoomTab &tab : _shared->pool.tabs()) {
            // As a tap: the room come into focus has nothing unread any more.
            const int unread = tab.id() == from || tab.id() == to ? 0 : 1;
            QCOMPARE(tab.unreadCount(), unread);
        }
        QVERIFY(input()->hasFocus());
    }

    // Wherever the focus is, a new message of the room on view is said, as often as the message
    // pane tells of one.
    void newMessageIsSaid() {
        SaidNotices heard(_window->findChild<SpokenNotice *>());
        const auto message = [](const char *text) {
            return TextMessage(QString(), QStringLiteral("amelia"), QString::fromLatin1(text),
                               QStringLiteral("09:00"), QString());
        };
        // This message goes to a room that is not on view and comes first, so if it were said it
        // would show up in the list compared below.
        _shared->pool.addEntry(QStringLiteral("r2"), message("elsewhere"));
        _shared->pool.addEntry(QStringLiteral("main"), message("hello there"));
        // The announcement may be held back by the pane's gap, hence a wait of up to three gaps
        // instead of an immediate check.
        QTRY_VERIFY_WITH_TIMEOUT(!heard.said.isEmpty(), 3 * ContentPane::announcementGapMs);
        QCOMPARE(heard.said, QStringList{"amelia, 09:00: hello there"});
        QVERIFY(input()->hasFocus());
    }

    // The keys and the wheel step the text size from `from` to `to`, wherever the pointer or
    // the focus is on the screen; a wheel without Ctrl scrolls as before.
    void textSizeKeys_data() {
        // A gesture is either a key sequence or "wheel", a target and one or more deltas, with
        // "plain" in front for no Ctrl. A delta of 120 is one notch of a common mouse wheel. So
        // -240 is two steps down, 100 to 90 to 80, and two events of 60 add up to one step, 100 to
        // 110. The steps are uneven (110 to 125, 150 to 175) and stop at 70 and 200.
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("Ctrl++") << "Ctrl++" << 100 << 110;
        QTest::newRow("Ctrl+=") << "Ctrl+=" << 110 << 125;
        QTest::newRow("Ctrl+Shift++, as a US keyboard sends it") << "Ctrl+Shift++" << 150 << 175;
        QTest::newRow("Ctrl++ at the largest") << "Ctrl++" << 200 << 200;
        QTest::newRow("Ctrl+-") << "Ctrl+-" << 100 << 90;
        QTest::newRow("Ctrl+- at the smallest") << "Ctrl+-" << 70 << 70;
        QTest::newRow("Ctrl+0") << "Ctrl+0" << 175 << 100;
        QTest::newRow("Ctrl+wheel up on the messages") << "wheel messages 120" << 100 << 110;
        QTest::newRow("Ctrl+wheel down on the user list") << "wheel users -240" << 100 << 80;
        QTest::newRow("Ctrl+wheel on the input, half a notch twice")
            << "wheel input 60 60" << 100 << 110;
        QTest::newRow("wheel without Ctrl") << "plain wheel messages 120" << 100 << 100;
    }
    void textSizeKeys() {
        QFETCH(QString, gesture);
        QFETCH(int, from);
        QFETCH(int, to);
        _shared->writing.setTextScale(from);
        QStringList words = gesture.split(' ');
        if (!gesture.contains("wheel")) {
            // QKeySequence reads the last plus of "Ctrl++" as the key itself, so the names of the
            // cases can serve as input.
            const QKeySequence keys(gesture);
            const QKeyCombination combination = keys[0];
            press(combination.key(), combination.keyboardModifiers());
        } else {
            const bool plain = words.first() == "plain";
            if (plain)
                words.removeFirst();
            // The messages are reached through the viewport, since that is the widget of a scroll
            // area that receives wheel events.
            QWidget *over =
                words[1] == "messages"
                    ? static_cast<QWidget *>(_window->findChild<ContentPane *>()->viewport())
                : words[1] == "users" ? _window->findChild<UserListPane *>()
                                      : static_cast<QWidget *>(input());
            QVERIFY(over);
            // Skips "wheel" and the target; each number left becomes an event of its own, which is
            // how the half notches arrive separately.
            for (const QString &delta : words.mid(2)) {
                const QPoint at = over->rect().center();
                QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta.toInt()),
                                  Qt::NoButton, plain ? Qt::NoModifier : Qt::ControlModifier,
                                  Qt::NoScrollPhase, false);
                // sendEvent() delivers before it returns, so the text size can be compared without
                // waiting.
                QApplication::sendEvent(over, &wheel);
            }
        }
        QCOMPARE(_shared->writing.textScale(), to);
    }

    void ctrlLPutsTheKeyboardInTheInput() {
        auto *lock = _window->findChild<QToolButton *>("lockControl");
        // init() leaves the focus in the input line, so it is moved away first; otherwise the last
        // check would hold without the shortcut.
        lock->setFocus();
        QVERIFY(lock->hasFocus());
        press(Qt::Key_L, Qt::ControlModifier);
        QVERIFY(input()->hasFocus());
    }

    void keysRestWhileAPageIsOnTop() {
        const int depth = _navigator->depth();
        QTest::mouseClick(_window->findChild<QToolButton *>("settingsControl"), Qt::LeftButton);
        QCOMPARE(_navigator->depth(), depth + 1);
        // Either key would lead to r2 if it still worked, so finding "main" afterwards shows that
        // both rest.
        press(Qt::Key_Tab, Qt::ControlModifier);
        press(Qt::Key_2, Qt::AltModifier);
        QCOMPARE(focusedRoom(), "main");

        QVERIFY(_navigator->pop());
        // The same key works again once the page is gone, so the silence above came from the page
        // and not from a dead shortcut.
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(focusedRoom(), "r2");
    }

    void tabReachesEveryAppBarControl() {
        QSet<QString> reached;
        // The 40 presses bound the walk. Focus may land on other widgets, which are skipped, and a
        // button met twice counts once in the set.
        for (int i = 0; i < 40; ++i) {
            press(Qt::Key_Tab, Qt::NoModifier);
            auto *button = qobject_cast<QToolButton *>(QApplication::focusWidget());
            if (!button)
                continue;
            // A control met on the way must carry both a tooltip and an accessible name; the
            // failure message gives its object name.
            QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
            reached << button->objectName();
        }
        for (const char *name : {"back", "lockControl", "stayConnectedControl", "settingsControl",
                                 "disconnectControl"})
            QVERIFY2(reached.contains(name), name);
    }

    void escapeClosesTheQuestion() {
        QTest::mouseClick(_window->findChild<QToolButton *>("disconnectControl"), Qt::LeftButton);
        QuestionDialog *question = nullptr;
        // The assignment sits inside the condition because the macro evaluates it again until the
        // dialog exists, and the pointer is kept for the steps below.
        QTRY_VERIFY((question = _window->findChild<QuestionDialog *>()) != nullptr);
        QVERIFY(QTest::qWaitForWindowActive(question));
        QWidget *focus = QApplication::focusWidget();
        // press() would follow the focus into any window; here the key must land in the dialog, so
        // the dialog itself takes it when the focused widget is not one of its own.
        QTest::keyClick(focus && focus->window() == question ? focus : question, Qt::Key_Escape);
        // Waits for the dialog to be gone from the window's tree, not just hidden, which may take
        // further passes of the event loop.
        QTRY_VERIFY(_window->findChild<QuestionDialog *>() == nullptr);
        // Closed as "No": the chat goes on.
        QVERIFY(_shared->pool.online());
    }
};

QTEST_MAIN(TestChatKeys)
#include "tst_chatkeys.moc"
