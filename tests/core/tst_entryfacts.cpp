/*
 * Checks the functions that put a chat entry into words: who sent it, which address it points to,
 * its text, and the sentence spoken for it. One table runs each sort of entry through all four,
 * and a second holds the sentences of the server's notices by their flag. Notices about the
 * connection are made by a factory of their own and tested apart, because they carry a time where
 * the others carry a nickname.
 */
#include "core/EntryFacts.h"

#include <QTest>

using namespace chatdesk;

// Needed for the ChatEntry column below, as test tables store their cells through Qt's metatypes.
Q_DECLARE_METATYPE(chatdesk::ChatEntry)

namespace {

Sender ann() {
    return Sender(QStringLiteral("a.png"), QStringLiteral("ann"));
}

} // namespace

class TestEntryFacts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachKindSaysItself_data();
    void eachKindSaysItself();
    void noticeSentences_data();
    void noticeSentences();
    void connectionNotices();
};

void TestEntryFacts::eachKindSaysItself_data() {
    QTest::addColumn<ChatEntry>("entry");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spoken");
    const QString time = QStringLiteral("12:00");
    // The markup has to come through as typed: the text is neither stripped nor escaped at this
    // level.
    QTest::newRow("message") << ChatEntry(TextMessage(ann(), "hi <b>there</b>", time)) << "ann"
                             << ""
                             << "hi <b>there</b>"
                             << "ann, 12:00: hi <b>there</b>";
    // The last argument marks the message as a link. Its address stays empty all the same, because
    // the address is a fact of media entries, and the link is found in the text.
    QTest::newRow("link message") << ChatEntry(TextMessage(ann(), "http://x.org/a", time, true))
                                  << "ann"
                                  << ""
                                  << "http://x.org/a"
                                  << "ann, 12:00: http://x.org/a";
    // A notice has no sender, although it names bob, and it is spoken without a time because its
    // sentence is complete as it stands.
    QTest::newRow("join notice") << ChatEntry(ServerNotice("bob", "join", "b.png")) << ""
                                 << ""
                                 << "bob has join the room.."
                                 << "bob has join the room..";
    // The text of a media entry is its address, but the spoken form names the kind instead, so
    // that a listener need not sit through a URL.
    QTest::newRow("picture") << ChatEntry(PictureEntry(ann(), "http://x.org/p.png", time)) << "ann"
                             << "http://x.org/p.png"
                             << "http://x.org/p.png"
                             << "ann, 12:00: picture";
    QTest::newRow("audio clip") << ChatEntry(AudioClipEntry(ann(), "http://x.org/a.mp3", time))
                                << "ann"
                                << "http://x.org/a.mp3"
                                << "http://x.org/a.mp3"
                                << "ann, 12:00: audio clip";
    QTest::newRow("video clip") << ChatEntry(VideoClipEntry(ann(), "https://x.org/v.mp4", time))
                                << "ann"
                                << "https://x.org/v.mp4"
                                << "https://x.org/v.mp4"
                                << "ann, 12:00: video clip";
    // An id alone becomes the watch page; what could break out of the query is encoded.
    QTest::newRow("YouTube id") << ChatEntry(YouTubeEntry(ann(), " dQw4w9WgXcQ&x=1 ", time))
                                << "ann"
                                << "https://www.youtube.com/watch?v=dQw4w9WgXcQ%26x%3D1"
                                << "https://www.youtube.com/watch?v=dQw4w9WgXcQ%26x%3D1"
                                << "ann, 12:00: YouTube video";
    // The scheme is recognised in any letter case. What is already an address is kept exactly as
    // it came, so it is neither lowercased nor wrapped into a watch page.
    QTest::newRow("YouTube address")
        << ChatEntry(YouTubeEntry(ann(), "HTTPS://youtu.be/x", time)) << "ann"
        << "HTTPS://youtu.be/x"
        << "HTTPS://youtu.be/x"
        << "ann, 12:00: YouTube video";
}

void TestEntryFacts::eachKindSaysItself() {
    QFETCH(ChatEntry, entry);
    QFETCH(QString, sender);
    QFETCH(QString, address);
    QFETCH(QString, text);
    QFETCH(QString, spoken);
    QCOMPARE(senderOf(entry), sender);
    QCOMPARE(addressOf(entry), address);
    QCOMPARE(textOf(entry), text);
    // The sentence is put together as sender, time and content: "ann, 12:00: picture".
    QCOMPARE(spokenText(entry), spoken);
    // Only media entries have a kind a sentence names, and only they have an address.
    QCOMPARE(kindName(entry).isEmpty(), address.isEmpty());
}

void TestEntryFacts::noticeSentences_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("sentence");
    // The welcome is the one sentence here that uses the room. The same room is passed for the
    // other flags, which leave it out.
    QTest::newRow("welcome") << "connected"
                             << "Welcome ann, you are in room lobby..";
    QTest::newRow("join") << "join"
                          << "ann has join the room..";
    QTest::newRow("left") << "left"
                          << "ann has left the room..";
    // A flag without a sentence gives an empty string, so the caller can tell that there is
    // nothing to show.
    QTest::newRow("unknown") << "kicked"
                             << "";
    // Flags are compared by exact case: "join" has a sentence and "Join" has none.
    QTest::newRow("flag in another case") << "Join"
                                          << "";
}

void TestEntryFacts::noticeSentences() {
    QFETCH(QString, flag);
    QFETCH(QString, sentence);
    // The sentence is asked for in three ways, from the bare parts, from the notice and from the
    // spoken form, and all three must agree. Otherwise the screen and a screen reader could say
    // different things.
    QCOMPARE(noticeSentence(flag, QStringLiteral("ann"), QStringLiteral("lobby")), sentence);
    const ServerNotice notice(QStringLiteral("ann"), flag, QString(), QStringLiteral("lobby"));
    QCOMPARE(noticeText(notice), sentence);
    QCOMPARE(spokenText(notice), sentence);
}

// The connection's own notices carry their time rather than a name.
void TestEntryFacts::connectionNotices() {
    // The factory takes the flag and the time, and no name or room is passed.
    const ServerNotice lost =
        ServerNotice::connectionNotice(ServerNotice::connectionLost, QStringLiteral("14:02"));
    const ServerNotice back =
        ServerNotice::connectionNotice(ServerNotice::reconnected, QStringLiteral("14:03"));
    QCOMPARE(spokenText(lost), "Connection lost at 14:02");
    // The sentence after a reconnection also says that there is a gap, since messages from the
    // time between are not fetched into the list.
    QCOMPARE(textOf(back), "Reconnected at 14:03, messages sent in between are not shown");
    // The time a notice carries must not turn up as the name of a sender.
    QCOMPARE(senderOf(back), QString());
}

QTEST_GUILESS_MAIN(TestEntryFacts)
#include "tst_entryfacts.moc"
