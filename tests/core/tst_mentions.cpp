/*
 * Puts a text and a nickname to mentions() row by row and compares the answer with the expected
 * one. Together the rows define a mention: the nickname stands in the text in any letter case and
 * is not part of a longer word.
 */
#include "core/Mentions.h"

#include <QTest>

using namespace chatdesk;

class TestMentions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeWordInAnyCase_data();
    void wholeWordInAnyCase();
};

void TestMentions::wholeWordInAnyCase_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<bool>("named");
    QTest::newRow("alone") << "ann"
                           << "ann" << true;
    QTest::newRow("at the start, with a comma") << "Ann, look"
                                                << "ann" << true;
    QTest::newRow("shouted, at the end") << "hi ANN!"
                                         << "ann" << true;
    QTest::newRow("addressed") << "@ann hello"
                               << "ann" << true;
    QTest::newRow("inside a longer word") << "annual report"
                                          << "ann" << false;
    QTest::newRow("end of a longer word") << "joanne"
                                          << "ann" << false;
    // An underscore counts as a word character, just like a letter.
    QTest::newRow("joined by an underscore") << "ann_b left"
                                             << "ann" << false;
    // The "ann" in "annie" is turned down because an i follows, and the search must go on to the
    // later one.
    QTest::newRow("second occurrence is the word") << "annie and ann"
                                                   << "ann" << true;
    QTest::newRow("nickname with a dot") << "thanks a.b!"
                                         << "a.b" << true;
    QTest::newRow("dot nickname not as a word") << "xa.by"
                                                << "a.b" << false;
    // The nickname ends in a dot, which is no word character, so the x right after it does not
    // spoil the match.
    QTest::newRow("nickname ending in punctuation") << "go ann.x"
                                                    << "ann." << true;
    QTest::newRow("brackets") << "hey [x]"
                              << "[x]" << true;
    QTest::newRow("accented letters") << "salut ÉLODIE"
                                      << "élodie" << true;
    // The é before the name is a letter too, so word characters are not limited to ASCII.
    QTest::newRow("accented neighbour") << "éann"
                                        << "ann" << false;
    QTest::newRow("empty nickname") << "anything"
                                    << "" << false;
    // The space does occur in the text, but a blank nickname names nobody.
    QTest::newRow("blank nickname") << "a  b"
                                    << " " << false;
    QTest::newRow("empty text") << ""
                                << "ann" << false;
}

void TestMentions::wholeWordInAnyCase() {
    QFETCH(QString, text);
    QFETCH(QString, nickname);
    QFETCH(bool, named);
    QCOMPARE(mentions(text, nickname), named);
}

QTEST_APPLESS_MAIN(TestMentions)
#include "tst_mentions.moc"
