/*
 * Checks a StyledLine from outside, by its size hints, its cursor, its linkActivated signal and
 * what it tells a screen reader. Each test joins pieces of text into one line, and a piece with
 * the final flag set is the link. Where the link was laid out is found by moving the pointer over
 * the whole widget, so a line has to have its size and be exposed before linkSpan() is called. The
 * click tests then take their points from that span, which keeps them independent of font metrics.
 */
#include "ui/widgets/StyledLine.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

using namespace chatdesk;

namespace {
// The points of the line, row by row, where the pointer turns into a hand.
QList<QPoint> linkSpan(StyledLine &line) {
    // Points are gathered row by row, so first() lies on the highest row of the link and last() on
    // the lowest; the wrapping test relies on this order. The scan sends one move per pixel, so
    // keep the line small.
    QList<QPoint> span;
    for (int y = 0; y < line.height(); ++y) {
        for (int x = 0; x < line.width(); ++x) {
            QTest::mouseMove(&line, QPoint(x, y));
            if (line.cursor().shape() == Qt::PointingHandCursor)
                span << QPoint(x, y);
        }
    }
    return span;
}
} // namespace

class TestStyledLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wrapsAtWordEndsAndKeepsItsLinkUnderThePointer() {
        StyledLine line;
        line.setPieces({{QStringLiteral("By using our App you accept our ")},
                        {QStringLiteral("terms and conditions"), Qt::blue, QFont::Normal, true}});
        line.setWordWrap(true);
        line.setAlignment(Qt::AlignCenter);
        QCOMPARE(line.text(), "By using our App you accept our terms and conditions");

        // sizeHint() gives the unwrapped size even with word wrap on. At that full width the
        // height is one line; at half of it the words need at least two.
        const int oneLine = line.sizeHint().height();
        QCOMPARE(line.heightForWidth(line.sizeHint().width()), oneLine);
        const int narrow = line.sizeHint().width() / 2;
        QVERIFY(line.heightForWidth(narrow) >= 2 * oneLine);
        QVERIFY(line.minimumSizeHint().width() < narrow);
        QCOMPARE(line.minimumSizeHint().height(), oneLine);

        // Laid out on two lines, the link is still found, and only where it is drawn.
        line.resize(narrow, line.heightForWidth(narrow));
        line.show();
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        const QList<QPoint> span = linkSpan(line);
        QVERIFY(!span.isEmpty());
        // The link ends the text, so once wrapped its lowest point must be below the first line's
        // height.
        QVERIFY(span.last().y() >= oneLine);
        QVERIFY(span.first().y() < span.last().y());
    }

    void aClickOnTheLinkActivatesIt() {
        StyledLine line;
        line.setPieces({{QStringLiteral("Register to be a ")},
                        {QStringLiteral("member"), Qt::blue, QFont::Normal, true}});
        line.resize(line.sizeHint());
        line.show();
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        const QList<QPoint> span = linkSpan(line);
        QVERIFY(!span.isEmpty());
        // The middle of the span is well inside the link. The other point shares its row but has x
        // = 2, which falls in "Register to be a ".
        const QPoint onLink = span.at(span.size() / 2);
        const QPoint offLink(2, onLink.y());
        QSignalSpy activated(&line, &StyledLine::linkActivated);

        QTest::mouseClick(&line, Qt::LeftButton, {}, offLink);
        QCOMPARE(activated.size(), 0);
        // Pressed on the link and let go beside it: the user changed their mind.
        QTest::mousePress(&line, Qt::LeftButton, {}, onLink);
        QTest::mouseRelease(&line, Qt::LeftButton, {}, offLink);
        QCOMPARE(activated.size(), 0);
        // The count is still 0 after the two attempts above, so exactly 1 shows that a full click
        // on the link activates it once.
        QTest::mouseClick(&line, Qt::LeftButton, {}, onLink);
        QCOMPARE(activated.size(), 1);
    }

    // A line without a link keeps the ordinary pointer and says nothing when clicked; a screen
    // reader reads it as text.
    void aLineWithoutALinkIsJustText() {
        StyledLine line;
        line.setPieces({{QStringLiteral("Member? ")},
                        {QStringLiteral("unselect"), Qt::red, QFont::Medium},
                        {QStringLiteral(" to enter password")}});
        QCOMPARE(line.text(), "Member? unselect to enter password");
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&line);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
        QCOMPARE(accessible->text(QAccessible::Name), line.text());
        // Word wrap was not turned on for this line, so its height must not depend on its width.
        QVERIFY(!line.hasHeightForWidth());
        line.resize(line.sizeHint());
        line.show();
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        // The spy is in place before the scan, so an activation caused by mere hovering would be
        // counted too.
        QSignalSpy activated(&line, &StyledLine::linkActivated);
        QVERIFY(linkSpan(line).isEmpty());
        QTest::mouseClick(&line, Qt::LeftButton, {}, line.rect().center());
        QCOMPARE(activated.size(), 0);
    }
};

QTEST_MAIN(TestStyledLine)
#include "tst_styledline.moc"
