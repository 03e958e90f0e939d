/*
 * Checks how the program lives in the system tray: whether closing the window hides or ends it,
 * which unread rooms the tray lists, and what the real icon's menu holds. Most of it runs against
 * a recording tray, whose signals the tests emit as a user's clicks would and whose fields show
 * what the controller asked for. init() prepares the window with a screen that asks before it is
 * left; each test that needs the controller sets up tray, settings or rooms first and then calls
 * makeController().
 */
#include "platform/FileSettingsStore.h"
#include "platform/Tray.h"
#include "session/SharedState.h"
#include "support/LocalSignIn.h"
#include "support/TestConfig.h"
#include "ui/desktop/SystemTray.h"
#include "ui/desktop/TrayController.h"
#include "ui/widgets/Navigator.h"

#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace chatdesk;

namespace {

// A tray that the test says is there or not, and that notes what it shows.
class RecordingTray : public Tray {
public:
    bool isAvailable() const override { return available; }
    void setVisible(bool on) override { visible = on; }
    void show(int count, const QList<Room> &rooms) override {
        unread = count;
        shownRooms = rooms;
    }

    bool available = true;
    bool visible = false;
    // No real count is negative, so a zero here means that show() was called with zero.
    int unread = -1;
    QList<Room> shownRooms;
};

} // namespace

class TestTray : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _home = std::make_unique<QTemporaryDir>();
        _settings = std::make_unique<FileSettingsStore>(_home->filePath("chatdesk.conf"));
        _shared = std::make_unique<SharedState>(unreachableConfig());
        _window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(_window.get());
        // The layout hands the navigator to the window, which deletes it. The plain pointer is
        // therefore valid until cleanup() resets the window, and init() sets it anew.
        _navigator = new Navigator(new QWidget);
        layout->addWidget(_navigator);
        // A screen that asks before it is left, as the chat screen does.
        _asked = 0;
        _navigator->push(new QWidget, TitleBar{},
                         [this](Navigator::Leave, Navigator::Answer answer) {
                             ++_asked;
                             // The answer is given on a later pass of the event loop, as from a
                             // dialog, so a close that has to ask cannot finish within close()
                             // itself.
                             QTimer::singleShot(0, this, [answer] { answer(true); });
                         });
    }
    void cleanup() {
        // The controller holds on to the window and the shared state, so it goes before them.
        _controller.reset();
        _window.reset();
        _shared.reset();
    }

    void closingTheWindow_data() {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("keepRunning");
        QTest::addColumn<bool>("hiddenOnly");
        QTest::newRow("no tray: closes as ever") << false << true << false;
        QTest::newRow("tray, not asked for: closes") << true << false << false;
        QTest::newRow("tray, asked for: hides") << true << true << true;
    }
    void closingTheWindow() {
        QFETCH(bool, tray);
        QFETCH(bool, keepRunning);
        QFETCH(bool, hiddenOnly);
        _tray.available = tray;
        _settings->setValue(Tray::keepRunningKey, keepRunning);
        makeController();
        // The icon shows wherever a tray is available, whether or not the program is to keep
        // running in it.
        QCOMPARE(_tray.visible, tray);
        _window->close();
        // Waits because a real close is completed only after the screen's answer has come.
        QTRY_VERIFY(!_window->isVisible());
        // Hidden, nothing ends, so nothing asks; closed, the chat screen asks as before.
        QCOMPARE(_asked, hiddenOnly ? 0 : 1);
        if (hiddenOnly) {
            // A click on the icon toggles the window: hidden it shows, visible it hides.
            emit _tray.clicked();
            QVERIFY(_window->isVisible());
            emit _tray.clicked();
            QVERIFY(!_window->isVisible());
        }
    }

    void theCountAndTheRoomsWithUnreadMessages() {
        signInLocally(_shared->user, QStringLiteral("main"));
        MessagePool &pool = _shared->pool;
        pool.createRoom(QStringLiteral("Lobby"), QStringLiteral("main"));
        pool.createRoom(QStringLiteral("Quiet & calm"), QStringLiteral("quiet"));
        pool.createRoom(QStringLiteral("Ann"), QStringLiteral("ann"));
        pool.createRoom(QStringLiteral("Bob"), QStringLiteral("bob"));
        makeController();
        QCOMPARE(_tray.unread, 0);
        for (const char *room : {"ann", "ann", "quiet", "main"})
            pool.raiseUnread(QLatin1String(room));
        // The default room has no badge, and counts no more here than in the title.
        QTRY_COMPARE(_tray.unread, 3);
        // Ann with two messages and the quiet room with one make the total of three. Bob has none
        // and the lobby is not counted, so neither is listed.
        QCOMPARE(_tray.shownRooms.size(), 2);
        QVERIFY(_tray.shownRooms.contains(Tray::Room{"ann", "Ann", 2}));
        QVERIFY(_tray.shownRooms.contains(Tray::Room{"quiet", "Quiet & calm", 1}));

        _window->hide();
        QVERIFY(!_window->isVisible());
        emit _tray.roomChosen(QStringLiteral("ann"));
        QVERIFY(_window->isVisible());
        QCOMPARE(_shared->user.currentRoomId(), "ann");
        // Choosing ann's room brought the window back and cleared its two messages, leaving the
        // quiet room's one.
        QTRY_COMPARE(_tray.unread, 1);

        QSignalSpy quit(_controller.get(), &TrayController::quitWanted);
        emit _tray.quitChosen();
        QCOMPARE(quit.size(), 1);
    }

    // The real icon: its menu and the count drawn on it.
    void theSystemTraysMenu() {
        SystemTray tray(QIcon(QPixmap(32, 32)));
        tray.setVisible(true);
        tray.show(3, {{"ann", "A&B", 3}});
        QMenu *menu = tray.findChild<QSystemTrayIcon *>()->contextMenu();
        QStringList texts;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        // Menus take a single ampersand as the mark of a shortcut key, so the one in the room's
        // name has to be doubled to be seen.
        QCOMPARE(texts, (QStringList{"Show", "A&&B (3)", "Quit"}));
        QSignalSpy chosen(&tray, &Tray::roomChosen);
        // Counted with separators, unlike `texts`: the room is the second text but the third
        // action, as a separator follows "Show".
        menu->actions().at(2)->trigger();
        // value() gives an empty result if the signal did not come, so the comparison fails
        // instead of reading past the end.
        QCOMPARE(chosen.value(0).value(0).toString(), "ann");
        QVERIFY(SystemTray::iconWithCount(QIcon(QPixmap(32, 32)), 3).pixmap(64).toImage() !=
                QIcon(QPixmap(32, 32)).pixmap(64).toImage());
    }

private:
    // As the main window does: made before the window shows, and so before the navigator
    // watches it.
    void makeController() {
        _controller = std::make_unique<TrayController>(*_window, *_shared, _tray, *_settings);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    }

    std::unique_ptr<QTemporaryDir> _home;
    std::unique_ptr<FileSettingsStore> _settings;
    std::unique_ptr<SharedState> _shared;
    std::unique_ptr<QWidget> _window;
    Navigator *_navigator = nullptr;
    int _asked = 0;
    // Made once with the test object and not reset in cleanup(), so its fields carry over from one
    // test to the next. closingTheWindow() sets `available` afresh for each row.
    RecordingTray _tray;
    std::unique_ptr<TrayController> _controller;
};

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
