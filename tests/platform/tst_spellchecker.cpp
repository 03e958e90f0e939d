/*
 * Checks the spell checker against real Hunspell dictionaries: which ones it finds, which language
 * a locale leads to and which words it marks. The list found at the start is shared by the tests,
 * and loaded() picks a language from it and waits until the checker is ready. Loading reports its
 * outcome by signal, so the event loop must run before a test asks about words.
 */
#include "platform/SpellChecker.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace chatdesk;

using Ranges = QList<SpellChecker::Range>;

// Against the dictionaries of Debian's hunspell-en-us and hunspell-de-de, which scripts/bootstrap
// installs.
class TestSpellChecker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findsTheInstalledDictionaries();
    void languageFollowsTheLocale_data();
    void languageFollowsTheLocale();
    void marksMisspeltWords_data();
    void marksMisspeltWords();
    void suggestsAddsAndIgnores();
    void aBudgetLeavesTheRestForLater();
    void anotherLanguageKeepsTheAddedWords();
    void unreadableDictionaryFails();

private:
    bool loaded(SpellChecker &checker, const QString &language);
    QList<SpellChecker::Dictionary> _installed;
};

// Returns false at once when the language is not installed. wait() counts just the signals that
// arrive while it runs, so this relies on ready coming through the event loop after load() has
// returned.
bool TestSpellChecker::loaded(SpellChecker &checker, const QString &language) {
    for (const SpellChecker::Dictionary &dictionary : std::as_const(_installed)) {
        if (dictionary.language == language) {
            QSignalSpy ready(&checker, &SpellChecker::ready);
            checker.load(dictionary);
            return ready.wait(10000) && checker.language() == language;
        }
    }
    return false;
}

void TestSpellChecker::initTestCase() {
    _installed = SpellChecker::installed();
}

void TestSpellChecker::findsTheInstalledDictionaries() {
    QStringList languages;
    for (const SpellChecker::Dictionary &dictionary : std::as_const(_installed))
        languages << dictionary.language;
    QVERIFY2(languages.contains("en_US") && languages.contains("de_DE"),
             qPrintable(languages.join(' ')));

    // The user's own folder comes first; a word list without its affix file is no dictionary.
    QTemporaryDir own;
    // The files stay empty, so what counts is which names stand side by side: en_US has both
    // halves, xx_XX has no .aff.
    for (const char *file : {"en_US.dic", "en_US.aff", "xx_XX.dic", "hyph_en_US.dic"}) {
        QFile made(own.filePath(file));
        QVERIFY(made.open(QIODevice::WriteOnly));
    }
    const auto found = SpellChecker::installed({own.path(), "/usr/share/hunspell"});
    // The result does not follow the order of the folders: en_US lies in the first one, yet de_BE
    // leads the list.
    QCOMPARE(found.first().language, "de_BE");
    const auto english = std::find_if(found.begin(), found.end(),
                                      [](const auto &d) { return d.language == "en_US"; });
    QVERIFY(english != found.end());
    QCOMPARE(english->wordFile, own.filePath("en_US.dic"));
    QVERIFY(std::none_of(found.begin(), found.end(), [](const auto &d) {
        return d.language == "xx_XX" || d.language.startsWith("hyph");
    }));
}

void TestSpellChecker::languageFollowsTheLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("its own") << "de_DE"
                             << "de_DE";
    QTest::newRow("one of its language") << "de_AT"
                                         << "de_BE";
    QTest::newRow("none: English") << "fr_FR"
                                   << "en_US";
    QTest::newRow("the C locale") << "C"
                                  << "en_US";
}

void TestSpellChecker::languageFollowsTheLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    // The order of the list matters: de_AT is not in it and gets de_BE, the first entry that
    // shares its language.
    QCOMPARE(SpellChecker::languageFor({"de_BE", "de_DE", "en_US"}, QLocale(locale)), language);
    // With neither the language nor English in the list, the answer is an empty string.
    QCOMPARE(SpellChecker::languageFor({"fr_FR"}, QLocale("de_DE")), QString());
}

void TestSpellChecker::marksMisspeltWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ranges>("misspelt");
    QTest::newRow("right") << "this is fine, isn't it?" << Ranges{};
    // A range is a start and a length: hapy begins at index 11 and has 4 letters.
    QTest::newRow("misspelt, where they are") << "teh cat is hapy" << Ranges{{0, 3}, {11, 4}};
    QTest::newRow("nicknames present, in any letter case") << "ask Zyxwv or zyxwv" << Ranges{};
    QTest::newRow("mentions, addresses, emoji names")
        << "@qwrty https://qwrty.example/qwrty www.qwrty.org :qwrty" << Ranges{};
    QTest::newRow("words with digits, single letters") << "qwrty2 2qwrty x" << Ranges{};
    QTest::newRow("beside punctuation") << "(qwrty)!" << Ranges{{1, 5}};
    // Positions count UTF-16 units: the emoji takes two and the space one, so the word starts at
    // 3.
    QTest::newRow("beyond the BMP before it") << "😀 qwrty" << Ranges{{3, 5}};
}

void TestSpellChecker::marksMisspeltWords() {
    QFETCH(QString, text);
    QFETCH(Ranges, misspelt);
    SpellChecker checker;
    bool complete = false;
    // Without a dictionary nothing is marked, even in a text full of errors.
    QCOMPARE(checker.misspelt(text, {}, 100, &complete), Ranges{});
    QVERIFY(loaded(checker, "en_US"));
    QCOMPARE(checker.misspelt(text, {"zyxwv"}, 1000, &complete), misspelt);
    QVERIFY(complete);
}

void TestSpellChecker::suggestsAddsAndIgnores() {
    SpellChecker checker;
    QVERIFY(loaded(checker, "en_US"));
    QVERIFY(checker.isMisspelt("helo"));
    const QStringList offered = checker.suggestions("helo");
    QVERIFY(offered.contains("hello"));
    QVERIFY(offered.size() <= 5);
    QVERIFY(checker.suggestions("helo", 2).size() <= 2);

    checker.addWord("chatdesk");
    QVERIFY(!checker.isMisspelt("chatdesk"));
    // Added words take the dictionary's forms: the capitalised one too.
    QVERIFY(!checker.isMisspelt("Chatdesk"));
    checker.ignore("qwrty");
    QVERIFY(!checker.isMisspelt("qwrty"));
    // A near neighbour stays marked: ignoring covers the word itself, not whatever resembles it.
    QVERIFY(checker.isMisspelt("qwrtz"));
}

void TestSpellChecker::aBudgetLeavesTheRestForLater() {
    SpellChecker checker;
    QVERIFY(loaded(checker, "en_US"));
    // Starts as true so that the check below proves the call wrote false.
    bool complete = true;
    QCOMPARE(checker.misspelt("teh cat", {}, 0, &complete), Ranges{});
    QVERIFY(!complete);
    // Words already known cost nothing: they are answered whatever the budget.
    QCOMPARE(checker.misspelt("teh cat", {}, 1000, &complete), (Ranges{{0, 3}}));
    QVERIFY(complete);
    // Complete with no budget at all because the call before remembered both words, the right one
    // as well as the wrong one.
    QCOMPARE(checker.misspelt("teh cat", {}, 0, &complete), (Ranges{{0, 3}}));
    QVERIFY(complete);
}

void TestSpellChecker::anotherLanguageKeepsTheAddedWords() {
    SpellChecker checker;
    QVERIFY(loaded(checker, "en_US"));
    checker.addWord("Qwrtyland");
    QVERIFY(checker.isMisspelt("Straße"));
    QVERIFY(loaded(checker, "de_DE"));
    QVERIFY(!checker.isMisspelt("Straße"));
    // Shows that the German dictionary really judges words and does not let everything pass.
    QVERIFY(checker.isMisspelt("Strase"));
    QVERIFY(!checker.isMisspelt("Qwrtyland"));
}

void TestSpellChecker::unreadableDictionaryFails() {
    SpellChecker checker;
    QSignalSpy failed(&checker, &SpellChecker::failed);
    checker.load({"xx_XX", "/nonexistent/xx_XX.aff", "/nonexistent/xx_XX.dic"});
    QTRY_COMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(), "xx_XX");
    QVERIFY(!checker.isReady());
    // No dictionary means no marks, so after a failed load even nonsense passes.
    QVERIFY(!checker.isMisspelt("qwrty"));
}

QTEST_GUILESS_MAIN(TestSpellChecker)
#include "tst_spellchecker.moc"
