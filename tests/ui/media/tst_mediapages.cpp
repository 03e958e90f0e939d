/*
 * Taps a picture, an audio, a video and a YouTube entry in one signed-in chat screen, and checks
 * the page each opens and the chat that Back returns to. initTestCase() signs in, waits for the
 * connection and has the server send the messages; the four data rows then share that window and
 * chat, so a row must leave them fit for the next. Rows name their entry by its index, newest
 * first, which makes the order of the posts part of the test.
 */
#include "platform/Restarter.h"
#include "platform/WakeLock.h"
#include "session/SharedState.h"
#include "support/DevServer.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingPlatform.h"
#include "support/TestConfig.h"
#include "ui/chat/ChatScreen.h"
#include "ui/chat/InputBar.h"
#include "ui/content/ContentPane.h"
#include "ui/media/AudioClipPage.h"
#include "ui/media/PicturePage.h"
#include "ui/media/VideoClipPage.h"
#include "ui/media/YouTubePage.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/SnackbarHost.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace chatdesk;

// A tap on each kind of media entry in the chat screen, signed in to the local chat site.
class TestMediaPages : public QObject {
    Q_OBJECT

    DevServer _server;
    // Declared ahead of _images, so the folder outlives the cache that works in it.
    QTemporaryDir _disk;
    std::unique_ptr<SharedState> _shared;
    std::unique_ptr<QWidget> _window;
    std::unique_ptr<ImageCache> _images;
    RecordingLauncher _launcher;
    RecordingWakeLock _wakeLock;
    RecordingRestarter _restarter;
    Navigator *_navigator = nullptr;
    ChatScreen *_chat = nullptr;

    // Has the server send a message from ann to the signed-in viewer, for the room the viewer is
    // in. The nickname given here is the one the page titles repeat.
    void post(const QString &text) {
        _server.control({{"cmd", "emit"},
                         {"to", "viewer"},
                         {"event", "clientsMsgs"},
                         {"payload", QJsonObject{{"chanid", _shared->user.currentRoomId()},
                                                 {"msg", text},
                                                 {"time", "10:00"},
                                                 {"user", QJsonObject{{"uid", "u-ann"},
                                                                      {"nickname", "ann"},
                                                                      {"avatar", ""},
                                                                      {"font_color", ""}}}}}});
    }

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::addLibraryPath(QStringLiteral(CHATDESK_MODULE_FOLDER));
        QVERIFY(_server.start());
        _shared = std::make_unique<SharedState>(configAt(_server.url()));
        _window = std::make_unique<QWidget>();
        _window->resize(1000, 700);
        _images = std::make_unique<ImageCache>(_disk.path());
        _navigator = new Navigator(new QWidget, _window.get());
        _navigator->resize(1000, 700);
        auto *snackbars = new SnackbarHost(_window.get());
        _chat = new ChatScreen(_server.issueToken("viewer"), *_shared,
                               {*_images, _launcher, *snackbars, _wakeLock, _restarter});
        _navigator->push(_chat, _chat->appBar(), _chat->leaveGuard());
        _window->show();
        _window->activateWindow();
        // The test compares the focus, and a widget has the keyboard focus only in an active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        // The messages go to the viewer as live events, so the connection must be up before the
        // first post().
        QVERIFY(QTest::qWaitFor([&] { return _shared->pool.online(); }, 10000));

        const QString media = _server.url().toString() + "/media/";
        // Filler that makes the chat long enough to scroll; an offset of 7 could not be held
        // otherwise.
        for (int i = 0; i < 30; ++i)
            post(QStringLiteral("line %1").arg(i));
        post("[pic]" + media + "picture.png[/pic]");
        post("[audio]" + media + "tone.mp3[/audio]");
        post("[video]" + media + "clip.mp4[/video]");
        // Seven characters are no video id, so the page opens in its error state and needs no web
        // engine.
        post("[youtube]notAnId[/youtube]");
        // The newest entry is at the front. Once the YouTube entry, posted last, is there, the
        // three media entries before it have arrived too.
        QTRY_VERIFY(std::holds_alternative<YouTubeEntry>(
            _shared->pool.entries(_shared->user.currentRoomId()).front()));
    }
    void cleanupTestCase() {
        _shared->session.disconnect();
        // The chat screen was built on _shared, so the window holding it goes first.
        _window.reset();
        _shared.reset();
    }

    void aTapOpensThePageAndBackReturnsToTheChatAsItWas_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("pageClass");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QColor>("barColor");
        const QColor header = QColor::fromRgba(Palette::header);
        // Indexes count back from the newest entry: the posts were picture, audio, video, YouTube,
        // so YouTube is 0 and the picture is 3.
        QTest::newRow("picture") << 3 << "chatdesk::PicturePage"
                                 << "Posted by @ann" << header;
        QTest::newRow("audio") << 2 << "chatdesk::AudioClipPage"
                               << "Audio CLip by @ann" << header;
        QTest::newRow("video") << 1 << "chatdesk::VideoClipPage"
                               << "Video clip by @ann" << header;
        // The YouTube page keeps the title bar's default color instead of the chat header's.
        QTest::newRow("youtube") << 0 << "chatdesk::YouTubePage"
                                 << "Posted by @ann" << TitleBar().color;
    }
    void aTapOpensThePageAndBackReturnsToTheChatAsItWas() {
        QFETCH(int, index);
        QFETCH(QString, pageClass);
        QFETCH(QString, title);
        QFETCH(QColor, barColor);
        auto *content = _chat->findChild<ContentPane *>();
        auto *input = _chat->findChild<InputBar *>()->field();
        const QString room = _shared->user.currentRoomId();
        // Not zero, so that a scroll position lost on the way would show.
        content->setScrollOffset(7);
        input->setFocus();
        QTest::keyClicks(input, "half a thought");
        const QString typed = input->text();

        // The rectangles are in viewport coordinates, as the click goes to the viewport. An empty
        // list would leave no point to tap.
        const QList<QRect> icon = content->targetRects(index, EntryTarget::Media);
        QVERIFY(!icon.isEmpty());
        QTest::mouseClick(content->viewport(), Qt::LeftButton, {}, icon.first().center());
        QWidget *page = _navigator->current();
        QCOMPARE(page->metaObject()->className(), pageClass);
        // The title bar is no child of the page; the two are found under one parent.
        auto *bar = page->parentWidget()->findChild<QWidget *>("titleBar");
        QCOMPARE(bar->findChild<QLabel *>("title")->text(), title);
        QCOMPARE(bar->palette().color(QPalette::Window), barColor);
        QCOMPARE(page->palette().color(QPalette::Window), QColor::fromRgba(Palette::page));

        bar->findChild<QToolButton *>("back")->click();
        QCOMPARE(_navigator->current(), _chat);
        QCOMPARE(_shared->user.currentRoomId(), room);
        QCOMPARE(content->scrollOffset(), 7);
        QCOMPARE(input->text(), typed);
        // The tap gave the pane the focus; it has it again.
        QVERIFY(_chat->isAncestorOf(QApplication::focusWidget()));
        // The next row types into the same field.
        input->clear();
    }
};

QTEST_MAIN(TestMediaPages)
#include "tst_mediapages.moc"
