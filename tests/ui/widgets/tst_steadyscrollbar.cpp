#include "ui/widgets/SteadyScrollBar.h"

#include "support/PaintCounter.h"

#include <QTest>

using namespace chatdesk;

namespace {
constexpr int page = 300;
constexpr int row = 40;
} // namespace

class TestSteadyScrollBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A list far longer than the page grows at the end, the bar following the end: the handle
    // stays on its pixels, and the bar paints nothing until it moves.
    void growingAtTheEndPaintsOnlyWhenTheHandleMoves() {
        SteadyScrollBar bar(Qt::Vertical);
        bar.resize(14, page);
        int maximum = 1000 * row;
        bar.setRangeAndPosition(0, maximum, page, maximum);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        runPassesToTheScreen();

        PaintCounter paints(&bar);
        for (int added = 0; added < 20; ++added) {
            maximum += row;
            bar.setRangeAndPosition(0, maximum, page, maximum);
            runPassesToTheScreen();
        }
        QCOMPARE(paints.count(), 0);
        QCOMPARE(bar.maximum(), maximum);
        QCOMPARE(bar.value(), maximum);

        // Half way back up the list, the handle is elsewhere.
        bar.setRangeAndPosition(0, maximum, page, maximum / 2);
        QTRY_COMPARE(paints.count(), 1);
        QCOMPARE(paints.region(), QRegion(bar.rect()));
    }

    // What moves the handle from outside the pane, the keyboard or a drag, still shows.
    void aValueThatMovesTheHandlePaints() {
        SteadyScrollBar bar(Qt::Vertical);
        bar.resize(14, page);
        bar.setRangeAndPosition(0, 10 * row, page, 10 * row);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        runPassesToTheScreen();

        PaintCounter paints(&bar);
        bar.triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(bar.value(), 0);
        QTRY_COMPARE(paints.count(), 1);
    }

    // A short list fills the page less and less: the handle shrinks, and the bar shows it.
    void aHandleThatShrinksPaints() {
        SteadyScrollBar bar(Qt::Vertical);
        bar.resize(14, page);
        bar.setRangeAndPosition(0, row, page, row);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        runPassesToTheScreen();

        PaintCounter paints(&bar);
        bar.setRangeAndPosition(0, 4 * row, page, 4 * row);
        QTRY_COMPARE(paints.count(), 1);
    }
};

QTEST_MAIN(TestSteadyScrollBar)
#include "tst_steadyscrollbar.moc"
