/*
 * Serves pictures from a local image server and checks how the picture page fits, zooms, pans,
 * animates, saves and releases them. open() makes a new image cache, window and page for the test
 * and hands back the view once loading has ended, whether in a picture or in the substitute. The
 * tests then compare the view's pictureRect() with the expected geometry, grab the view where
 * pixels matter, and ask the cache what it holds. The responses are set up once in initTestCase()
 * and stay the same for all tests.
 */
#include "support/ImageServer.h"
#include "ui/media/PicturePage.h"
#include "ui/media/PictureView.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SnackbarHost.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace chatdesk;

namespace {

// Two frames, red then blue, 8x4, looping.
const QByteArray animatedGif = QByteArray::fromBase64(
    "R0lGODlhCAAEAPAAAP8AAAAAACH5BAAKAAAAIf8LTkVUU0NBUEUyLjADAQAAACwAAAAACAAEAAACBYSPqYsFACH5BAAKAA"
    "AALAAAAAAIAAQAgAAA/wAAAAIFhI+piwUAOw==");

// Encodes in memory. The returned array shares the buffer's data by reference count, so it stays
// valid after the buffer is gone.
QByteArray jpeg(const QImage &image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.write(image);
    return buffer.data();
}

} // namespace

class TestPicturePage : public QObject {
    Q_OBJECT

    ImageServer _server;
    QTemporaryDir _disk;
    // Renewed by open() over the same folder, so the files' place outlives each cache.
    std::unique_ptr<ImageCache> _images;
    std::unique_ptr<QWidget> _window;
    Navigator *_navigator = nullptr;
    SnackbarHost *_snackbars = nullptr;
    PicturePage *_page = nullptr;
    // The PNG exactly as served, kept to compare a saved file with it byte for byte.
    QByteArray _landscape;

    // The page for `path` on the picture server, in a window of `size`, once it is no longer
    // loading.
    PictureView *open(const QString &path, QSize size = QSize(1000, 800)) {
        // The old cache can be replaced here because cleanup() has already destroyed the window
        // whose page was using it.
        _images = std::make_unique<ImageCache>(_disk.path());
        _window = std::make_unique<QWidget>();
        _window->resize(size);
        _navigator = new Navigator(new QWidget, _window.get());
        _navigator->resize(size);
        _snackbars = new SnackbarHost(_window.get());
        _page = new PicturePage(_server.url(path).toString(), *_images, *_snackbars);
        TitleBar bar = MediaPage::headerBar("Posted by @ann");
        // The page makes its save button, but the button is shown in the title bar, so it has to
        // be in the bar before the page is pushed.
        bar.actions = _page->saveControl();
        _page->pushOn(*_navigator, bar);
        _window->show();
        if (!QTest::qWaitForWindowExposed(_window.get()) ||
            !QTest::qWaitFor([&] { return _page->view()->look() != PictureView::Look::Loading; },
                             10000))
            return nullptr;
        return _page->view();
    }

private Q_SLOTS:
    void initTestCase() {
        QImage landscape(640, 400, QImage::Format_RGB32);
        landscape.fill(Qt::darkGreen);
        _landscape = ImageServer::png(landscape);
        serve("/landscape.png", 200, "image/png", _landscape);
        // The type promises a picture and the status is a success, so the body alone can give it
        // away.
        serve("/not-a-picture.png", 200, "image/png", "just some text");
        serve("/missing.png", 404, "text/plain", "no");
        serve("/animated.gif", 200, "image/gif", animatedGif);
        // Decoded at 4 bytes a pixel this is 144,000,000 bytes, about 137 MiB, although the JPEG
        // of one flat colour is small.
        QImage huge(6000, 6000, QImage::Format_RGB32);
        huge.fill(Qt::gray);
        serve("/huge.jpg", 200, "image/jpeg", jpeg(huge));
    }
    void cleanup() { _window.reset(); }

    // Stands among the slots but takes parameters, so Qt Test does not run it as a test.
    void serve(const QString &path, int status, const QByteArray &type, const QByteArray &body) {
        ImageServer::Response response;
        response.status = status;
        response.contentType = type;
        response.body = body;
        _server.serve(path, response);
    }

    void wholeAtItsOwnShapeCentredNeverEnlarged_data() {
        QTest::addColumn<QSize>("window");
        // The 640x400 picture fits the first window; the second is too narrow for it and the third
        // too low.
        QTest::newRow("room to spare") << QSize(1000, 800);
        QTest::newRow("narrow") << QSize(340, 700);
        QTest::newRow("low") << QSize(1000, 250);
    }
    void wholeAtItsOwnShapeCentredNeverEnlarged() {
        QFETCH(QSize, window);
        PictureView *view = open("/landscape.png", window);
        QVERIFY(view);
        QCOMPARE(view->look(), PictureView::Look::Picture);
        const QRectF drawn = view->pictureRect();
        // The sizes are fractional: at a width of 340 the height is 340 / 1.6 = 212.5. QCOMPARE
        // allows for rounding in floating-point numbers.
        QCOMPARE(drawn.width() / drawn.height(), 640.0 / 400.0);
        QCOMPARE(drawn.center(), QRectF(view->rect()).center());
        // Goes by the view and not the window, because the title bar takes part of the height.
        const bool fitsWhole = view->width() >= 640 && view->height() >= 400;
        if (fitsWhole)
            QCOMPARE(drawn.size(), QSizeF(640, 400));
        else
            QVERIFY(drawn.width() == view->width() || drawn.height() == view->height());
        QVERIFY(QRectF(view->rect()).contains(drawn));
        QVERIFY(!view->findChild<ProgressRing *>()->isVisible());
        // What is drawn is where the picture is said to be, and the view's corner stays bare.
        const QImage shot = view->grab().toImage();
        QCOMPARE(shot.pixelColor(drawn.center().toPoint()), QColor(Qt::darkGreen));
        QVERIFY(shot.pixelColor(0, 0) != QColor(Qt::darkGreen));
    }

    // A posted picture is seldom opened twice; what it took goes with its page.
    void closingThePageReleasesThePicture() {
        QVERIFY(open("/landscape.png"));
        const QString url = _server.url("/landscape.png").toString();
        // Both have to be there while the page is open, or their absence afterwards would prove
        // nothing.
        QVERIFY(!_images->image(url).isNull());
        QVERIFY(!_images->downloaded(url).isEmpty());
        _navigator->back();
        // The page may be deleted later from the event loop, hence the wait. Once the decoded
        // picture is gone, the downloaded bytes must be gone as well.
        QTRY_VERIFY(_images->image(url).isNull());
        QVERIFY(_images->downloaded(url).isEmpty());
    }

    void whatIsNoPictureShowsTheSubstitute_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("not a picture") << "/not-a-picture.png";
        QTest::newRow("missing") << "/missing.png";
    }
    void whatIsNoPictureShowsTheSubstitute() {
        QFETCH(QString, path);
        PictureView *view = open(path);
        QVERIFY(view);
        QCOMPARE(view->look(), PictureView::Look::NotAPicture);
        const QImage substitute(":/images/not-img.jpg");
        // The substitute is drawn at its own size, given in device-independent pixels as
        // pictureRect() is.
        QCOMPARE(view->pictureRect().size(), substitute.deviceIndependentSize());
        QVERIFY(!_page->saveControl()->isEnabled());
    }

    void zoomPanAndFit() {
        PictureView *view = open("/landscape.png");
        QVERIFY(view);
        const QRectF fitted = view->pictureRect();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Plus);
        QTest::keyClick(view, Qt::Key_Plus);
        // Each step is a factor of 1.25: a width of 640 becomes 800 and then 1000, and the minus
        // key takes it back to 800.
        QCOMPARE(view->pictureRect().size(), fitted.size() * 1.25 * 1.25);
        QTest::keyClick(view, Qt::Key_Minus);
        QCOMPARE(view->pictureRect().size(), fitted.size() * 1.25);

        // Zoomed past the view's width, the picture pans sideways up to its edge.
        QWheelEvent wheel(QPointF(500, 400), view->mapToGlobal(QPointF(500, 400)), {}, {0, 120 * 3},
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        // Three notches of 120 with Ctrl held. sendEvent() returns after the view has handled
        // them, so the new rectangle can be read at once.
        QCoreApplication::sendEvent(view, &wheel);
        const QRectF zoomed = view->pictureRect();
        QVERIFY(zoomed.width() > view->width());
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(500, 400));
        QTest::mouseMove(view, QPoint(550, 400));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(550, 400));
        // The picture follows the mouse one to one: 50 px to the right moves its left edge by 50.
        QCOMPARE(view->pictureRect().left(), zoomed.left() + 50);
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 400));
        QTest::mouseMove(view, QPoint(900, 400));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(900, 400));
        // A drag of 800 px would pull the left edge into the view, so the pan stops at 0 and
        // leaves no gap.
        QCOMPARE(view->pictureRect().left(), 0.0);

        QTest::keyClick(view, Qt::Key_0);
        QCOMPARE(view->pictureRect(), fitted);
        // Zoomed in again, so that the double click has something to undo.
        QTest::keyClick(view, Qt::Key_Plus);
        QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(500, 400));
        QCOMPARE(view->pictureRect(), fitted);
    }

    void animatedPicturesPlay() {
        PictureView *view = open("/animated.gif");
        QVERIFY(view);
        const auto colorShown = [&] {
            const QImage shot = view->grab().toImage();
            return shot.pixelColor(view->pictureRect().center().toPoint());
        };
        // Blue is the second frame, so seeing it means the animation runs; red after it means that
        // it starts over.
        QTRY_COMPARE(colorShown(), QColor(Qt::blue));
        QTRY_COMPARE(colorShown(), QColor(Qt::red));
    }

    void aHugePictureIsShownScaledToTheDecodingLimit() {
        PictureView *view = open("/huge.jpg");
        QVERIFY(view);
        QCOMPARE(view->look(), PictureView::Look::Picture);
        const QImage decoded = _images->image(_server.url("/huge.jpg").toString());
        // The cast makes the product 64 bits wide; as an int it would overflow from 2048 MiB on.
        QVERIFY(decoded.sizeInBytes() <= qint64(ImageCache::allocationLimitMiB) * 1024 * 1024);
        // A square has to stay square when scaled down.
        QCOMPARE(decoded.width(), decoded.height());
    }

    void savingWritesTheFetchedFileUnchanged() {
        QVERIFY(open("/landscape.png"));
        QVERIFY(_page->saveControl()->isEnabled());
        QTemporaryDir target;
        const QString path = target.filePath("saved.png");
        QTest::mouseClick(_page->saveControl(), Qt::LeftButton);
        // The click must return with the dialog open; one that ran its own event loop would block
        // the test here.
        auto *dialog = _page->findChild<QFileDialog *>("saveDialog");
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        dialog->selectFile(path);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), _landscape);
        QTRY_COMPARE(_snackbars->currentText(), QStringLiteral("Picture saved"));
    }
};

QTEST_MAIN(TestPicturePage)
#include "tst_picturepage.moc"
