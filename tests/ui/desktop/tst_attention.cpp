/*
 * Checks when a chat message calls for the user's attention, and in what form: window title,
 * desktop notice, alert or sound. Messages enter through arrive(), which puts them into the shared
 * pool; the controller under test reacts by retitling the watched window, emitting its signals and
 * sending notices over D-Bus to a fake server that records them. Notices arrive asynchronously, so
 * tests wait for an exact count, and show that something was not sent by sending a "barrier"
 * message after it and finding that one next in the record. init() builds a new set of objects for
 * each test and leaves the other window active.
 */
#include "platform/FreedesktopNotifier.h"
#include "session/SharedState.h"
#include "support/FakeNotificationServer.h"
#include "support/ImageServer.h"
#include "support/LocalSignIn.h"
#include "support/SessionBus.h"
#include "support/TestConfig.h"
#include "ui/desktop/AttentionController.h"
#include "ui/services/ImageCache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace chatdesk;

// A window watched by the controller, another window to turn to, and a notification server on a
// private session bus. ann is signed in; "main" (Lobby) is the default room, "pv" (Private) a
// private room. Messages come into the pool as the session puts them there. The image cache
// starts empty.
class TestAttention : public QObject {
    Q_OBJECT

    std::unique_ptr<SessionBus> _bus;
    std::unique_ptr<FakeNotificationServer> _server;
    std::unique_ptr<SharedState> _shared;
    std::unique_ptr<QTemporaryDir> _disk;
    std::unique_ptr<ImageCache> _images;
    std::unique_ptr<QWidget> _window;
    std::unique_ptr<QWidget> _elsewhere;
    std::unique_ptr<FreedesktopNotifier> _notifier;
    std::unique_ptr<AttentionController> _attention;
    // Makes the strings passed to connect() differ from test to test: server0 and client0 in the
    // first, server1 and client1 in the next. cleanup() raises it.
    int _round = 0;

    // As the session does with a message from `sender`: the tab's counter out of focus, then
    // the entry.
    void arrive(const QString &roomId, const QString &sender, const QString &text,
                const QString &avatar = {}) {
        // Raised before the entry is added, so that whoever hears of the new entry already finds
        // the counter up to date. The current room gets no count, as its messages are on view.
        if (roomId != _shared->user.currentRoomId())
            _shared->pool.raiseUnread(roomId);
        _shared->pool.addEntry(roomId, TextMessage(avatar, sender, text, "12:00", "black"));
    }
    // Returns once the window is really active. Whether a message notifies depends on the active
    // window, so a message sent before the switch had settled could be judged either way.
    void activate(QWidget *window) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // Waits for the notices the server has been asked for, and no more.
    void makeController() {
        _attention =
            std::make_unique<AttentionController>(*_window, *_shared, *_images, *_notifier);
    }
    // Waits up to five seconds for at least `count` notices, then demands exactly that many, so
    // one too many fails as well. A surplus notice that comes after the return is not seen here,
    // which is why tests end on a barrier message.
    bool noticesReach(int count) {
        return QTest::qWaitFor([&] { return _server->notices.size() >= count; }, 5000) &&
               _server->notices.size() == count;
    }

private Q_SLOTS:
    void init() {
        _bus = std::make_unique<SessionBus>();
        if (_bus->address().isEmpty())
            QSKIP("dbus-daemon could not be started");
        // Server and notifier each get a connection of their own to the same private bus, so a
        // notice makes the whole trip over D-Bus and needs the event loop to run before it shows
        // up in `notices`.
        _server = std::make_unique<FakeNotificationServer>();
        QVERIFY(_server->serve(_bus->connect(QStringLiteral("server%1").arg(_round))));

        _shared = std::make_unique<SharedState>(unreachableConfig());
        signInLocally(_shared->user, QStringLiteral("main"), QStringLiteral("ann"));
        _shared->pool.createRoom(QStringLiteral("Lobby"), QStringLiteral("main"));
        _shared->pool.createRoom(QStringLiteral("Private"), QStringLiteral("pv"));
        _window = std::make_unique<QWidget>();
        _elsewhere = std::make_unique<QWidget>();
        _disk = std::make_unique<QTemporaryDir>();
        _images = std::make_unique<ImageCache>(_disk->path());
        _notifier = std::make_unique<FreedesktopNotifier>(
            QStringLiteral("chatdesk"), QStringLiteral("io.github.chatdesk.Chatdesk"),
            _bus->connect(QStringLiteral("client%1").arg(_round)));
        makeController();
        // One second is long enough for a test to send several messages within the pause, and
        // short enough for noticesReach(), with its five seconds, to see what follows at the end
        // of it.
        _attention->setQuietInterval(1000);
        for (QWidget *window : {_window.get(), _elsewhere.get()}) {
            window->resize(200, 100);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
        // Each test therefore starts with the watched window in the background, the state in which
        // messages notify.
        activate(_elsewhere.get());
    }
    void cleanup() {
        // The controller goes first because it was built on references to the window, the shared
        // state, the image cache and the notifier. The bus goes last, after the server and the
        // notifier that have connections to it.
        _attention.reset();
        _notifier.reset();
        _images.reset();
        _disk.reset();
        _window.reset();
        _elsewhere.reset();
        _shared.reset();
        _server.reset();
        _bus.reset();
        ++_round;
    }

    void titleNamesTheRoomAndCountsTheUnreadElsewhere() {
        QCOMPARE(_window->windowTitle(), "chatdesk \u2013 Lobby");
        // Messages of one pass of the event loop, as in a flood: one new title for them all.
        QSignalSpy retitled(_window.get(), &QWidget::windowTitleChanged);
        arrive("pv", "bob", "one");
        arrive("pv", "bob", "two");
        QTRY_COMPARE(_window->windowTitle(), "(2) chatdesk \u2013 Lobby");
        // Two messages, one change of title: the title is not rewritten inside arrive() but once
        // the event loop runs, which is also why these checks wait.
        QCOMPARE(retitled.size(), 1);

        _shared->pool.createRoom(QStringLiteral("Third"), QStringLiteral("r3"));
        arrive("r3", "cy", "three");
        QTRY_COMPARE(_window->windowTitle(), "(3) chatdesk \u2013 Lobby");

        // In a private room, the default room's messages are counted only by its own tab, which
        // shows no badge: the title counts what the badges show.
        _shared->pool.focusRoom(QStringLiteral("pv"));
        arrive("main", "bob", "in the lobby");
        // The one left is Third's. The two of "pv" went when that room was focused, and the one
        // just raised for "main" is left out.
        QTRY_COMPARE(_window->windowTitle(), "(1) chatdesk \u2013 Private");

        // Offline: the pool has no tabs, the title no room.
        _shared->pool.clear();
        _shared->pool.setOnline(false);
        QTRY_COMPARE(_window->windowTitle(), "chatdesk");
    }

    void eachPrivateMessageNotifiesWhileTheWindowIsInactive() {
        QSignalSpy alerts(_attention.get(), &AttentionController::alertWanted);
        QSignalSpy sounds(_attention.get(), &AttentionController::soundWanted);
        arrive("pv", "bob", "hello\nsecond line");
        arrive("pv", "bob", "<b>bold</b> & co");
        // A message from the signed-in user, which must bring neither a notice nor an alert: three
        // messages arrive, and two of each are expected.
        arrive("pv", "ann", "my own reply");
        QVERIFY(noticesReach(2));

        const FakeNotificationServer::Notice &first = _server->notices.at(0);
        QCOMPARE(first.summary, "bob in Private");
        // The body holds the first line of the text alone.
        QCOMPARE(first.body, "hello");
        // Notification servers may read the body as markup, so the sender's characters have to
        // arrive escaped to be shown as typed.
        QCOMPARE(_server->notices.at(1).body, "&lt;b&gt;bold&lt;/b&gt; &amp; co");
        // Zero means a new notice. In a private room the second message stands beside the first
        // instead of replacing it.
        QCOMPARE(_server->notices.at(1).replaces, 0u);
        QCOMPARE(alerts.count(), 2);
        // Within the sound's interval, one sound.
        QCOMPARE(sounds.count(), 1);
    }

    void nothingWhileTheWindowIsActive() {
        activate(_window.get());
        QSignalSpy alerts(_attention.get(), &AttentionController::alertWanted);
        QSignalSpy sounds(_attention.get(), &AttentionController::soundWanted);
        arrive("pv", "bob", "you are looking");
        // Names ann, which in the default room notifies even during a pause, so that nothing but
        // the active window can be what keeps it silent.
        arrive("main", "bob", "ann: here too");
        // A barrier: a notice made after the window went to the background comes after them.
        activate(_elsewhere.get());
        arrive("pv", "bob", "now away");
        QVERIFY(noticesReach(1));
        QCOMPARE(_server->notices.first().body, "now away");
        QCOMPARE(alerts.count(), 1);
        QCOMPARE(sounds.count(), 1);
    }

    void theSwitchesSilenceTheirPart_data() {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("sound");
        QTest::newRow("desktop notifications off") << false << true;
        QTest::newRow("sound off") << true << false;
    }
    void theSwitchesSilenceTheirPart() {
        QFETCH(bool, desktop);
        QFETCH(bool, sound);
        _shared->notifications.desktop = desktop;
        _shared->notifications.sound = sound;
        QSignalSpy alerts(_attention.get(), &AttentionController::alertWanted);
        QSignalSpy sounds(_attention.get(), &AttentionController::soundWanted);
        arrive("pv", "bob", "hi");
        // Switched on again in both rows so that the barrier gets through. With `desktop` false
        // the record then holds the barrier alone; with it true, "hi" and the barrier.
        _shared->notifications.desktop = true;
        arrive("pv", "bob", "barrier");
        QVERIFY(noticesReach(desktop ? 2 : 1));
        QCOMPARE(_server->notices.last().body, "barrier");
        // The desktop's own sound would come on top of the program's.
        QCOMPARE(_server->notices.last().hints.value("suppress-sound").toBool(), sound);
        // Alerts follow neither switch: both messages raise one, including "hi" sent with desktop
        // notices off. The sound does follow its switch, and two messages this close together make
        // one sound.
        QCOMPARE(alerts.count(), 2);
        QCOMPARE(sounds.count(), sound ? 1 : 0);
    }

    void soundPlaysAtMostOncePerInterval() {
        _attention->setSoundInterval(100);
        QSignalSpy sounds(_attention.get(), &AttentionController::soundWanted);
        arrive("pv", "bob", "one");
        arrive("pv", "bob", "two");
        // Read straight after the messages, with no waiting, so the signal has to be emitted
        // within the arrive() call.
        QCOMPARE(sounds.count(), 1);
        // Started after the sound that opened the interval, so once this clock has passed 100 ms
        // the interval is over too.
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY(clock.hasExpired(100));
        arrive("pv", "bob", "three");
        QCOMPARE(sounds.count(), 2);
    }

    // "one" goes out at once and opens the pause. "two" and then "three" are held back, the later
    // taking the place of the earlier, so "two" never reaches the server.
    void theDefaultRoomNotifiesOncePerPauseWithTheNewestAfterIt() {
        arrive("main", "bob", "one");
        arrive("main", "cy", "two");
        arrive("main", "bob", "three");
        // Naming ann cuts through the pause, as a notice of its own.
        arrive("main", "dee", "ANN, look");
        // This has to succeed before the pause of one second ends, since a third notice would
        // break the exact count. The name is matched whatever its case: "ANN" for ann.
        QVERIFY(noticesReach(2));
        QCOMPARE(_server->notices.at(0).body, "one");
        QCOMPARE(_server->notices.at(1).body, "ANN, look");
        QCOMPARE(_server->notices.at(1).replaces, 0u);

        // At the end of the pause, the newest held back replaces the first.
        QVERIFY(noticesReach(3));
        QCOMPARE(_server->notices.at(2).body, "three");
        // In the default room the summary is the sender alone; a private room adds its name, as in
        // "bob in Private".
        QCOMPARE(_server->notices.at(2).summary, "bob");
        QCOMPARE(_server->notices.at(2).replaces, _server->notices.at(0).id);
    }

    // Tests shorten the pause; the program's own keeps a busy room to one notification in ten
    // seconds.
    void theProgramsPauseOutlastsAFewMessages() {
        // Emptied first because makeController() assigns to the pointer, which would build the new
        // controller while the old one was still watching the same pool. The new one gets no
        // setQuietInterval() call and so runs with its built-in pause.
        _attention.reset();
        makeController();
        arrive("main", "bob", "one");
        QVERIFY(noticesReach(1));
        QElapsedTimer clock;
        clock.start();
        // Longer than the 1000 ms that init() sets. With a pause that short, the next lobby
        // message would go out at once and stand before the barrier.
        QTRY_VERIFY_WITH_TIMEOUT(clock.hasExpired(1500), 5000);
        arrive("main", "bob", "still in the pause");
        arrive("pv", "bob", "barrier");
        QVERIFY(noticesReach(2));
        QCOMPARE(_server->notices.at(1).body, "barrier");
    }

    void lookingAtTheWindowDropsWhatWasHeldBack() {
        arrive("main", "bob", "one");
        arrive("main", "bob", "held back");
        QVERIFY(noticesReach(1));
        activate(_window.get());
        activate(_elsewhere.get());
        arrive("main", "bob", "after a look");
        QVERIFY(noticesReach(2));
        QCOMPARE(_server->notices.at(1).body, "after a look");
    }

    void switchedOffDuringThePauseNothingFollows() {
        arrive("main", "bob", "one");
        arrive("main", "bob", "held back");
        QVERIFY(noticesReach(1));
        // Switched off while a message is already held back, so the switch must count at the end
        // of the pause and not just on arrival. The wait of 1200 ms outlasts the pause of 1000 ms.
        _shared->notifications.desktop = false;
        QElapsedTimer pause;
        pause.start();
        QTRY_VERIFY_WITH_TIMEOUT(pause.hasExpired(1200), 5000);
        _shared->notifications.desktop = true;
        // Sent to the private room, where no pause applies. Had the held-back message gone out
        // after all, it would stand before this one.
        arrive("pv", "bob", "barrier");
        QVERIFY(noticesReach(2));
        QCOMPARE(_server->notices.at(1).body, "barrier");
    }

    // Entries are added to the pool directly, because arrive() makes text messages only. The
    // notice about bob's connection sends nothing, and the picture is announced by a word instead
    // of its address.
    void serverNoticesAndMediaEntries() {
        _shared->pool.addEntry("pv", ServerNotice("bob", "connected", ""));
        _shared->pool.addEntry(
            "pv", PictureEntry(Sender("", "bob"), "http://127.0.0.1:9/p.png", "12:00"));
        QVERIFY(noticesReach(1));
        QCOMPARE(_server->notices.first().body, "Picture");
    }

    // The source picture is 400 by 200. Fetched to cover 45 by 45, its height shrinks to 45 and
    // its width to 90, and the notice shows it in that size. Fetched with an empty size it stays
    // whole and is scaled down to `imageSide` wide, half as high.
    void theSendersPictureWhenTheCacheHoldsIt_data() {
        QTest::addColumn<QSize>("fetchedFor");
        QTest::addColumn<QSize>("shown");
        // Decoded to cover the circle of a message row.
        QTest::newRow("drawn as an avatar") << QSize(45, 45) << QSize(90, 45);
        QTest::newRow("kept whole, larger than a notice needs")
            << QSize() << QSize(AttentionController::imageSide, AttentionController::imageSide / 2);
    }
    void theSendersPictureWhenTheCacheHoldsIt() {
        QFETCH(QSize, fetchedFor);
        QFETCH(QSize, shown);
        QImage avatar(400, 200, QImage::Format_RGB32);
        avatar.fill(QColor(20, 140, 60));
        ImageServer pictures;
        pictures.serve("/bob.png", {200, "image/png", ImageServer::png(avatar), {}, false});
        const QString bobsAvatar = pictures.url("/bob.png").toString();
        QSignalSpy resolved(_images.get(), &ImageCache::resolved);
        QCOMPARE(_images->request(bobsAvatar, fetchedFor), ImageCache::State::Loading);
        // The picture must be in the cache before the message arrives, since a notice uses what is
        // there and starts no download.
        QVERIFY(resolved.wait());

        arrive("pv", "bob", "with a face", bobsAvatar);
        // Not fetched for a notification.
        arrive("pv", "cy", "without", pictures.url("/cy.png").toString());
        QVERIFY(noticesReach(2));
        const QImage image = FakeNotificationServer::imageOf(_server->notices.at(0));
        QCOMPARE(image.size(), shown);
        QCOMPARE(QColor(image.pixel(shown.width() / 2, shown.height() / 2)), QColor(20, 140, 60));
        QVERIFY(!_server->notices.at(1).hints.contains("image-data"));
        // The server was not asked for cy's picture even once, so its absence from the notice is
        // not just a slow download.
        QCOMPARE(pictures.hits("/cy.png"), 0);
    }

    void aClickRaisesTheWindowOnItsRoom() {
        arrive("pv", "bob", "come here");
        arrive("pv", "bob", "please");
        QVERIFY(noticesReach(2));
        QTRY_COMPARE(_window->windowTitle(), "(2) chatdesk \u2013 Lobby");

        _server->click(_server->notices.first().id);
        QTRY_VERIFY(_window->isActiveWindow());
        QCOMPARE(_shared->user.currentRoomId(), "pv");
        // Tab 1 is "pv", the second room created in init(). Going to the room clears its count of
        // two, and with it the number in the title.
        QCOMPARE(_shared->pool.tabs().at(1).unreadCount(), 0);
        QTRY_COMPARE(_window->windowTitle(), "chatdesk \u2013 Private");
    }
};

QTEST_MAIN(TestAttention)
#include "tst_attention.moc"
