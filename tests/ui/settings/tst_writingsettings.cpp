/*
 * Drives WritingSettings and WritingPreferences against each other in both directions. One test
 * clicks and types in the rows and reads the preferences, one sets the preferences and reads the
 * rows, and the text size test does both. Each test makes its own preferences first, so that they
 * outlive the rows built on them.
 */
#include "core/WritingPreferences.h"
#include "ui/settings/WritingSettings.h"
#include "ui/widgets/ToggleSwitch.h"

#include <QComboBox>
#include <QTest>

using namespace chatdesk;

// The rows write the preferences, and show them again whoever changed them.
class TestWritingSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsWriteThePreferences();
    void rowsFollowThePreferences();
    void textSizeRow();
};

void TestWritingSettings::rowsWriteThePreferences() {
    WritingPreferences writing;
    WritingSettings rows(writing);
    rows.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rows));

    QVERIFY(rows.spellSwitch()->isChecked());
    QTest::mouseClick(rows.spellSwitch(), Qt::LeftButton);
    QVERIFY(!writing.spellChecking());
    // The language choice is disabled while checking is off, so the second click is also what lets
    // it take focus and keys below.
    QVERIFY(!rows.languageChoice()->isEnabled());
    QTest::mouseClick(rows.spellSwitch(), Qt::LeftButton);
    QVERIFY(writing.spellChecking());

    // The desktop's language first, then each dictionary installed.
    QComboBox *language = rows.languageChoice();
    QVERIFY(language->itemText(0).startsWith("The desktop's language"));
    const int german = language->findData("de_DE");
    // findData gives -1 for a missing entry; above 0 also rules out the desktop's entry at 0.
    QVERIFY(german > 0 && language->findData("en_US") > 0);
    language->setFocus();
    // Ends only if German lies below the current entry, since Down does not wrap to the top.
    while (language->currentIndex() != german)
        QTest::keyClick(language, Qt::Key_Down);
    QCOMPARE(writing.spellLanguage(), "de_DE");
}

void TestWritingSettings::rowsFollowThePreferences() {
    WritingPreferences writing;
    WritingSettings rows(writing);
    writing.setSpellChecking(false);
    writing.setSpellLanguage("en_US");
    QVERIFY(!rows.spellSwitch()->isChecked());
    QCOMPARE(rows.languageChoice()->currentData().toString(), "en_US");
}

// The row offers every size, shows the one in force, and sets the one chosen.
void TestWritingSettings::textSizeRow() {
    WritingPreferences writing;
    WritingSettings rows(writing);
    rows.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rows));
    QComboBox *size = rows.textSizeChoice();
    QCOMPARE(size->accessibleName(), "Text size");
    QCOMPARE(size->count(), int(std::size(WritingPreferences::textScales)));
    QCOMPARE(size->currentText(), "100 %");
    size->setFocus();
    QTest::keyClick(size, Qt::Key_Down);
    QCOMPARE(writing.textScale(), 110);
    QTest::keyClick(size, Qt::Key_End);
    QCOMPARE(writing.textScale(), 200);

    // Sizes move by entry, not by a fixed amount: 100 went up to 110, and 200 comes down to 175.
    writing.shrinkText();
    QCOMPARE(size->currentText(), "175 %");
    writing.setTextScale(70);
    QCOMPARE(size->currentData().toInt(), 70);
}

QTEST_MAIN(TestWritingSettings)
#include "tst_writingsettings.moc"
