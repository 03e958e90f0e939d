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
};

void TestWritingSettings::rowsWriteThePreferences() {
    WritingPreferences writing;
    WritingSettings rows(writing);
    rows.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rows));

    QVERIFY(rows.spellSwitch()->isChecked());
    QTest::mouseClick(rows.spellSwitch(), Qt::LeftButton);
    QVERIFY(!writing.spellChecking());
    QVERIFY(!rows.languageChoice()->isEnabled());
    QTest::mouseClick(rows.spellSwitch(), Qt::LeftButton);
    QVERIFY(writing.spellChecking());

    // The desktop's language first, then each dictionary installed.
    QComboBox *language = rows.languageChoice();
    QVERIFY(language->itemText(0).startsWith("The desktop's language"));
    const int german = language->findData("de_DE");
    QVERIFY(german > 0 && language->findData("en_US") > 0);
    language->setFocus();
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

QTEST_MAIN(TestWritingSettings)
#include "tst_writingsettings.moc"
