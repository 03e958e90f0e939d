/*
 * Checks that the footer's text field and the shared input value follow each other. Key presses in
 * the field must arrive in the shared value, and values set by the program must appear in the
 * field as text, selection and caret.
 */
#include "Footer.h"
#include "SharedState.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace chatdesk;

class TestFooter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void userEditsReachSharedInput();
    void programValuesShowInField_data();
    void programValuesShowInField();
};

void TestFooter::userEditsReachSharedInput() {
    SharedState shared;
    Footer footer(shared);
    footer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&footer));
    QTest::keyClicks(footer.field(), QStringLiteral("hey"));
    QCOMPARE(shared.input.value(), (TextEditingValue{QStringLiteral("hey"), 3, 3}));
    QTest::keyClick(footer.field(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(footer.field(), Qt::Key_Left, Qt::ShiftModifier);
    // From the caret at 3, two steps left put the cursor at 1. The shared value holds the lower
    // end first, so it reads 1, 3 although the cursor is at 1.
    QCOMPARE(shared.input.value(), (TextEditingValue{QStringLiteral("hey"), 1, 3}));
    // A selection made backwards survives the round trip through the shared value.
    QTest::keyClick(footer.field(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(footer.field()->selectedText(), QStringLiteral("hey"));
    QCOMPARE(footer.field()->cursorPosition(), 0);
}

void TestFooter::programValuesShowInField_data() {
    QTest::addColumn<TextEditingValue>("value");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("cursor");
    QTest::newRow("reply address, caret at its end")
        << TextEditingValue{QStringLiteral("@bob "), 5, 5} << "" << 5;
    QTest::newRow("caret inside") << TextEditingValue{QStringLiteral("hello"), 2, 2} << "" << 2;
    QTest::newRow("selection") << TextEditingValue{QStringLiteral("hello"), 1, 3} << "el" << 3;
    QTest::newRow("cleared") << TextEditingValue{} << "" << 0;
    // Both ends lie beyond the two characters, so they come down to 2: nothing is selected and the
    // caret stands at the end.
    QTest::newRow("selection past the end")
        << TextEditingValue{QStringLiteral("hi"), 7, 9} << "" << 2;
}

void TestFooter::programValuesShowInField() {
    QFETCH(TextEditingValue, value);
    QFETCH(QString, selected);
    QFETCH(int, cursor);
    SharedState shared;
    // Set before the footer exists, so the check below covers the value taken over at
    // construction. It also gives the "cleared" row something to clear.
    shared.input.setValue({QStringLiteral("typed before"), 12, 12});
    Footer footer(shared);
    QCOMPARE(footer.field()->text(), QStringLiteral("typed before"));
    shared.input.setValue(value);
    QCOMPARE(footer.field()->text(), value.text);
    QCOMPARE(footer.field()->selectedText(), selected);
    QCOMPARE(footer.field()->cursorPosition(), cursor);
}

QTEST_MAIN(TestFooter)
#include "tst_footer.moc"
