/*
 * Runs the tag finders of MarkupParser over a table of texts: each row names a finder through a
 * member function pointer, so one test body serves them all and a new case is just one more row. A
 * finder returns a match that can be read as plain fields or looked up by key, and answers()
 * checks that both readings agree. keys() pins the two lookup names each finder reports. The rows
 * share no state, as a new parser is made for each run.
 */
#include "core/MarkupParser.h"

#include <QTest>

using namespace chatdesk;

using Question = MarkupMatch (MarkupParser::*)(const QString &) const;
// Makes the pointer type known to Qt's meta-type system, through which addColumn stores a cell and
// QFETCH reads it back.
Q_DECLARE_METATYPE(Question)

class TestMarkupParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answers_data() {
        QTest::addColumn<Question>("question");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("flag");
        // A cell must have exactly its column's type. QTest stores a bare literal as QString,
        // which suits the text column, but here each value has to be wrapped in a QVariant.
        QTest::addColumn<QVariant>("value");
        // An invalid variant, which is what a lookup by the value key gives when nothing matched.
        const QVariant none;
        const Question pic = &MarkupParser::findPicture;
        const Question video = &MarkupParser::findVideoClip;

        QTest::newRow("no tags") << pic << "hello there" << false << none;
        QTest::newRow("picture") << pic << "[pic]a.png[/pic]" << true << QVariant("a.png");
        QTest::newRow("words around")
            << pic << "look [pic]a.png[/pic] here" << true << QVariant("a.png");
        QTest::newRow("letter case") << pic << "[PIC]a.png[/Pic]" << true << QVariant("a.png");
        // Both pairs are complete, and the content of the later one is the answer.
        QTest::newRow("last match wins")
            << pic << "[pic]a[/pic] [pic]b[/pic]" << true << QVariant("b");
        // The content ends at the nearest closing tag, so the leftover "b[/pic]" has no effect.
        QTest::newRow("first closing tag") << pic << "[pic]a[/pic]b[/pic]" << true << QVariant("a");
        // A match needs at least one character between the tags.
        QTest::newRow("empty pair") << pic << "[pic][/pic]" << false << none;
        QTest::newRow("after other brackets")
            << pic << "[x] [[pic]a.png[/pic]" << true << QVariant("a.png");
        QTest::newRow("opening tag cut short") << pic << "a [pic" << false << none;
        // The first closing tag comes straight after the opening one and would leave no content,
        // so it is taken as content itself. The search goes on to the second closing tag, which
        // gives the nine characters "[/pic] x ".
        QTest::newRow("empty pair then more")
            << pic << "[pic][/pic] x [/pic]" << true << QVariant("[/pic] x ");
        // Content may not run across a line break. Line feed, carriage return, U+2028 and U+2029
        // count as breaks, while U+0085 below is ordinary content.
        QTest::newRow("line feed") << pic << "[pic]a\nb[/pic]" << false << none;
        QTest::newRow("carriage return") << pic << "[pic]a\rb[/pic]" << false << none;
        QTest::newRow("line separator")
            << pic << QString("[pic]a") + QChar(0x2028) + "b[/pic]" << false << none;
        QTest::newRow("paragraph separator")
            << pic << QString("[pic]a") + QChar(0x2029) + "b[/pic]" << false << none;
        QTest::newRow("next line is no terminator")
            << pic << QString("[pic]a") + QChar(0x85) + "b[/pic]" << true
            << QVariant(QString("a") + QChar(0x85) + "b");
        // A break outside the pair does no harm.
        QTest::newRow("match after a line break")
            << pic << "x\n[pic]a[/pic]" << true << QVariant("a");
        // Content is not trimmed, so one space is enough for a match.
        QTest::newRow("single space") << pic << "[pic] [/pic]" << true << QVariant(" ");
        QTest::newRow("spaces in brackets") << pic << "[ pic ]a[/pic]" << false << none;
        // The same text is put to two finders. Each looks for its own tag only and treats the
        // other's brackets as plain characters.
        QTest::newRow("nested, outer")
            << pic << "[pic][video]v[/video][/pic]" << true << QVariant("[video]v[/video]");
        QTest::newRow("nested, inner")
            << video << "[pic][video]v[/video][/pic]" << true << QVariant("v");
        // Folding must not turn U+0130 into a plain i, or this text would read as a picture tag.
        QTest::newRow("dotted capital I is not i")
            << pic << QString("[P") + QChar(0x130) + "C]a[/pic]" << false << none;
        QTest::newRow("youtube") << Question(&MarkupParser::findYouTube) << "[youtube]abc[/youtube]"
                                 << true << QVariant("abc");
        QTest::newRow("hyperlink") << Question(&MarkupParser::findHyperlink) << "[HP]x.org[/hp]"
                                   << true << QVariant("x.org");
        QTest::newRow("audio") << Question(&MarkupParser::findAudioClip) << "[audio]a.mp3[/AUDIO]"
                               << true << QVariant("a.mp3");
        // The opening tag is looked for with letters folded by hand, A at the edge of the range.
        QTest::newRow("audio, opening tag in capitals")
            << Question(&MarkupParser::findAudioClip) << "[AUDIO]a.mp3[/audio]" << true
            << QVariant("a.mp3");
        QTest::newRow("audio, capital initial")
            << Question(&MarkupParser::findAudioClip) << "[Audio]a.mp3[/Audio]" << true
            << QVariant("a.mp3");
        QTest::newRow("video") << video << "see [video]v.mp4[/video]" << true << QVariant("v.mp4");
        // This character takes two UTF-16 units, and both must come back.
        QTest::newRow("astral content")
            << pic << QString("[pic]") + QString::fromUcs4(U"\U0001F600") + "[/pic]" << true
            << QVariant(QString::fromUcs4(U"\U0001F600"));
        // Half of a surrogate pair is not valid text, yet it counts as content and is returned
        // unchanged.
        QTest::newRow("lone surrogate") << pic << QString("[pic]") + QChar(0xD800) + "[/pic]"
                                        << true << QVariant(QString(QChar(0xD800)));
        QTest::newRow("other tag") << pic << "[video]v[/video]" << false << none;
    }
    void answers() {
        QFETCH(Question, question);
        QFETCH(QString, text);
        QFETCH(bool, flag);
        QFETCH(QVariant, value);
        const MarkupParser parser;
        const MarkupMatch answer = (parser.*question)(text);
        QCOMPARE(answer.flag, flag);
        // The lookup by key must mirror the fields. Without a match the flag is still a valid
        // variant holding false, while the value is invalid.
        QCOMPARE(answer[answer.flagKey], QVariant(flag));
        QCOMPARE(answer[answer.valueKey], value);
        QCOMPARE(answer.value.has_value(), flag);
        // Asking twice gives the same answer.
        QCOMPARE((parser.*question)(text).value, answer.value);
    }

    void keys_data() {
        QTest::addColumn<Question>("question");
        QTest::addColumn<QString>("flagKey");
        QTest::addColumn<QString>("valueKey");
        QTest::newRow("youtube") << Question(&MarkupParser::findYouTube) << "isyoutube"
                                 << "match";
        // Picture and hyperlink share the value key "url", so only the flag key tells their
        // results apart.
        QTest::newRow("picture") << Question(&MarkupParser::findPicture) << "isapic"
                                 << "url";
        QTest::newRow("hyperlink") << Question(&MarkupParser::findHyperlink) << "ishyperlink"
                                   << "url";
        QTest::newRow("audio") << Question(&MarkupParser::findAudioClip) << "isaudioclip"
                               << "audioclipURL";
        QTest::newRow("video") << Question(&MarkupParser::findVideoClip) << "isavideoclip"
                               << "videoclipURL";
    }
    void keys() {
        QFETCH(Question, question);
        QFETCH(QString, flagKey);
        QFETCH(QString, valueKey);
        // The text has no tag, which shows that the keys are filled in even when nothing is found.
        const MarkupMatch answer = (MarkupParser().*question)("plain");
        QCOMPARE(answer.flagKey, flagKey);
        QCOMPARE(answer.valueKey, valueKey);
        // A name that is neither of the two keys gives an invalid variant.
        QVERIFY(!answer["other"].isValid());
    }
};

QTEST_GUILESS_MAIN(TestMarkupParser)
#include "tst_markupparser.moc"
