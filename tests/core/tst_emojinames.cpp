/*
 * Checks the search for emoji by name and the lists of emoji by group. A table gives the typed
 * words with the emoji and name expected at the head of the result, so it is the ranking that is
 * tested and not only the match. Groups are read by their position in the list that groups()
 * returns.
 */
#include "core/EmojiNames.h"

#include <QTest>

using namespace chatdesk;

class TestEmojiNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matching_data();
    void matching();
    void groupsAsUnicodeHasThem();
};

void TestEmojiNames::matching_data() {
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("firstEmoji");
    QTest::addColumn<QString>("firstName");
    QTest::newRow("a name begins with it") << "thu"
                                           << "👍"
                                           << "thumbs up";
    QTest::newRow("any letter case") << "THUMBS"
                                     << "👍"
                                     << "thumbs up";
    // The underscore separates words, so this looks for "thumbs" and "d", which passes over
    // "thumbs up" and arrives at "thumbs down".
    QTest::newRow("underscores as spaces") << "thumbs_d"
                                           << "👎"
                                           << "thumbs down";
    QTest::newRow("a later word, when no name begins with it") << "upsi"
                                                               << "🙃"
                                                               << "upside-down face";
    // The words may stand apart in the name: "face" is its first word and "tea" begins "tears".
    QTest::newRow("every word must fit") << "face tea"
                                         << "😂"
                                         << "face with tears of joy";
    // An empty emoji in the table means that nothing at all may be found.
    QTest::newRow("no such name") << "qqxz"
                                  << ""
                                  << "";
    // Once the underscore counts as a space no word is left, and that finds nothing rather than
    // everything.
    QTest::newRow("only blanks") << " _ "
                                 << ""
                                 << "";
}

void TestEmojiNames::matching() {
    QFETCH(QString, words);
    QFETCH(QString, firstEmoji);
    QFETCH(QString, firstName);
    const QList<EmojiNames::Emoji> found = EmojiNames::matching(words);
    QCOMPARE(found.isEmpty(), firstEmoji.isEmpty());
    // first() needs a list that is not empty, so the rows that expect nothing end here.
    if (found.isEmpty())
        return;
    QCOMPARE(found.first().emoji, firstEmoji);
    QCOMPARE(found.first().name, firstName);
    // Each emoji once, in its plain form: no skin-tone variant.
    for (const EmojiNames::Emoji &emoji : found)
        QVERIFY2(!emoji.name.contains("skin tone"), qPrintable(emoji.name));
    // The second argument caps the number of results. Exactly one is due, since the search without
    // this cap found at least one.
    QCOMPARE(EmojiNames::matching(words, 1).size(), 1);
}

void TestEmojiNames::groupsAsUnicodeHasThem() {
    const QStringList groups = EmojiNames::groups();
    QCOMPARE(groups.first(), "Smileys & Emotion");
    QVERIFY(groups.contains("People & Body"));
    QVERIFY(groups.contains("Flags"));
    // Unicode's own data has this group for parts such as skin tones, which are not emoji to
    // choose by themselves.
    QVERIFY(!groups.contains("Component"));
    const QList<EmojiNames::Emoji> smileys = EmojiNames::inGroup(0);
    QCOMPARE(smileys.first().emoji, "😀");
    QCOMPARE(smileys.first().name, "grinning face");
    // indexOf gives -1 for a missing name. The check above has already ended the test in that
    // case, so the position is a real one.
    const QList<EmojiNames::Emoji> people = EmojiNames::inGroup(groups.indexOf("People & Body"));
    QVERIFY(std::any_of(people.begin(), people.end(),
                        [](const EmojiNames::Emoji &e) { return e.name == "thumbs up"; }));
    // Names outside ASCII come through whole.
    QVERIFY(!EmojiNames::matching(QString::fromUtf8("piñata")).isEmpty());
}

QTEST_GUILESS_MAIN(TestEmojiNames)
#include "tst_emojinames.moc"
