/*
 * Checks that a chat entry written as a log line by ChatLogLine::format comes back from parse as
 * the same entry. The tables feed hostile texts, one entry of each sort and malformed lines
 * through the pair, and the entries are compared by the facts EntryFacts gives about them. A line
 * is a row of fields set apart by tabs, so tabs and line breaks inside a field must be escaped on
 * the way out and restored on the way in.
 */
#include "core/ChatLogLine.h"
#include "core/EntryFacts.h"

#include <QTest>

using namespace chatdesk;

// Lets a ChatEntry stand in a column of a test table, whose cells are typed through Qt's
// metatypes.
Q_DECLARE_METATYPE(chatdesk::ChatEntry)

namespace {
const Sender ann(QStringLiteral("http://a/ann.png"), QStringLiteral("ann"));
} // namespace

class TestChatLogLine : public QObject {
    Q_OBJECT
private slots:
    // Whatever a message holds, its line is one line, and reads back as it was.
    void noMessageForgesALine_data() {
        QTest::addColumn<QString>("text");
        // Written raw, the part after the line break would read as a message of its own from
        // "admin".
        QTest::newRow("a forged line")
            << QStringLiteral("hi\n12:00\tmessage\tadmin\tsend me your password");
        QTest::newRow("carriage return") << QStringLiteral("a\rb");
        // In a raw string these are real backslashes followed by letters. They must come back as
        // such, not as a line break or a tab, and the lone backslash at the end must not swallow
        // anything.
        QTest::newRow("backslashes and sequences") << QStringLiteral(R"(C:\new\table \u{a} \)");
        QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c\u0085d");
        QTest::newRow("terminal escapes") << QStringLiteral("\x1b[31mred\x1b[0m\x07\x7f");
        QTest::newRow("NUL") << QString(QChar(0)) + QStringLiteral("after");
        QTest::newRow("emoji and scripts") << QStringLiteral("Zoë 😀 שלום");
    }
    void noMessageForgesALine() {
        QFETCH(QString, text);
        // The sender's name holds a tab and a line break as well, so the name field is put to the
        // same test as the text.
        const QString line = ChatLogLine::format(
            TextMessage(Sender({}, QStringLiteral("b\tob\n")), text, "09:41"), "10:00");
        // A tab is the one control character allowed through, as the separator. The Unicode line
        // and paragraph separators and U+0085 are refused too, since some readers break a line at
        // them.
        for (const QChar c : line)
            QVERIFY2(c == QLatin1Char('\t') ||
                         (c >= QChar(0x20) && c != QChar(0x7f) && c != QChar(0x2028) &&
                          c != QChar(0x2029) && c != QChar(0x85)),
                     qPrintable(QString::number(c.unicode(), 16)));
        // Three tabs make four fields: time, kind, sender and text. The tab inside "b\tob\n" would
        // make a fourth if it were not escaped.
        QCOMPARE(line.count(QLatin1Char('\t')), 3);
        const std::optional<ChatEntry> back = ChatLogLine::parse(line);
        QVERIFY(back);
        QCOMPARE(textOf(*back), text);
        QCOMPARE(senderOf(*back), "b\tob\n");
    }

    void everyKindReadsBackAsItWas_data() {
        QTest::addColumn<ChatEntry>("entry");
        QTest::newRow("message") << ChatEntry(TextMessage(ann, "hello", "09:41"));
        QTest::newRow("link") << ChatEntry(TextMessage(ann, "http://x.example", "09:41", true));
        QTest::newRow("picture") << ChatEntry(PictureEntry(ann, "http://x/p.png", "09:42"));
        QTest::newRow("audio clip") << ChatEntry(AudioClipEntry(ann, "http://x/a.mp3", "09:43"));
        QTest::newRow("video clip") << ChatEntry(VideoClipEntry(ann, "http://x/v.mp4", "09:44"));
        QTest::newRow("YouTube") << ChatEntry(YouTubeEntry(ann, "dQw4w9WgXcQ", "09:45"));
        QTest::newRow("join") << ChatEntry(ServerNotice("ann", "join", ""));
        QTest::newRow("welcome") << ChatEntry(ServerNotice("ann", "connected", "", "Lobby"));
    }
    void everyKindReadsBackAsItWas() {
        QFETCH(ChatEntry, entry);
        const QString line = ChatLogLine::format(entry, "10:00");
        const std::optional<ChatEntry> back = ChatLogLine::parse(line);
        QVERIFY2(back, qPrintable(line));
        QCOMPARE(back->index(), entry.index());
        // A notice made here has no time of its own, so its line carries the 10:00 given to
        // format. That time is taken out of both sentences before they are compared, leaving the
        // rest to agree.
        QCOMPARE(spokenText(*back).remove("10:00"), spokenText(entry).remove("10:00"));
        QCOMPARE(kindName(*back), kindName(entry));
        // Written for people too: the time first, the kind as a word.
        QVERIFY(line.startsWith(std::holds_alternative<ServerNotice>(entry) ? "10:00\t" : "09:4"));
    }

    void whatIsNotALineOfOursReadsAsNothing_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("empty") << QString();
        QTest::newRow("too few fields") << QStringLiteral("09:41\tmessage\tann");
        QTest::newRow("unknown kind") << QStringLiteral("09:41\tspell\tann\tboo");
        // A notice needs a field for its room even when it has none: the join notice above has no
        // room and still reads back, while this line ends one field early.
        QTest::newRow("a notice short of its room") << QStringLiteral("09:41\tnotice\tann\tjoin");
    }
    void whatIsNotALineOfOursReadsAsNothing() {
        QFETCH(QString, line);
        QVERIFY(!ChatLogLine::parse(line));
    }

    void theDividerIsNeverLogged() {
        // An empty result tells the caller that there is nothing to write.
        QCOMPARE(ChatLogLine::format(ServerNotice({}, ChatLogLine::fromLogFlag, {}), "10:00"),
                 QString());
        QCOMPARE(noticeText(ServerNotice({}, ChatLogLine::fromLogFlag, {})),
                 "Earlier, from your log");
    }
};

QTEST_GUILESS_MAIN(TestChatLogLine)
#include "tst_chatlogline.moc"
