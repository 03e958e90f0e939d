/*
 * Checks the walk through sent messages with Up and Down, and the limit on how many are kept. The
 * table test replays each row's keys on one history, carrying the input text from step to step as
 * an input bar would.
 */
#include "core/SentHistory.h"

#include <QTest>

using namespace chatdesk;

class TestSentHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void walk_data();
    void walk();
    void keepsTheNewestHundred();
};

// A walk written as keys and what each leaves in the input: "U" Up, "D" Down, "e:<text>" the user
// edits the input to <text>, "s:<text>" sends <text>. A key that changes nothing expects the
// input as it was.
void TestSentHistory::walk_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("inputs");
    QTest::newRow("nothing sent: Up and Down do nothing")
        << QStringList{"U", "D"} << QStringList{"", ""};
    QTest::newRow("Up walks back, stops at the oldest, Down comes to the empty line")
        << QStringList{"s:a", "s:b", "s:c", "U", "U", "U", "U", "D", "D", "D", "D"}
        << QStringList{"", "", "", "c", "b", "a", "a", "b", "c", "", ""};
    QTest::newRow("the first step only from an empty input")
        << QStringList{"s:a", "e:draft", "U", "D"} << QStringList{"", "draft", "draft", "draft"};
    // Editing restarts the walk at the newest message, so Up after "a!" gives "b" although the
    // input is not empty.
    QTest::newRow("what is typed during the walk is the line Down comes back to")
        << QStringList{"s:a", "s:b", "U", "U", "e:a!", "U", "U", "D", "D", "D"}
        << QStringList{"", "", "b", "a", "a!", "b", "a", "b", "a!", "a!"};
    // Only neighbours merge: a, a, b, a is kept as a, b, a.
    QTest::newRow("the same text twice in a row is kept once")
        << QStringList{"s:a", "s:a", "s:b", "s:a", "U", "U", "U", "U"}
        << QStringList{"", "", "", "", "a", "b", "a", "a"};
    QTest::newRow("a send ends the walk") << QStringList{"s:a", "s:b", "U", "U", "s:a", "U", "U"}
                                          << QStringList{"", "", "b", "a", "", "a", "b"};
}

void TestSentHistory::walk() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, inputs);
    SentHistory history;
    QString input;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString &step = steps.at(i);
        if (step == "U") {
            // The current input is passed because a walk starts only from an empty one; no result
            // leaves the input as it was.
            input = history.older(input).value_or(input);
        } else if (step == "D") {
            input = history.newer().value_or(input);
        } else if (step.startsWith("e:")) {
            input = step.mid(2);
            // Only typing is reported here, not text that older() or newer() put in.
            history.edited(input);
        } else {
            history.add(step.mid(2));
            // Without this the next Up would find text in the input and not start a walk.
            input.clear();
        }
        QVERIFY2(input == inputs.at(i),
                 qPrintable(QStringLiteral("step %1 (%2): %3").arg(i).arg(step, input)));
    }
}

void TestSentHistory::keepsTheNewestHundred() {
    SentHistory history;
    // The numbers all differ, so none merge; five too many push out 0 to 4 and leave 5 as the
    // oldest.
    for (int i = 0; i < SentHistory::maxMessages + 5; ++i)
        history.add(QString::number(i));
    QCOMPARE(history.messages().size(), SentHistory::maxMessages);
    QCOMPARE(history.messages().first(), QString::number(SentHistory::maxMessages + 4));
    QCOMPARE(history.messages().last(), QStringLiteral("5"));
    QString oldest;
    // Ends because older() returns nothing once the oldest message is reached, rather than
    // repeating it.
    while (const auto line = history.older({}))
        oldest = *line;
    QCOMPARE(oldest, QStringLiteral("5"));
}

QTEST_GUILESS_MAIN(TestSentHistory)
#include "tst_senthistory.moc"
