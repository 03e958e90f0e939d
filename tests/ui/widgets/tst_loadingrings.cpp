#include "ui/widgets/LoadingRings.h"

#include <QTest>

#include <memory>

using namespace chatdesk;

class TestLoadingRings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The frames run while each repaint draws a ring, and stop after the first that draws none.
    void framesRunWhileARingIsDrawn() {
        int repaints = 0;
        int loadingFor = 3;
        std::unique_ptr<LoadingRings> rings;
        rings = std::make_unique<LoadingRings>([&] {
            ++repaints;
            if (loadingFor-- > 0)
                rings->drawn();
        });
        QTest::qWait(3 * LoadingRings::frameMs);
        QCOMPARE(repaints, 0);
        rings->drawn();
        QTRY_COMPARE(repaints, 4);
        // No ring was drawn by the last repaint: no frame comes after it.
        QTest::qWait(4 * LoadingRings::frameMs);
        QCOMPARE(repaints, 4);
        // A ring drawn again starts them again.
        loadingFor = 1;
        rings->drawn();
        QTRY_COMPARE(repaints, 6);
    }
};

QTEST_MAIN(TestLoadingRings)
#include "tst_loadingrings.moc"
