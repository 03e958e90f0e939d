/*
 * Drives a real chat screen with mouse and key events against a local server, then checks what the
 * widgets show, what the server received and what the recording helpers noted. The tests build
 * their scene with openChat(), and those that sign in wait for online() before they touch a
 * control. A click that raises a question is followed by answer(), which presses a button and
 * hands the question's text back for comparison. One server serves the whole run, while cleanup()
 * takes the session, window and shared state down after each test.
 */
#include "platform/Restarter.h"
#include "platform/WakeLock.h"
#include "session/SharedState.h"
#include "support/DevServer.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingPlatform.h"
#include "support/StdoutCapture.h"
#include "support/TestConfig.h"
#include "ui/chat/ChatScreen.h"
#include "ui/chat/InputBar.h"
#include "ui/content/ContentPane.h"
#include "ui/services/ImageCache.h"
#include "ui/settings/UserActionsDialog.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/QuestionDialog.h"
#include "ui/widgets/SnackbarHost.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace chatdesk;

// The chat screen on a real navigator, against the local chat site; the default chat server
// address leads nowhere, so that a screen without a token shows where it went.
class TestChatScreen : public QObject {
    Q_OBJECT

    DevServer _server;
    // openChat() replaces this before the window, so it counts on cleanup() having emptied both: a
    // window left over would outlive the state its screen was given.
    std::unique_ptr<SharedState> _shared;
    std::unique_ptr<QWidget> _window;
    // Not reset in cleanup(): the next openChat() replaces it, and by then the window that used it
    // is gone.
    std::unique_ptr<ImageCache> _images;
    RecordingLauncher _launcher;
    RecordingWakeLock _wakeLock;
    RecordingRestarter _restarter;
    // These two do not own anything. They are set by openChat() and must not be used once
    // cleanup() has reset the window.
    Navigator *_navigator = nullptr;
    ChatScreen *_chat = nullptr;

    void openChat(const QString &token) {
        // Fresh recorders drop what an earlier test noted, so a test can compare restarts with an
        // exact 0 or 1.
        _wakeLock = {};
        _restarter = {};
        _shared = std::make_unique<SharedState>(siteConfig(_server.url()));
        _window = std::make_unique<QWidget>();
        _window->resize(1000, 700);
        _images = std::make_unique<ImageCache>(QDir::tempPath() + "/chatdesk-test-images");
        // The plain widget is the page at the bottom. With it alone the depth is 1, which is the
        // value the tests wait for after the chat has been left.
        _navigator = new Navigator(new QWidget, _window.get());
        _navigator->resize(1000, 700);
        auto *snackbars = new SnackbarHost(_window.get());
        _chat = new ChatScreen(token, *_shared,
                               {*_images, _launcher, *snackbars, _wakeLock, _restarter});
        _navigator->push(_chat, _chat->appBar(), _chat->leaveGuard());
        // A child of a hidden window is never visible, so visibleLayout() finds a layout only
        // after this.
        _window->show();
    }

    // Online, and the screen shows it.
    bool online() {
        // Waits for both the pool and the screen, since one may change before the other. The
        // layout can be null for a moment, hence the check before its name is read.
        return QTest::qWaitFor(
            [&] {
                return _shared->pool.online() && visibleLayout() &&
                       visibleLayout()->objectName() == "connectedLayout";
            },
            10000);
    }

    // Picks the layout by visibility, not by existence. The result is null if neither shows, so a
    // caller that reads the name at once counts on one being up.
    QWidget *visibleLayout() {
        for (const char *name : {"waitingLayout", "connectedLayout"}) {
            auto *layout = _chat->findChild<QWidget *>(name);
            if (layout && layout->isVisible())
                return layout;
        }
        return nullptr;
    }

    // The open question's text, answered with Yes! or No.
    QString answer(bool yes) {
        // An empty string comes back if no question appears or if it stays open after the click,
        // so the caller's comparison with the expected text fails in both cases.
        QuestionDialog *question = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (question = _window->findChild<QuestionDialog *>()) != nullptr; },
                5000))
            return {};
        // Read before the click, because the answer makes the dialog go away and its labels with
        // it.
        const QString text = question->findChild<QLabel *>()->text();
        QTest::mouseClick(yes ? question->yesButton() : question->noButton(), Qt::LeftButton);
        // An answer closes the question: a question left open is no answer.
        if (!QTest::qWaitFor([&] { return _window->findChild<QuestionDialog *>() == nullptr; },
                             5000))
            return {};
        return text;
    }

    // The app bar lives in the navigator's title bar, not in the screen.
    QToolButton *control(const char *name) { return _window->findChild<QToolButton *>(name); }

private Q_SLOTS:
    // Runs once before the first test. If the server does not start, Qt Test runs none of the test
    // functions.
    void initTestCase() { QVERIFY(_server.start()); }

    void cleanup() {
        // Runs after a failed test as well, and the state is null if the test stopped before
        // openChat(). The session ends first, then the window goes, and the state its screen
        // refers to goes last.
        if (_shared)
            _shared->session.disconnect();
        _window.reset();
        _shared.reset();
    }

    void withoutATokenItUsesTheDefaultServer() {
        openChat(QString());
        // Taken straight after opening, before the test waits on anything, so that the first
        // notice is caught and not the error that replaces it.
        const QString connecting = _chat->findChild<QLabel *>("connectionNotice")->text();
        QCOMPARE(connecting, "Connecting...");
        QCOMPARE(visibleLayout()->objectName(), "waitingLayout");
        QTRY_COMPARE_WITH_TIMEOUT(_chat->findChild<QLabel *>("connectionNotice")->text(),
                                  "Can't connect, connection error.", 10000);
        QCOMPARE(visibleLayout()->objectName(), "waitingLayout");
        QVERIFY(!control("lockControl")->isVisible());
    }

    void withATokenItOpensTheChatOnTheSite() {
        // Must exist before openChat(), so that what is printed while connecting is captured for
        // the count at the end.
        StdoutCapture out;
        openChat(_server.issueToken("ann"));
        QVERIFY(online());
        QTRY_COMPARE(visibleLayout()->objectName(), "connectedLayout");
        QVERIFY(control("lockControl")->isVisible());
        QCOMPARE(control("lockControl")->toolTip(), "Unlock your private room");
        QCOMPARE(control("settingsControl")->toolTip(), "App settings");
        QCOMPARE(control("disconnectControl")->toolTip(), "Press to disconnect");
        QCOMPARE(control("stayConnectedControl")->toolTip(),
                 "If you disable this option, app will disconnect when you are not focusing it.");
        QVERIFY(_wakeLock.on); // the connected layout keeps the screen awake
        QCOMPARE(out.text().count("reload\n"), 1);
    }

    void lockSendsTheStateItShowed() {
        openChat(_server.issueToken("ann"));
        QVERIFY(online());
        // Empties the server's record, so that the two messages expected below can come only from
        // the clicks that follow.
        _server.control({{"cmd", "clear-received"}});

        QTest::mouseClick(control("lockControl"), Qt::LeftButton);
        // The tooltip and the question name what a click would do, so a locked room offers to
        // unlock. No changes nothing and sends nothing: three clicks below lead to two messages.
        QCOMPARE(answer(false), "Unlock your private room");
        QVERIFY(_shared->status.privateRoomsLocked());

        QTest::mouseClick(control("lockControl"), Qt::LeftButton);
        QCOMPARE(answer(true), "Unlock your private room");
        QVERIFY(!_shared->status.privateRoomsLocked());
        QTRY_COMPARE(control("lockControl")->toolTip(), "Lock your private room.");

        QTest::mouseClick(control("lockControl"), Qt::LeftButton);
        QCOMPARE(answer(true), "Lock your private room.");
        const QJsonArray sent = _server.waitReceived("ann", "lockprivateroom", 2);
        QCOMPARE(sent.size(), 2);
        // The message carries the state before the click, not the new one. Unlocking a locked room
        // sends true, and locking it again sends false.
        QCOMPARE(sent.at(0).toObject(), (QJsonObject{{"locked", true}}));
        QCOMPARE(sent.at(1).toObject(), (QJsonObject{{"locked", false}}));
    }

    void stayConnectedAsksByTheRealLockState() {
        openChat(_server.issueToken("ann"));
        QVERIFY(online());
        QVERIFY(_wakeLock.on);
        QTest::mouseClick(control("stayConnectedControl"), Qt::LeftButton);
        QCOMPARE(answer(true), "Do you want app to disconnect itself?");
        QVERIFY(!_wakeLock.on);
        QVERIFY(!_shared->status.keepAwake());

        // The question follows the lock, not the flag.
        _wakeLock.on = true;
        // The lock is on by hand while keepAwake() is still false from the step above, so the two
        // disagree and the wording shows which one decides.
        QTest::mouseClick(control("stayConnectedControl"), Qt::LeftButton);
        QCOMPARE(answer(false), "Do you want app to disconnect itself?");
        _wakeLock.on = false;
        QTest::mouseClick(control("stayConnectedControl"), Qt::LeftButton);
        // With the lock off the question turns round, and Yes brings the lock and the flag back
        // into agreement.
        QCOMPARE(answer(true), "Do you want the app stop disconnecting?");
        QVERIFY(_wakeLock.on);
        QVERIFY(_shared->status.keepAwake());
    }

    void disconnectEndsTheSessionAndRestarts() {
        openChat(_server.issueToken("ann"));
        QVERIFY(online());
        QTest::mouseClick(control("disconnectControl"), Qt::LeftButton);
        QCOMPARE(answer(false), "Do you want to disconnect?");
        QVERIFY(_shared->pool.online());
        QCOMPARE(_restarter.restarts, 0);

        QTest::mouseClick(control("disconnectControl"), Qt::LeftButton);
        QCOMPARE(answer(true), "Do you want to disconnect?");
        // The recorder only counts the restart, so the test goes on and can look at the screen
        // afterwards. The count and the pool are checked at once, while the layout is given time
        // to follow.
        QCOMPARE(_restarter.restarts, 1);
        QVERIFY(!_shared->pool.online());
        QTRY_COMPARE(visibleLayout()->objectName(), "waitingLayout");
        QCOMPARE(_chat->findChild<QLabel *>("connectionNotice")->text(),
                 "Disconnected, reload to reconnect..");
        QCOMPARE(_navigator->current(), _chat); // the screen itself stays
        QVERIFY(_server.waitConnected("ann", false));
    }

    void leavingAsksFirst() {
        openChat(_server.issueToken("ann"));
        QVERIFY(online());
        // Going back raises the same question as the disconnect control. No keeps the page and the
        // connection.
        _navigator->back();
        QCOMPARE(answer(false), "Do you want to disconnect?");
        QCOMPARE(_navigator->current(), _chat);
        QVERIFY(_shared->pool.online());

        _navigator->back();
        QCOMPARE(answer(true), "Do you want to disconnect?");
        QTRY_COMPARE(_navigator->depth(), 1);
        QCOMPARE(_restarter.restarts, 1);
        QVERIFY(!_shared->session.hasSocket());
        QVERIFY(_server.waitConnected("ann", false));
    }

    // Typed in the input bar, through the server and back, at the bottom edge of the content pane.
    void aMessageFromTheFooterComesBackAtTheBottom() {
        openChat(_server.issueToken("ann"));
        QVERIFY(online());
        auto *field = _window->findChild<InputBar *>()->field();
        // The test never sets the focus: the screen has to give it to the field itself.
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, "round trip");
        QTest::keyClick(field, Qt::Key_Return);
        const MessagePool &pool = _shared->pool;
        // The pool lists the newest entry first. Of the two, the front one is the message just
        // typed and the other was not sent by this test.
        QTRY_VERIFY_WITH_TIMEOUT(pool.entries("main").size() == 2, 10000);
        QCOMPARE(std::get<TextMessage>(pool.entries("main").front()).text(), "round trip");
        auto *content = _window->findChild<ContentPane *>();
        QTRY_VERIFY(!content->entryRect(0).isNull());
        QCOMPARE(content->scrollOffset(), 0);
        // Entry 0 is the newest and sits lowest, within 30 pixels of the edge: in a viewport 500
        // high its bottom must be at 470 or further down. Entry 1 lies above it.
        QVERIFY(content->entryRect(0).bottom() >= content->viewport()->height() - 30);
        QVERIFY(content->entryRect(1).bottom() <= content->entryRect(0).top());
    }

    // Records nobody asked for may follow one another: one dialog shows, the newest.
    void chosenUserOpensTheActionsOnTheScreen() {
        openChat(_server.issueToken("ann"));
        QVERIFY(online());
        // Has the server send the record to ann as an event, and tells whether the server accepted
        // the command.
        const auto choose = [this](const QString &nickname) {
            const QJsonObject chosen{{"uid", "u-" + nickname}, {"nickname", nickname},
                                     {"fullavatar", ""},       {"isreg", false},
                                     {"is_vip", false},        {"quote", ""}};
            return _server
                .control({{"cmd", "emit"},
                          {"to", "ann"},
                          {"event", "incomingprivatedata"},
                          {"payload", QJsonObject{{"public", chosen}}}})
                .value("ok")
                .toBool();
        };
        // Reads the chosen nickname from each visible dialog's row: "Private " is 8 characters
        // long, so "Private bob" gives "bob". Two dialogs showing at once would give two names and
        // fail the comparison.
        const auto openDialogs = [this] {
            QStringList chosen;
            for (const auto *dialog : _window->findChildren<UserActionsDialog *>())
                if (dialog->isVisible())
                    for (const auto *row : dialog->findChildren<QPushButton *>("option"))
                        if (row->accessibleName().startsWith("Private "))
                            chosen << row->accessibleName().mid(8);
            return chosen;
        };
        QVERIFY(choose("bob"));
        QTRY_COMPARE(openDialogs(), QStringList{"bob"});
        QVERIFY(choose("carl"));
        QVERIFY(choose("dave"));
        QTRY_COMPARE(openDialogs(), QStringList{"dave"});
        // This count includes hidden dialogs: the ones replaced must be deleted, not just hidden.
        QTRY_COMPARE(_window->findChildren<UserActionsDialog *>().size(), 1);
    }

    // A desktop has no system back button: the waiting screen shows its own.
    void waitingScreenOffersTheWayBack() {
        openChat(QString()); // the default server leads nowhere: the screen keeps waiting
        QCOMPARE(visibleLayout()->objectName(), "waitingLayout");
        auto *back = _chat->findChild<QToolButton *>("waitingBackControl");
        QVERIFY(back);
        QVERIFY(back->isVisible());
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(answer(false), "Do you want to disconnect?");
        QCOMPARE(_navigator->current(), _chat);

        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(answer(true), "Do you want to disconnect?");
        QTRY_COMPARE(_navigator->depth(), 1);
        QCOMPARE(_restarter.restarts, 1);
    }

    void settingsControlPushesTheSettings() {
        openChat(_server.issueToken("ann"));
        QVERIFY(online());
        const int depth = _navigator->depth();
        QTest::mouseClick(control("settingsControl"), Qt::LeftButton);
        QCOMPARE(_navigator->depth(), depth + 1);
        // The meta object gives the class name with its namespace, so the page's header is not
        // needed here.
        QCOMPARE(QString(_navigator->current()->metaObject()->className()),
                 "chatdesk::SettingsPage");
    }
};

QTEST_MAIN(TestChatScreen)
#include "tst_chatscreen.moc"
