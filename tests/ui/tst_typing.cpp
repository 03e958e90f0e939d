/*
 * Checks the line that says who is typing, both by its text and by its pixels. The tests change a
 * Typingstate and expect the Typingcontainer built on it to show the matching line, or bare
 * background when there is nothing to say, and to repaint by itself after a change.
 */
#include "PaintCounter.h"
#include "Typingcontainer.h"
#include "Typingstate.h"

#include <QTest>

using namespace chatdesk;

class TestTyping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typingLine_data();
    void typingLine();
    void redrawsWhenTypingStateChanges();
};

// True when anything but the strip's background is drawn.
static bool hasInk(QWidget &widget) {
    const QImage image = widget.grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != QColor(0xFFF5F8F1))
                return true;
        }
    }
    return false;
}

void TestTyping::typingLine_data() {
    QTest::addColumn<bool>("typing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ann is typing") << true << "ann"
                                   << "ann is typing....";
    QTest::newRow("nobody typing") << false << "ann"
                                   << "";
    QTest::newRow("stopped") << false << ""
                             << "";
    // The null name means setusername() is not called at all, unlike the empty name in "stopped",
    // which is set.
    QTest::newRow("raised before anybody was named") << true << QString() << "";
}

void TestTyping::typingLine() {
    QFETCH(bool, typing);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    Typingstate state;
    state.setistyping(typing);
    if (!name.isNull())
        state.setusername(name);
    Typingcontainer line(state);
    line.resize(360, 20);
    QCOMPARE(line.height(), 20);
    QCOMPARE(line.text(), expected);
    // Ties pixels to text: an empty line must leave the strip in its plain background colour.
    QCOMPARE(hasInk(line), !expected.isEmpty());
}

void TestTyping::redrawsWhenTypingStateChanges() {
    Typingstate state;
    Typingcontainer line(state);
    line.show();
    QVERIFY(QTest::qWaitForWindowExposed(&line));
    // Installed after the window is exposed, to count paints that follow the state changes and not
    // the first showing.
    PaintCounter paints(&line);
    state.setistyping(true);
    state.setusername(QStringLiteral("ann"));
    QTRY_VERIFY(paints.count() > 0);
    QCOMPARE(line.text(), QStringLiteral("ann is typing...."));
}

QTEST_MAIN(TestTyping)
#include "tst_typing.moc"
