/*
 * Checks how a video clip page shapes, plays, seeks, enlarges and closes its video, and what it
 * says when it cannot play one. Those tests get a fresh window from open() and work on the
 * VideoClipView it returns: mouse positions are computed from videoRect(), and the outcome is read
 * from the view and its QMediaPlayer. Loading and playback take time, so their results are
 * awaited. The container test needs no window; it hands the first bytes of files straight to
 * ClipProbe.
 */
#include "support/DevServer.h"
#include "ui/media/VideoClipPage.h"
#include "ui/players/multimedia/ClipProbe.h"
#include "ui/players/multimedia/VideoClipView.h"
#include "ui/widgets/Navigator.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace chatdesk;

// The video clip page against the local site's 2 s, 320x240 clip.
class TestVideoClipPage : public QObject {
    Q_OBJECT

    DevServer _server;
    // Replaced by open() and ended by cleanup(); _navigator and _page point into it and are valid
    // only in between.
    std::unique_ptr<QWidget> _window;
    Navigator *_navigator = nullptr;
    VideoClipPage *_page = nullptr;

    QString media(const QString &name) { return _server.url().toString() + "/media/" + name; }

    // Null when the window does not appear or the page has no VideoClipView; callers check before
    // using it.
    VideoClipView *open(const QString &url) {
        _window = std::make_unique<QWidget>();
        _window->resize(700, 700);
        _navigator = new Navigator(new QWidget, _window.get());
        _navigator->resize(700, 700);
        _page = new VideoClipPage(url);
        _page->pushOn(*_navigator, MediaPage::headerBar("Video clip by @ann"));
        _window->show();
        if (!QTest::qWaitForWindowExposed(_window.get()))
            return nullptr;
        return qobject_cast<VideoClipView *>(_page->view());
    }

    // One pixel of difference is rounding: 400 by 401 passes, 400 by 402 does not. An empty box is
    // no square.
    static bool isSquare(const QRect &box) {
        return !box.isEmpty() && qAbs(box.width() - box.height()) <= 1;
    }

    static bool playing(VideoClipView *view) {
        return view->player().playbackState() == QMediaPlayer::PlayingState;
    }

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::addLibraryPath(QStringLiteral(CHATDESK_MODULE_FOLDER));
        QVERIFY(_server.start());
    }
    void cleanup() { _window.reset(); }

    void squareUntilTheClipTellsItsShapeThenTapsPlayAndPause() {
        VideoClipView *view = open(media("clip.mp4"));
        QVERIFY(view);
        QVERIFY(isSquare(view->videoRect()));
        // The veil is fully opaque while the clip is not playing and gone while it plays.
        QCOMPARE(view->veilOpacity(), 1.0);

        // The clip's 320x240 gives 4:3, known only once the file has been read.
        QTRY_COMPARE_WITH_TIMEOUT(view->aspectRatio(), 4.0 / 3.0, 10000);
        const QRect box = view->videoRect();
        // For an exact 4:3 box both products agree, as 640 by 480 gives 1920 twice. One pixel more
        // in height adds 4, in width 3, so the limit allows for one rounded pixel.
        QVERIFY(qAbs(box.width() * 3 - box.height() * 4) <= 4);
        QVERIFY(_page->findChild<QLabel *>("videoError")->isHidden());

        QTest::mouseClick(view, Qt::LeftButton, {}, box.center());
        QTRY_VERIFY(playing(view));
        QTRY_COMPARE(view->veilOpacity(), 0.0);
        QTRY_VERIFY(view->player().position() > 0);

        QTest::mouseClick(view, Qt::LeftButton, {}, box.center());
        QTRY_VERIFY(!playing(view));
        QTRY_COMPARE(view->veilOpacity(), 1.0);

        view->setFocus();
        QTest::keyClick(view, Qt::Key_Space);
        QTRY_VERIFY(playing(view));
    }

    void theBarSeeks() {
        VideoClipView *view = open(media("clip.mp4"));
        QVERIFY(view);
        // The bar can act only on a seekable clip, and the expected positions are computed from
        // the duration.
        QTRY_VERIFY_WITH_TIMEOUT(view->player().isSeekable() && view->player().duration() > 0,
                                 10000);
        const QRect box = view->videoRect();
        const qint64 duration = view->player().duration();
        // The bar lies along the bottom edge of the video. Half its width stands for half the
        // clip: about 1000 ms of 2000, with less than 200 ms either way.
        const QPoint middleOfBar(box.left() + box.width() / 2, box.bottom() - 2);
        QTest::mouseClick(view, Qt::LeftButton, {}, middleOfBar);
        QTRY_VERIFY(qAbs(view->player().position() - duration / 2) < duration / 10);
        // A seek is no tap on the video.
        QVERIFY(!playing(view));

        // A tenth of the width means about 200 ms, and the limit is 200 too: a position still at
        // 0, or still near the middle, fails.
        const QPoint nearStart(box.left() + box.width() / 10, box.bottom() - 2);
        // Pressed in the middle and let go near the start, the drag must count by where it ends.
        QTest::mousePress(view, Qt::LeftButton, {}, middleOfBar);
        QTest::mouseMove(view, nearStart);
        QTest::mouseRelease(view, Qt::LeftButton, {}, nearStart);
        QTRY_VERIFY(qAbs(view->player().position() - duration / 10) < duration / 10);
    }

    void closingThePageStopsAndReleasesThePlayer() {
        VideoClipView *view = open(media("clip.mp4"));
        QVERIFY(view);
        QPointer<QMediaPlayer> player = &view->player();
        QTRY_VERIFY_WITH_TIMEOUT(player->duration() > 0, 10000);
        view->togglePlaying();
        QTRY_VERIFY(playing(view));

        _navigator->back();
        QVERIFY(player.isNull() || player->playbackState() == QMediaPlayer::StoppedState);
        QTRY_VERIFY(player.isNull());
    }

    void fullScreenAndBack() {
        VideoClipView *view = open(media("clip.mp4"));
        QVERIFY(view);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F);
        // Full screen turns the view into a window of its own; ending it makes the view part of
        // the page again.
        QVERIFY(view->isWindow());
        QVERIFY(QTest::qWaitForWindowActive(view));
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!view->isWindow());
        // Esc in the full screen ended only the full screen.
        QCOMPARE(_navigator->current(), _page);
        QTest::mouseDClick(view, Qt::LeftButton, {}, view->videoRect().center());
        QVERIFY(view->isWindow());
        QVERIFY(QTest::qWaitForWindowActive(view));
        // Leaving the page straight from full screen must not leave the view behind as a separate
        // window.
        _navigator->back();
        QVERIFY(!view->isWindow());
    }

    void onlyAudioAndVideoContainersPass_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("isClip");
        // The media files lie beside the server program named by the variable, so they are read
        // from disk without asking the server.
        const QString folder =
            QFileInfo(qEnvironmentVariable("CHATDESK_DEVSERVER")).absolutePath() + "/media/";
        const auto headOf = [&](const QString &name) {
            QFile file(folder + name);
            // A file that cannot be opened gives no bytes; the first check of the test turns that
            // into a failure for rows that expect a clip.
            return file.open(QIODevice::ReadOnly) ? file.read(ClipProbe::headBytes) : QByteArray();
        };
        QTest::newRow("mp4") << headOf("clip.mp4") << true;
        QTest::newRow("mp3") << headOf("tone.mp3") << true;
        QTest::newRow("webm") << QByteArray("\x1A\x45\xDF\xA3\x9F\x42\x86\x81", 8) << true;
        // The length matters where the bytes include zeros: without it, this array would end after
        // "OggS", at 4 bytes instead of 6.
        QTest::newRow("ogg") << QByteArray("OggS\0\x02", 6) << true;
        QTest::newRow("wav") << QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) << true;
        QTest::newRow("png") << headOf("picture.png") << false;
        QTest::newRow("gif") << QByteArray("GIF89a\xFF\xFF\xFF\xFF") << false;
        QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) << false;
        QTest::newRow("svg") << QByteArray("<?xml version=\"1.0\"?><svg") << false;
        QTest::newRow("html") << QByteArray("<!doctype html><title>") << false;
        QTest::newRow("zeros") << QByteArray(ClipProbe::headBytes, '\0') << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void onlyAudioAndVideoContainersPass() {
        QFETCH(QByteArray, head);
        QFETCH(bool, isClip);
        QVERIFY(!head.isEmpty() || !isClip);
        QCOMPARE(ClipProbe::startsAClip(head), isClip);
    }

    void aClipThatCannotBePlayedKeepsTheSquareAndSaysSo_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("why");
        const QString noClip =
            "The address could not be fetched, or leads to no audio or video file.";
        QTest::newRow("not a clip") << "/media/broken.png" << noClip;
        QTest::newRow("a picture") << "/media/picture.png" << noClip;
        QTest::newRow("missing") << "/media/none.mp4" << noClip;
        QTest::newRow("not a web address") << "file:///etc/passwd"
                                           << "Only clips on the web are played.";
    }
    void aClipThatCannotBePlayedKeepsTheSquareAndSaysSo() {
        QFETCH(QString, path);
        QFETCH(QString, why);
        VideoClipView *view = open(path.startsWith('/') ? _server.url().toString() + path : path);
        QVERIFY(view);
        auto *error = _page->findChild<QLabel *>("videoError");
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 10000);
        QCOMPARE(error->text(), "This video clip cannot be played.\n" + why);
        // The media backend never saw it: it decodes pictures too, however large.
        QCOMPARE(view->player().source(), QUrl());
        QVERIFY(isSquare(view->videoRect()));
        QCOMPARE(view->veilOpacity(), 1.0);
        // After a failure, the tap that would start a clip must do nothing.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->videoRect().center());
        QVERIFY(!playing(view));
    }
};

QTEST_MAIN(TestVideoClipPage)
#include "tst_videoclippage.moc"
