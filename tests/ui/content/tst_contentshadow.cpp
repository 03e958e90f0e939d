/*
 * Paints a ContentShadow onto an all-white image and judges it by how far single pixels fell below
 * white. One test looks inside and around two boxes placed differently in the same area; the other
 * compares a shadow object painted twice with a new one.
 */
#include "ui/content/ContentShadow.h"

#include <QPainter>
#include <QTest>

using namespace chatdesk;

namespace {

// The shadow of `box` drawn over white in `area`, as the pane draws it around its viewport.
QImage drawn(ContentShadow &shadow, const QRect &box, const QRect &area) {
    // No translation is set on the painter, so box coordinates serve as pixel coordinates only
    // while `area` starts at 0,0, as it does in both tests.
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    shadow.paint(painter, box, area);
    return image;
}

int darkness(const QImage &image, int x, int y) {
    return 255 - qGray(image.pixel(x, y));
}

} // namespace

class TestContentShadow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fallsOutsideTheBoxOnly_data();
    void fallsOutsideTheBoxOnly();
    void followsANewGeometry();
};

void TestContentShadow::fallsOutsideTheBoxOnly_data() {
    QTest::addColumn<QRect>("box");
    QTest::newRow("the pane's viewport, margins right and below") << QRect(0, 0, 188, 138);
    QTest::newRow("a box with room on every side") << QRect(10, 10, 170, 120);
}

void TestContentShadow::fallsOutsideTheBoxOnly() {
    QFETCH(QRect, box);
    const QRect area(0, 0, 200, 150);
    ContentShadow shadow;
    const QImage image = drawn(shadow, box, area);
    // QRect::right() and bottom() are the last pixels inside, so the loops include them: a box 188
    // wide at 0 ends at 187, and 188 is the first column outside.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                QFAIL(qPrintable(QStringLiteral("shadow over the box at %1,%2").arg(x).arg(y)));
        }
    }
    const int middle = box.center().y();
    // Full 12 % black would read 255 × 0.12, about 31, which gives the upper bound; half of that,
    // about 15, clears the lower one.
    const int besideRight = darkness(image, box.right() + 1, middle);
    // Black at 12 %, about half covered at the box's edge.
    QVERIFY2(besideRight > 10 && besideRight <= 31, qPrintable(QString::number(besideRight)));
    QCOMPARE(darkness(image, box.center().x(), box.bottom() + 1), besideRight);
    // Cast 5 right and 5 down: darker right and below than above and left.
    QVERIFY(darkness(image, box.right() + 1, box.top()) < besideRight);
    // The viewport box starts at x 0, so it has no pixel to its left to read.
    if (box.left() > 0)
        QVERIFY(darkness(image, box.left() - 1, middle) < besideRight);
    // Fading away from the box.
    QVERIFY(darkness(image, area.right(), middle) < besideRight);
}

void TestContentShadow::followsANewGeometry() {
    const QRect area(0, 0, 200, 150);
    const QRect narrowed(0, 0, 170, 138);
    ContentShadow reused;
    // The picture is dropped: this paint only gives `reused` an earlier geometry, which must leave
    // no trace in the next one.
    drawn(reused, QRect(0, 0, 188, 138), area);
    ContentShadow fresh;
    QCOMPARE(drawn(reused, narrowed, area), drawn(fresh, narrowed, area));
    // Two blank images would compare equal too, so some shadow must show. The box ends at 169,
    // which puts 171 just outside it.
    QVERIFY(darkness(drawn(fresh, narrowed, area), 171, 70) > 0);
}

QTEST_MAIN(TestContentShadow)
#include "tst_contentshadow.moc"
