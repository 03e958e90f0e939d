/*
 * Checks that copying a text to the input keeps it unchanged and puts the caret at its end.
 * Positions count UTF-16 units, not visible characters.
 */
#include "core/CopyToInput.h"

#include <QTest>

using namespace chatdesk;

class TestCopyToInput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void caretAfterLastCharacter_data();
    void caretAfterLastCharacter();
};

void TestCopyToInput::caretAfterLastCharacter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("mention") << QStringLiteral("@ann, hello") << 11;
    // Three units for "hi " and two for the emoji's surrogate pair make 5.
    QTest::newRow("ends in emoji") << QStringLiteral("hi \U0001F600") << 5;
    QTest::newRow("only emoji") << QStringLiteral("\U0001F600\U0001F601") << 4;
    // The letter and its accent show as one character but take two units.
    QTest::newRow("combining accent") << QStringLiteral("e\u0301") << 2;
}

void TestCopyToInput::caretAfterLastCharacter() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    const TextEditingValue value = copyToInput(text);
    QCOMPARE(value.text, text);
    // Equal start and end mean a bare caret, with nothing selected.
    QCOMPARE(value.selectionStart, caret);
    QCOMPARE(value.selectionEnd, caret);
    // A caret between the halves of a surrogate pair would split the character.
    QVERIFY(caret == 0 || !text.at(caret - 1).isHighSurrogate());
}

QTEST_APPLESS_MAIN(TestCopyToInput)
#include "tst_copytoinput.moc"
