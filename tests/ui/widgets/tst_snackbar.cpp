/*
 * Runs SnackbarHost inside small shown windows and checks its queue, its timing, its swipe
 * gesture, its painting and its place in the window. A notice given to enqueue(), or to
 * simpleSnackbar(), appears at once if none is showing and otherwise waits its turn. The timing
 * test lets the event loop run until the notices expire by themselves. The swipe, colour and
 * placement tests check straight after acting, so they need the host to react within the call or
 * event itself.
 */
#include "ui/widgets/SnackbarHost.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace chatdesk;

class TestSnackbar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void queuedNoticesShowOneSecondEach();
    void swipeDownSendsNoticeAway_data();
    void swipeDownSendsNoticeAway();
    void noticeShowsTextOnItsColor_data();
    void noticeShowsTextOnItsColor();
    void oneHostPerWindowAlongItsBottom();
};

void TestSnackbar::queuedNoticesShowOneSecondEach() {
    QWidget window;
    window.resize(360, 300);
    window.show();
    SnackbarHost &host = SnackbarHost::of(&window);
    // Both spies are connected before the first notice is queued, because the count of 2 awaited
    // below includes the showing of "first".
    QSignalSpy shown(&host, &SnackbarHost::noticeShown);
    QSignalSpy dismissed(&host, &SnackbarHost::noticeDismissed);
    QElapsedTimer clock;
    clock.start();

    simpleSnackbar(host, QStringLiteral("first"), QColor(0xE8F5E9));
    simpleSnackbar(host, QStringLiteral("second"), QColor(0xFFCDD2));
    QCOMPARE(host.currentText(), QStringLiteral("first"));
    QVERIFY(host.isVisible());
    // The notice on display is not counted as waiting: two were queued, one shows, one waits.
    QCOMPARE(host.waiting(), 1);

    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, 3000);
    QVERIFY2(clock.elapsed() >= SnackbarHost::showMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(host.currentText(), QStringLiteral("second"));
    QCOMPARE(dismissed.size(), 1);

    QTRY_COMPARE_WITH_TIMEOUT(dismissed.size(), 2, 3000);
    QVERIFY(clock.elapsed() >= 2 * SnackbarHost::showMs);
    QCOMPARE(host.currentText(), QString());
    QVERIFY(!host.isVisible());
    QCOMPARE(shown.at(1).first().toString(), QStringLiteral("second"));
}

void TestSnackbar::swipeDownSendsNoticeAway_data() {
    QTest::addColumn<int>("drag");
    QTest::addColumn<bool>("sentAway");
    // The drags are derived from the threshold, so they follow it if it changes: were it 40, the
    // rows would drag by 50, 10 and -50.
    QTest::newRow("down") << SnackbarHost::swipeDistance + 10 << true;
    QTest::newRow("a little down") << SnackbarHost::swipeDistance / 4 << false;
    QTest::newRow("up") << -(SnackbarHost::swipeDistance + 10) << false;
}

void TestSnackbar::swipeDownSendsNoticeAway() {
    QFETCH(int, drag);
    QFETCH(bool, sentAway);
    QWidget window;
    window.resize(360, 300);
    window.show();
    // The host is declared after its parent window, so it is destroyed first and detaches itself;
    // in the other order the window would delete an object that lives on the stack.
    SnackbarHost host(&window);
    host.enqueue(QStringLiteral("first"), Qt::white);
    host.enqueue(QStringLiteral("second"), Qt::white);

    const QPoint start(host.width() / 2, 2);
    QTest::mousePress(&host, Qt::LeftButton, {}, start);
    // The move is built by hand so that it reports the left button as held, with no button
    // changing state, as Qt does for a move in the middle of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, drag)),
                     host.mapToGlobal(QPointF(start + QPoint(0, drag))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&host, &move);
    QTest::mouseRelease(&host, Qt::LeftButton, {}, start + QPoint(0, drag));

    QCOMPARE(host.currentText(), sentAway ? QStringLiteral("second") : QStringLiteral("first"));
}

void TestSnackbar::noticeShowsTextOnItsColor_data() {
    QTest::addColumn<QColor>("background");
    QTest::newRow("pale green") << QColor::fromRgba(0xFFE8F5E9);
    QTest::newRow("pale red") << QColor::fromRgba(0xFFFFCDD2);
}

void TestSnackbar::noticeShowsTextOnItsColor() {
    QFETCH(QColor, background);
    QWidget window;
    window.resize(360, 300);
    window.show();
    SnackbarHost host(&window);
    host.enqueue(QStringLiteral("Couldn't open <b>x</b>"), background);

    const QImage shown = host.grab().toImage();
    QCOMPARE(shown.pixelColor(1, 1), background);
    // Looks for ink along the middle row. The two backgrounds have grey values of about 238 and
    // 222, so a value under 60 can only come from dark text.
    int darkest = 255;
    for (int x = 0; x < shown.width(); ++x)
        darkest = qMin(darkest, qGray(shown.pixel(x, shown.height() / 2)));
    QVERIFY2(darkest < 60, "the text is drawn in black");
}

void TestSnackbar::oneHostPerWindowAlongItsBottom() {
    QWidget window, other;
    window.resize(360, 300);
    auto *inner = new QWidget(&window);
    auto *deeper = new QWidget(inner);
    window.show();
    SnackbarHost &host = SnackbarHost::of(deeper);
    QCOMPARE(&SnackbarHost::of(&window), &host);
    QVERIFY(&SnackbarHost::of(&other) != &host);

    host.enqueue(QStringLiteral("hello"), Qt::white);
    QCOMPARE(host.geometry().bottom(), window.height() - 1);
    QCOMPARE(host.width(), window.width());
    // Only the window is resized here; the host has to follow by itself. QRect::bottom() is top +
    // height - 1, hence 399 for a height of 400.
    window.resize(500, 400);
    QCOMPARE(host.geometry().bottom(), 399);
    QCOMPARE(host.width(), 500);
}

QTEST_MAIN(TestSnackbar)
#include "tst_snackbar.moc"
