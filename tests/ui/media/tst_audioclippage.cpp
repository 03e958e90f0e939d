/*
 * Plays, pauses, seeks and closes an audio clip page in a real window, and checks what it says
 * about clips it cannot play. The local site is started once; each test then builds its own
 * window, navigator and page through open(). Clicks and keys go in, and the outcome is read from
 * widgets found by object name and from the media player behind the page. Loading and playback run
 * in the background, so their results are awaited. After cleanup() has ended the window,
 * _navigator and _page must not be used.
 */
#include "support/DevServer.h"
#include "ui/media/AudioClipPage.h"
#include "ui/players/multimedia/AudioClipPlayer.h"
#include "ui/widgets/Navigator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace chatdesk;

// The audio clip page against the local site's 3 s tone.
class TestAudioClipPage : public QObject {
    Q_OBJECT

    DevServer _server;
    std::unique_ptr<QWidget> _window;
    Navigator *_navigator = nullptr;
    AudioClipPage *_page = nullptr;

    // Null when the page has no player or the window does not appear, so a QVERIFY around the call
    // ends the test before player() can follow a null pointer.
    AudioClipPage *open(const QString &url) {
        _window = std::make_unique<QWidget>();
        _window->resize(600, 400);
        _navigator = new Navigator(new QWidget, _window.get());
        _navigator->resize(600, 400);
        _page = new AudioClipPage(url);
        _page->pushOn(*_navigator, MediaPage::headerBar("Audio CLip by @ann"));
        _window->show();
        return _page->player() && QTest::qWaitForWindowExposed(_window.get()) ? _page : nullptr;
    }

    QMediaPlayer &player() { return qobject_cast<AudioClipPlayer *>(_page->player())->player(); }
    bool playing() { return player().playbackState() == QMediaPlayer::PlayingState; }

private Q_SLOTS:
    void initTestCase() {
        // Needed before the first page is made: the player comes from a module found along the
        // library paths.
        QCoreApplication::addLibraryPath(QStringLiteral(CHATDESK_MODULE_FOLDER));
        QVERIFY(_server.start());
    }
    void cleanup() { _window.reset(); }

    void playsPausesAndSeeks() {
        QVERIFY(open(_server.url().toString() + "/media/tone.mp3"));
        auto *total = _page->findChild<QLabel *>("total");
        // The tone must be loaded before its length can show, hence 10 s instead of the usual 5.
        QTRY_COMPARE_WITH_TIMEOUT(total->text(), QStringLiteral("0:03"), 10000);

        QTest::mouseClick(_page->findChild<QToolButton *>("playPause"), Qt::LeftButton);
        QTRY_VERIFY(playing());
        auto *position = _page->findChild<QSlider *>("position");
        QTRY_VERIFY(position->value() > 0);

        QTest::keyClick(_page, Qt::Key_Space);
        QTRY_VERIFY(!playing());
        const qint64 pausedAt = player().position();
        QTRY_COMPARE(player().position(), pausedAt);

        // A drag of the slider's knob ends where it was let go.
        position->setSliderDown(true);
        // Slider values are milliseconds, like the player's positions, so 2000 is two seconds into
        // the clip; a position strictly between 1800 and 2200 passes below.
        position->setSliderPosition(2000);
        position->setSliderDown(false);
        QTRY_VERIFY(qAbs(player().position() - 2000) < 200);
        QTRY_COMPARE(_page->findChild<QLabel *>("elapsed")->text(), QStringLiteral("0:02"));
        QVERIFY(_page->findChild<QLabel *>("audioError")->isHidden());
    }

    void closingThePageStopsTheSound() {
        QVERIFY(open(_server.url().toString() + "/media/tone.mp3"));
        // Turns null when the player is deleted, so it can be asked about after the page is gone.
        QPointer<QMediaPlayer> player = &this->player();
        QTest::keyClick(_page, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(playing(), 10000);
        QTest::keyClick(_page, Qt::Key_Escape);
        QCOMPARE(_navigator->depth(), 1);
        // The sound must have stopped as soon as the page is left; the deletion may come later
        // from the event loop, so the next line waits for it.
        QVERIFY(player.isNull() || player->playbackState() == QMediaPlayer::StoppedState);
        QTRY_VERIFY(player.isNull());
    }

    void aClipThatCannotBePlayedSaysSo_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("why");
        const QString noClip =
            "The address could not be fetched, or leads to no audio or video file.";
        const QString notOnTheWeb = "Only clips on the web are played.";
        QTest::newRow("not a clip") << "/media/broken.png" << noClip;
        QTest::newRow("missing") << "/media/none.mp3" << noClip;
        QTest::newRow("file") << "file:///dev/zero" << notOnTheWeb;
        // A real clip, for all that: only its address is wrong.
        QTest::newRow("local clip")
            << "file://" + QFileInfo(qEnvironmentVariable("CHATDESK_DEVSERVER")).absolutePath() +
                   "/media/tone.mp3"
            << notOnTheWeb;
        // Qt's GStreamer backend would run the text after this scheme as a pipeline.
        QTest::newRow("pipeline") << "gst-pipeline: audiotestsrc ! autoaudiosink" << notOnTheWeb;
        QTest::newRow("data") << "data:audio/mpeg;base64,AAAA" << notOnTheWeb;
    }
    void aClipThatCannotBePlayedSaysSo() {
        QFETCH(QString, path);
        QFETCH(QString, why);
        const bool onTheSite = path.startsWith('/');
        QVERIFY(open(onTheSite ? _server.url().toString() + path : path));
        // Anything but a web address never reaches the media backend.
        if (!onTheSite)
            QCOMPARE(player().source(), QUrl());
        auto *error = _page->findChild<QLabel *>("audioError");
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 10000);
        QCOMPARE(error->text(), "This audio clip cannot be played.\n" + why);
        QVERIFY(!_page->findChild<QToolButton *>("playPause")->isEnabled());
    }
};

QTEST_MAIN(TestAudioClipPage)
#include "tst_audioclippage.moc"
