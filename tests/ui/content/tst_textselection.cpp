/*
 * Checks how a TextSelection turns two points, each an entry's number and a position in its text,
 * into the selected text and into the part held of a single entry. A selection is made from a room
 * id and points, without the entries, so text(), partOf() and selectsIn() are told the room again
 * with each call. The Room fixture supplies five entries of different kinds, and the data tables
 * name them by number. Positions lie between characters, so a part runs from its start up to but
 * not including its end.
 */
#include "core/EntryFacts.h"
#include "ui/content/TextSelection.h"

#include <QTest>

using namespace chatdesk;

namespace {

TextMessage message(const QString &nickname, const QString &text) {
    return TextMessage(Sender(QString(), nickname), text, QStringLiteral("09:00"));
}

// A room numbered 11 to 15, oldest first: "first line\nsecond line" by ann (11), a join notice
// (12), "hello world" by bob (13), a picture by ann (14), "last" by bob (15).
struct Room {
    RoomEntries entries;
    // Entries go in oldest first, each pushed before the last, so the front is the newest. Numbers
    // count down from the 15 given in numbered(): the front is 15 and the first one pushed is 15 -
    // 4 = 11. Another entry here needs that 15 raised, or the numbers in the tables shift.
    Room() {
        entries.push_front(
            message(QStringLiteral("ann"), QStringLiteral("first line\nsecond line")));
        entries.push_front(ServerNotice(QStringLiteral("cid"), QStringLiteral("join"), QString()));
        entries.push_front(message(QStringLiteral("bob"), QStringLiteral("hello world")));
        entries.push_front(PictureEntry(Sender(QString(), QStringLiteral("ann")),
                                        QStringLiteral("http://x.org/p.png"),
                                        QStringLiteral("09:00")));
        entries.push_front(message(QStringLiteral("bob"), QStringLiteral("last")));
    }
    // Only the id varies, so a test can present the same entries and numbers as if they were
    // another room's.
    NumberedRoom numbered(const QString &id = QStringLiteral("lobby")) const {
        return NumberedRoom(id, entries, 15);
    }
};

} // namespace

class TestTextSelection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void selectedText_data();
    void selectedText();
    void belongsToItsRoom();
    void entriesWithoutTextAreWholeOrNothing();
    void wordAt_data();
    void wordAt();
};

void TestTextSelection::selectedText_data() {
    // QTest checks that a cell has the exact type of its column, so the numbers in the rows are
    // wrapped in quint64 and qsizetype; plain int literals would not be accepted.
    QTest::addColumn<quint64>("anchorNumber");
    QTest::addColumn<qsizetype>("anchorPosition");
    QTest::addColumn<quint64>("headNumber");
    QTest::addColumn<qsizetype>("headPosition");
    QTest::addColumn<QString>("text");
    // In "hello world" the w is at position 6 and 11 is the end of the text, so 6 to 11 is
    // "world". The next row swaps the two ends and must give the same.
    QTest::newRow("part of one message")
        << quint64(13) << qsizetype(6) << quint64(13) << qsizetype(11) << "world";
    QTest::newRow("dragged backwards")
        << quint64(13) << qsizetype(11) << quint64(13) << qsizetype(6) << "world";
    QTest::newRow("nothing between the ends")
        << quint64(13) << qsizetype(4) << quint64(13) << qsizetype(4) << "";
    // The layout's line separator comes out as the newline the message had.
    QTest::newRow("across a line break")
        << quint64(11) << qsizetype(6) << quint64(11) << qsizetype(17) << "line\nsecond";
    // Position 99 is cut back to the length of "last", 4, which leaves positions 2 to 4.
    QTest::newRow("past the end of the text")
        << quint64(15) << qsizetype(2) << quint64(15) << qsizetype(99) << "st";
    // A line per entry, after its sender; the notice has none and shows whole.
    QTest::newRow("across entries") << quint64(11) << qsizetype(11) << quint64(13) << qsizetype(5)
                                    << "ann: second line\ncid has join the room..\nbob: hello";
    // Only the end of the older message is held, and nothing of the newer one: one part.
    QTest::newRow("ends at the start of an entry")
        << quint64(13) << qsizetype(6) << quint64(14) << qsizetype(0) << "world";
    // The anchor is in the newer entry here, yet the text comes out oldest first: "world" from
    // position 6 on, the picture as its address, then the first two letters of "last".
    QTest::newRow("a picture between messages")
        << quint64(15) << qsizetype(2) << quint64(13) << qsizetype(6)
        << "bob: world\nann: http://x.org/p.png\nbob: la";
    // Entries the room no longer holds are left out; what remains still reads.
    QTest::newRow("from entries gone")
        << quint64(3) << qsizetype(0) << quint64(11) << qsizetype(5) << "first";
}

void TestTextSelection::selectedText() {
    QFETCH(quint64, anchorNumber);
    QFETCH(qsizetype, anchorPosition);
    QFETCH(quint64, headNumber);
    QFETCH(qsizetype, headPosition);
    QFETCH(QString, text);
    const Room room;
    const TextSelection selection(QStringLiteral("lobby"), {anchorNumber, anchorPosition},
                                  {headNumber, headPosition});
    QCOMPARE(selection.text(room.numbered()), text);
}

void TestTextSelection::belongsToItsRoom() {
    const Room room;
    // With one point both ends coincide and nothing is selected. extendTo moves only the head, so
    // the selection then runs from 0 to 5, which is "hello".
    TextSelection selection(QStringLiteral("lobby"), {13, 0});
    QVERIFY(!selection.selectsIn(QStringLiteral("lobby")));
    selection.extendTo({13, 5});
    QVERIFY(selection.selectsIn(QStringLiteral("lobby")));
    QCOMPARE(selection.text(room.numbered()), QStringLiteral("hello"));
    // The same numbers in another room name other entries.
    QVERIFY(!selection.selectsIn(QStringLiteral("other")));
    QCOMPARE(selection.text(room.numbered(QStringLiteral("other"))), QString());
    // The last argument is the length of the entry's text, 11 for "hello world". For another room
    // the part is the empty pair (0, 0).
    QCOMPARE(selection.partOf(QStringLiteral("other"), 13, 11),
             (std::pair<qsizetype, qsizetype>()));
    QCOMPARE(selection.partOf(QStringLiteral("lobby"), 13, 11),
             (std::pair<qsizetype, qsizetype>(0, 5)));
}

void TestTextSelection::entriesWithoutTextAreWholeOrNothing() {
    using Part = std::pair<qsizetype, qsizetype>;
    // The picture (14) has two places: before it (0) and after it (1).
    const TextSelection through(QStringLiteral("lobby"), {13, 2}, {15, 1});
    QCOMPARE(through.partOf(QStringLiteral("lobby"), 14, 1), Part(0, 1));
    const TextSelection upTo(QStringLiteral("lobby"), {13, 2}, {14, 0});
    QCOMPARE(upTo.partOf(QStringLiteral("lobby"), 14, 1), Part(0, 0));
    // Starts behind the picture, so its part is empty but lies at 1, unlike the (0, 0) of a
    // selection that stops in front of it.
    const TextSelection from(QStringLiteral("lobby"), {14, 1}, {15, 2});
    QCOMPARE(from.partOf(QStringLiteral("lobby"), 14, 1), Part(1, 1));
    const Room room;
    // The picture contributes nothing, which leaves a single part, so the text comes without the
    // "bob: " that several entries would get.
    QCOMPARE(from.text(room.numbered()), QStringLiteral("la"));
}

void TestTextSelection::wordAt_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<QString>("word");
    // The underscore belongs to the word, while the space and the comma end it: hello_there fills
    // positions 4 to 15.
    QTest::newRow("inside") << "say hello_there, ann" << qsizetype(6) << "hello_there";
    QTest::newRow("at its start") << "say hello_there, ann" << qsizetype(4) << "hello_there";
    // The character at 15 is the comma, so the word is found from the character before the
    // position.
    QTest::newRow("just after it") << "say hello_there, ann" << qsizetype(15) << "hello_there";
    QTest::newRow("at the end of the text") << "say hello_there, ann" << qsizetype(20) << "ann";
    QTest::newRow("digits and letters of other scripts")
        << QString::fromUtf8("\u0434\u043e\u043c 42b") << qsizetype(1)
        << QString::fromUtf8("\u0434\u043e\u043c");
    // Position 2 has a space on either side, so there is no word to take.
    QTest::newRow("between two spaces") << "a  b" << qsizetype(2) << "";
}

void TestTextSelection::wordAt() {
    QFETCH(QString, shown);
    QFETCH(qsizetype, position);
    QFETCH(QString, word);
    const TextSelection selection =
        TextSelection::wordAt(QStringLiteral("lobby"), shown, TextSelection::Point{13, position});
    // The part is given as positions in the shown text. Where there is no word, start equals end,
    // mid() returns an empty string, and selectsIn() must say false.
    const auto [start, end] = selection.partOf(QStringLiteral("lobby"), 13, shown.size());
    QCOMPARE(shown.mid(start, end - start), word);
    QCOMPARE(selection.selectsIn(QStringLiteral("lobby")), !word.isEmpty());
}

QTEST_MAIN(TestTextSelection)
#include "tst_textselection.moc"
