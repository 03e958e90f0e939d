/*
 * Checks which nicknames are offered and in what order, how the word before the caret is replaced,
 * and how the matches are cycled. Candidates come from a filled message pool in one test, while
 * the others pass a fixed list straight to a completion. There, current() is read only after
 * start() has returned true.
 */
#include "core/MessagePool.h"
#include "core/NicknameCompletion.h"
#include "core/SignedInUser.h"

#include <QJsonObject>
#include <QTest>

using namespace chatdesk;

class TestNicknameCompletion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recentSpeakersFirst();
    void completes_data();
    void completes();
    void cyclesBothWays();
};

void TestNicknameCompletion::recentSpeakersFirst() {
    SignedInUser user;
    MessagePool pool(user);
    pool.ensureRoom("main");
    pool.ensureRoom("side");
    int uid = 0;
    for (const char *nickname : {"zoe", "Marta", "me", "bob", "anna", "mark"}) {
        // Users join in neither spoken nor alphabetical order, so the expected lists cannot come
        // from join order.
        pool.addUser(PresentUser(QJsonObject{{"nickname", nickname},
                                             {"uid", QString::number(++uid)},
                                             {"avatar", "a"},
                                             {"quote", ""},
                                             {"is_vip", false}}));
    }
    // mark spoke last, then zoe; gone spoke but left; side room speakers count only there.
    for (const char *nickname : {"zoe", "gone", "mark", "zoe", "me", "mark"})
        pool.addEntry("main", TextMessage("", nickname, "hi", "10:00", ""));
    pool.addEntry("side", TextMessage("", "bob", "hi", "10:00", ""));
    // "me" is left out despite having spoken, and "gone" was not added as a user. Those who have
    // not spoken in the room follow by name, ignoring case: a case-sensitive sort would put
    // "Marta" before "anna".
    QCOMPARE(NicknameCompletion::candidates(pool, "main", "me"),
             (QStringList{"mark", "zoe", "anna", "bob", "Marta"}));
    QCOMPARE(NicknameCompletion::candidates(pool, "side", "me"),
             (QStringList{"bob", "anna", "mark", "Marta", "zoe"}));
}

void TestNicknameCompletion::completes_data() {
    QTest::addColumn<TextEditingValue>("value");
    QTest::addColumn<TextEditingValue>("completed"); // unchanged: nothing to complete
    QTest::newRow("at the start: a comma")
        << TextEditingValue{"mar", 3, 3} << TextEditingValue{"Marta, ", 7, 7};
    QTest::newRow("within a line: a space")
        << TextEditingValue{"hi MAR", 6, 6} << TextEditingValue{"hi Marta ", 9, 9};
    QTest::newRow("after @ at the start: @ stays, no comma")
        << TextEditingValue{"@ma", 3, 3} << TextEditingValue{"@Marta ", 7, 7};
    // The caret ends at 9, past the existing space: "hi Marta" is 8 characters long.
    QTest::newRow("before more text: the space there is kept, not doubled")
        << TextEditingValue{"hi ma there", 5, 5} << TextEditingValue{"hi Marta there", 9, 9};
    // An empty word must not match every nickname.
    QTest::newRow("nothing before the caret")
        << TextEditingValue{"hi ", 3, 3} << TextEditingValue{"hi ", 3, 3};
    QTest::newRow("no nickname fits")
        << TextEditingValue{"xy", 2, 2} << TextEditingValue{"xy", 2, 2};
}

void TestNicknameCompletion::completes() {
    QFETCH(TextEditingValue, value);
    QFETCH(TextEditingValue, completed);
    NicknameCompletion completion;
    const bool started = completion.start(value, {"Marta", "bob"});
    // start() must return false exactly in the rows whose two values are equal.
    QCOMPARE(started, completed != value);
    if (started)
        QCOMPARE(completion.current(), completed);
}

void TestNicknameCompletion::cyclesBothWays() {
    NicknameCompletion completion;
    // "bob" does not begin with "m" and is skipped; the other three keep the order given and wrap
    // round at both ends.
    QVERIFY(completion.start({"m", 1, 1}, {"mark", "bob", "Marta", "max"}));
    QCOMPARE(completion.current().text, "mark, ");
    QCOMPARE(completion.next().text, "Marta, ");
    QCOMPARE(completion.next().text, "max, ");
    QCOMPARE(completion.next().text, "mark, ");
    QCOMPARE(completion.previous().text, "max, ");
    QVERIFY(completion.continues({"max, ", 5, 5}));
    // Any edit ends it.
    QVERIFY(!completion.continues({"max, x", 6, 6}));
}

// The guiless main creates no GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestNicknameCompletion)
#include "tst_nicknamecompletion.moc"
