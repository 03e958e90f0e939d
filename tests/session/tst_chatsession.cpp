/*
 * Runs a chat session against a real development server and checks what the server's events do to
 * the message pool, the user, the status notice and the input. Most tests sign in through open(),
 * make the server send something through its control commands, and wait for the state to change.
 * Events on one connection are handled in order, so a test that expects nothing to happen sends a
 * later event with a visible effect and looks once that has arrived. The server is shared by the
 * whole run, while the client's state is built anew for each sign-in and taken down in cleanup().
 * Tests that stop a server or change its timing start one of their own.
 */
#include "support/SessionHarness.h"
#include "support/TestConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace chatdesk;

namespace {

// The defaults give a sender with an empty font colour; tests pass another uid when the sender
// must be told apart, as for an ignored user.
QJsonObject sentBy(const QString &uid = QStringLiteral("u-bob"), const QString &color = QString()) {
    return {{"uid", uid},
            {"nickname", "bob"},
            {"avatar", "http://127.0.0.1/b.png"},
            {"font_color", color}};
}

// Builds a whole clientsMsgs payload. The malformed cases start from it and spoil one key, so that
// the spoilt key alone explains the outcome.
QJsonObject chatMessage(const QString &roomId, const QString &msg,
                        const QJsonObject &user = sentBy()) {
    return {{"chanid", roomId}, {"msg", msg}, {"time", "12:34"}, {"user", user}};
}

// Leaves out the flag on purpose: connected_users entries go without it, and a test of user_joined
// adds it or checks what its absence does.
QJsonObject userRecord(const QString &uid, const QString &nickname) {
    return {{"nickname", nickname},
            {"uid", uid},
            {"avatar", "http://127.0.0.1/x.png"},
            {"quote", "q"},
            {"is_vip", false}};
}

// Entries are kept newest first. The room must already hold one, so callers wait for the expected
// count before they look.
const ChatEntry &newest(const MessagePool &pool, const QString &room) {
    return pool.entries(room).front();
}

} // namespace

class TestChatSession : public QObject {
    Q_OBJECT

    DevServer _server;
    // Empty until a test signs in and replaced at each sign-in, so pool() and user() may be called
    // only after that.
    std::unique_ptr<TestContext> _ctx;

    MessagePool &pool() { return _ctx->state.pool; }
    SignedInUser &user() { return _ctx->state.user; }

    // Signs in as `nickname` and waits for the greeting.
    bool open(const QString &nickname = QStringLiteral("ann"), InitOptions options = {}) {
        // A new context drops whatever the last test left. The session must be given its options
        // by init() before events() is called with the context, and the nickname reaches the
        // server only through the token issued for it.
        _ctx = std::make_unique<TestContext>(configAt(_server.url()));
        options.url = _server.url().toString();
        options.authToken = _server.issueToken(nickname);
        // The server outlives the tests, so its record of received events is emptied here;
        // otherwise counts from waitReceived() would include those of earlier tests.
        _server.control({{"cmd", "clear-received"}});
        if (!options.random)
            options.random = shortBackoff;
        _ctx->state.session.init(options);
        _ctx->state.session.events(*_ctx);
        // Waiting runs the event loop, which the connection needs to make progress. False means
        // that the client was not online within five seconds, which one test expects.
        return QTest::qWaitFor([&] { return pool().online(); }, 5000);
    }

    // True means that the server accepted the command, not that the client has handled the event.
    // Callers still have to wait for the effect. A reply without "ok" counts as false.
    bool emitToAnn(const QString &event, const QJsonValue &payload) {
        return _server
            .control({{"cmd", "emit"}, {"to", "ann"}, {"event", event}, {"payload", payload}})
            .value("ok")
            .toBool();
    }

    // A message the server relays from ann herself proves that everything sent before it has
    // been handled.
    bool roundTrip(const QString &text) {
        // Needs main to be the room in focus, since the message goes to that room and is awaited
        // in main. It leaves one more entry there, which later counts must include: a room with 2
        // entries has 3 afterwards. The text must also be the newest entry, so nothing else may be
        // on its way to main.
        const size_t before = pool().entries("main").size();
        _ctx->state.input.setValue({text, 0, 0});
        _ctx->state.session.sendMessage();
        return QTest::qWaitFor([&] { return pool().entries("main").size() > before; }, 10000) &&
               std::get<TextMessage>(newest(pool(), "main")).text() == text;
    }

private Q_SLOTS:
    // One server serves the whole run; starting it for each test would only cost time.
    void initTestCase() { QVERIFY(_server.start()); }

    // Runs after failed tests too. The next test signs in as ann again, so the server must first
    // have noticed that this one has gone. The context is destroyed last because the session works
    // on its state.
    void cleanup() {
        if (_ctx)
            _ctx->state.session.disconnect();
        QVERIFY(_server.waitConnected("ann", false));
        _ctx.reset();
    }

    void greetingOpensTheDefaultRoom() {
        QVERIFY(open());
        // The client was never told its nickname; it comes from the greeting, which the server
        // makes out from the token.
        QCOMPARE(user().nickname(), "ann");
        QCOMPARE(user().currentRoomId(), "main");
        QCOMPARE(user().defaultRoomId(), "main");
        QCOMPARE(pool().tabs().size(), 1);
        QCOMPARE(pool().tabs().first().roomName(), "Lobby");
        // The welcome is a server notice in the room itself, so a freshly opened room holds one
        // entry. The counts in the other tests start from that.
        const auto &welcome = std::get<ServerNotice>(newest(pool(), "main"));
        QCOMPARE(welcome.flag(), "connected");
        QCOMPARE(welcome.roomName(), std::optional<QString>("Lobby"));
        // The list of users is not part of what brings the pool online, so it may still be missing
        // when open() returns.
        QTRY_VERIFY(!pool().users().isEmpty());
        QCOMPARE(pool().users().first().nickname(), "ann");
    }

    void headersReachTheServer() {
        QVERIFY(open());
        const QJsonObject state = _server.control({{"cmd", "state"}});
        // The quotes in the search text keep a longer name that merely contains ann from matching.
        QVERIFY2(QJsonDocument(state).toJson().contains("\"ann\""),
                 "the server admitted ann by her token");
        // A wrong channel is refused by the server with its own code.
        TestContext other(configAt(_server.url()));
        InitOptions options;
        options.url = _server.url().toString();
        options.random = shortBackoff;
        other.state.session.init(options); // no token: refused
        other.state.session.events(other);
        // The second client has its own context, so its notice and pool are separate from ann's,
        // who stays signed in meanwhile.
        QTRY_COMPARE_WITH_TIMEOUT(other.state.status.notice(),
                                  "Fatal : Unknown Authentication error, inform webmaster!", 10000);
        QVERIFY(!other.state.pool.online());
        // cleanup() knows only the shared context, so this client has to be ended here.
        other.state.session.disconnect();
    }

    void messagesBecomeEntriesOfTheirKind_data() {
        QTest::addColumn<QString>("msg");
        // The kind is the position of the entry's type in the ChatEntry variant: 0 text, 2
        // picture, 3 audio, 4 video, 5 YouTube. Reordering the variant changes these numbers.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "hello" << 0 << "hello";
        // One message becomes one entry, even with several tags in it. Here the video decides the
        // kind and the value is v.mp4 alone: neither the words around it nor the YouTube tag is
        // part of it.
        QTest::newRow("video asked first")
            << "see [video]v.mp4[/video] and [youtube]abc[/youtube]" << 4 << "v.mp4";
        QTest::newRow("youtube before picture")
            << "[youtube]abc[/youtube] [pic]p.png[/pic]" << 5 << "abc";
        QTest::newRow("picture") << "[pic]p.png[/pic]" << 2 << "p.png";
        // A hyperlink is no kind of its own but a text message with a mark: the text is cut down
        // to x.org, and isHyperlink() tells it from plain text.
        QTest::newRow("hyperlink") << "go [hp]x.org[/hp] now" << 0 << "x.org";
        QTest::newRow("audio") << "[audio]a.mp3[/audio]" << 3 << "a.mp3";
        // A tag pair with nothing between is not a picture, so the whole message stays text, HTML
        // included.
        QTest::newRow("markup shown as typed")
            << "<b>hi</b> [pic][/pic]" << 0 << "<b>hi</b> [pic][/pic]";
    }
    void messagesBecomeEntriesOfTheirKind() {
        QFETCH(QString, msg);
        QFETCH(int, kind);
        QFETCH(QString, value);
        QVERIFY(open());
        QVERIFY(emitToAnn("clientsMsgs", chatMessage("main", msg, sentBy("u-bob", "red"))));
        // Two entries are the welcome and this message. Once they are there the message is at the
        // front.
        QTRY_COMPARE(pool().entries("main").size(), 2u);
        const ChatEntry &entry = newest(pool(), "main");
        QCOMPARE(int(entry.index()), kind);
        // The types name their content differently, text() or source(), so the choice is made at
        // compile time for each of them. A type without a branch gives an empty string, which
        // matches none of the expected values.
        const QString got = std::visit(
            [](const auto &e) -> QString {
                using T = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<T, TextMessage>)
                    return e.text();
                else if constexpr (std::is_same_v<T, PictureEntry>)
                    return e.source();
                else if constexpr (std::is_same_v<T, AudioClipEntry>)
                    return e.source();
                else if constexpr (std::is_same_v<T, VideoClipEntry>)
                    return e.source();
                else if constexpr (std::is_same_v<T, YouTubeEntry>)
                    return e.source();
                else
                    return QString();
            },
            entry);
        QCOMPARE(got, value);
        if (const auto *text = std::get_if<TextMessage>(&entry)) {
            QCOMPARE(text->fontColor(), "red");
            // The expectation is read from the message itself, so one line serves all text rows:
            // true for the [hp] row, false for the others.
            QCOMPARE(text->isHyperlink(), msg.contains("[hp]"));
            QCOMPARE(text->nickname(), "bob");
            QCOMPARE(text->time(), "12:34");
        }
    }

    // A room's messages come from a few dozen speakers and mostly carry the same minute: their
    // entries share the sender's record and the time text instead of a copy each.
    void speakersAndTimesAreShared() {
        QVERIFY(open());
        // Three rounds of 40 speakers make 120 messages. The checks count on the server going
        // round the list, so that the same speaker returns after 40 messages.
        constexpr int speakers = 40, rounds = 3;
        QJsonArray from;
        for (int i = 0; i < speakers; ++i)
            from.append(QJsonObject{{"uid", QStringLiteral("u-%1").arg(i)},
                                    {"nickname", QStringLiteral("speaker%1").arg(i)}});
        QVERIFY(_server
                    .control({{"cmd", "flood"},
                              {"to", "ann"},
                              {"count", speakers * rounds},
                              {"from", from},
                              {"msg", "number {i}"}})
                    .value("ok")
                    .toBool());
        // 120 messages and the welcome make 121 entries.
        QTRY_COMPARE(pool().entries("main").size(), size_t(speakers * rounds + 1));
        const auto &entries = pool().entries("main");
        // Returns a copy of the entry. Copies of a QString share one buffer, so comparing
        // constData() still shows whether two entries hold the same text or two equal ones.
        const auto message = [&](int fromNewest) {
            return std::get<TextMessage>(entries.at(size_t(fromNewest)));
        };
        // Stops one round early because each message is compared with the one 40 places older: the
        // last pair is 79 and 119. Entry 120 is the welcome, on which std::get would throw.
        for (int i = 0; i < speakers * (rounds - 1); ++i) {
            QCOMPARE(message(i).nickname(), message(i + speakers).nickname());
            QVERIFY2(message(i).nickname().constData() ==
                         message(i + speakers).nickname().constData(),
                     qPrintable(message(i).nickname()));
            // Neighbours come from different speakers, so the time text is shared across senders
            // and not just within one sender's record.
            QVERIFY(message(i).time().constData() == message(i + 1).time().constData());
        }
    }

    // Past the few dozen remembered, the one heard from least recently goes: someone who speaks
    // every other message among many more passers-by keeps one record.
    void aRegularKeepsOneRecordAmongManyPassersBy() {
        QVERIFY(open());
        // The regular takes each even place in the list and a new passer-by each odd one, so 200
        // messages carry 101 different senders.
        constexpr int passersBy = 100;
        QJsonArray from;
        for (int i = 0; i < passersBy; ++i) {
            from.append(QJsonObject{{"uid", "u-regular"}, {"nickname", "regular"}});
            from.append(QJsonObject{{"uid", QStringLiteral("u-%1").arg(i)},
                                    {"nickname", QStringLiteral("passer%1").arg(i)}});
        }
        QVERIFY(_server
                    .control({{"cmd", "flood"},
                              {"to", "ann"},
                              {"count", 2 * passersBy},
                              {"from", from},
                              {"msg", "number {i}"}})
                    .value("ok")
                    .toBool());
        QTRY_COMPARE(pool().entries("main").size(), size_t(2 * passersBy + 1));
        const auto &entries = pool().entries("main");
        // With the newest first, entry 0 is the last passer-by and entry 1 the regular's last
        // message. Entry 199 is the regular's first message, the very first of the flood, and
        // entry 200 the welcome.
        const auto &newest = std::get<TextMessage>(entries.at(1));
        const auto &oldest = std::get<TextMessage>(entries.at(2 * passersBy - 1));
        QCOMPARE(newest.nickname(), "regular");
        QCOMPARE(oldest.nickname(), "regular");
        // Equal names would not be enough: the same buffer shows that the record was kept from the
        // first message to the last. Dropping records by age alone would have lost it along the
        // way.
        QVERIFY(newest.nickname().constData() == oldest.nickname().constData());
    }

    void roomsCountersAndIgnoredUsers() {
        QVERIFY(open());
        // Watches from before the first message, so that the count at the end covers each change.
        QSignalSpy unread(&pool(), &MessagePool::unreadChanged);
        QVERIFY(emitToAnn("onPrivateRoom", QJsonObject{{"channel", "bob"}, {"chanid", "pv1"}}));
        QTRY_COMPARE(pool().tabs().size(), 2);
        // A private room opens as a further tab without taking the focus, which is why its
        // messages below count as unread.
        QCOMPARE(user().currentRoomId(), "main");

        QVERIFY(emitToAnn("clientsMsgs", chatMessage("pv1", "one")));
        QVERIFY(emitToAnn("clientsMsgs", chatMessage("pv1", "two")));
        // Ignoring works by uid, and the message that follows differs from the others in just that
        // respect and its text.
        pool().ignoreUser("u-eve");
        QVERIFY(emitToAnn("clientsMsgs", chatMessage("pv1", "ignored", sentBy("u-eve"))));
        QVERIFY(emitToAnn("clientsMsgs", chatMessage("", "no room")));
        QVERIFY(emitToAnn("clientsMsgs", chatMessage("unknown", "unknown room")));
        QVERIFY(emitToAnn("clientsMsgs", chatMessage("main", "in focus")));
        // The message to main was sent last. Once it shows up, the five before it have been
        // handled, and the checks below need no waiting of their own.
        QTRY_COMPARE(pool().entries("main").size(), 2u);

        QCOMPARE(pool().tabs().at(1).unreadCount(), 3); // the ignored message counts too
        QCOMPARE(pool().tabs().at(0).unreadCount(), 0);
        QCOMPARE(pool().entries("pv1").size(), 3u); // welcome + two
        // One sender's entries share one record rather than a copy of it each.
        const auto &two = std::get<TextMessage>(pool().entries("pv1").at(0));
        const auto &one = std::get<TextMessage>(pool().entries("pv1").at(1));
        QCOMPARE(two.text(), "two");
        QCOMPARE(one.nickname().constData(), two.nickname().constData());
        // One signal for each of the three messages to pv1. The room in focus, the empty room and
        // the unknown one raise none.
        QCOMPARE(unread.count(), 3);
        // A message alone does not create a room; that takes an onPrivateRoom event.
        QVERIFY(!pool().hasRoom("unknown"));
    }

    void joinAndLeaveNoticesGoToTheDefaultRoom() {
        QVERIFY(open());
        QVERIFY(emitToAnn("onPrivateRoom", QJsonObject{{"channel", "bob"}, {"chanid", "pv1"}}));
        QTRY_VERIFY(pool().hasRoom("pv1"));
        // Moves the focus away from main, so that the default room and the room in focus differ
        // and the notice can show which of them it follows.
        user().setCurrentRoomId("pv1");
        // Later counts are relative to this one, since ann herself is among the users.
        const qsizetype users = pool().users().size();

        QJsonObject joined = userRecord("u-bob", "bob");
        joined["flag"] = "join";
        QVERIFY(emitToAnn("user_joined", joined));
        QTRY_COMPARE(pool().users().size(), users + 1);
        const auto &join = std::get<ServerNotice>(newest(pool(), "main"));
        QCOMPARE(join.flag(), "join");
        QCOMPARE(join.nickname(), "bob");
        // Still just its welcome: the join notice did not go to the room in focus.
        QCOMPARE(pool().entries("pv1").size(), 1u);

        // Switches off the notices alone. The user must still leave the list, and that change
        // shows when the event has been handled.
        _ctx->state.notifications.text = false;
        QVERIFY(emitToAnn(
            "user_left",
            QJsonObject{{"uid", "u-bob"}, {"nickname", "bob"}, {"flag", "left"}, {"avatar", ""}}));
        QTRY_COMPARE(pool().users().size(), users);
        QCOMPARE(pool().entries("main").size(), 2u); // no leave notice with notices off
        _ctx->state.notifications.text = true;
    }

    void typingOnlyForTheRoomInFocus() {
        QVERIFY(open());
        TypingState &typing = _ctx->state.typingState;
        QVERIFY(emitToAnn("istyping", QJsonObject{{"chanid", "elsewhere"}, {"username", "bob"}}));
        // Without this the check below could pass merely because the event had not arrived yet.
        QVERIFY(roundTrip("sync"));
        QVERIFY(!typing.isTyping());
        // Before the first accepted typing event there is no name to return and username() throws.
        // After typing has ended it returns an empty string instead, as the last line checks.
        QVERIFY_THROWS_EXCEPTION(std::exception, typing.username());
        QVERIFY(emitToAnn("istyping", QJsonObject{{"chanid", "main"}, {"username", "carl"}}));
        QTRY_VERIFY(typing.isTyping());
        QCOMPARE(typing.username(), "carl");
        // A stop for another room must not end the typing shown for this one.
        QVERIFY(emitToAnn("isnottyping", QJsonObject{{"chanid", "elsewhere"}}));
        QVERIFY(roundTrip("sync"));
        QVERIFY(typing.isTyping());
        QVERIFY(emitToAnn("isnottyping", QJsonObject{{"chanid", "main"}}));
        QTRY_VERIFY(!typing.isTyping());
        QCOMPARE(typing.username(), "");
    }

    void sendingTrimsAndChecksTheRight() {
        QVERIFY(open());
        QVERIFY(roundTrip("hello"));
        // The first message, sent by roundTrip(), is number 1 at the server, so this one is
        // awaited as the second and found at index 1.
        _ctx->state.input.setValue({"  hi  ", 6, 6});
        _ctx->state.session.sendMessage();
        QCOMPARE(_ctx->state.input.text(), "");
        const QJsonArray sent = _server.waitReceived("ann", "message", 2);
        QCOMPARE(sent.size(), 2);
        // Compares the whole object, so an additional key would fail the test as well as a wrong
        // one.
        QCOMPARE(sent.at(1).toObject(), (QJsonObject{{"msg", "hi"}, {"chanid", "main"}}));

        // May be cleared only now that both messages have been seen at the server; one still on
        // its way would be counted below.
        _server.control({{"cmd", "clear-received"}});
        // Blank text empties the input but sends nothing. The proof follows below: had it been
        // sent, it would be the first message received, with main as its room instead of pv9.
        _ctx->state.input.setValue({"   ", 3, 3});
        _ctx->state.session.sendMessage();
        QCOMPARE(_ctx->state.input.text(), "");
        // Room in focus, not the default room.
        QVERIFY(emitToAnn("onPrivateRoom", QJsonObject{{"channel", "bob"}, {"chanid", "pv9"}}));
        QTRY_VERIFY(pool().hasRoom("pv9"));
        user().setCurrentRoomId("pv9");
        _ctx->state.input.setValue({"to pv", 5, 5});
        _ctx->state.session.sendMessage();
        const QJsonArray later = _server.waitReceived("ann", "message", 1);
        QCOMPARE(later.size(), 1);
        QCOMPARE(later.at(0).toObject().value("chanid"), "pv9");
    }

    void notConnectedUserKeepsTheTextAndIsTold() {
        QVERIFY(open());
        // A second greeting on the open connection, the same as a normal one except that connected
        // is false. The client takes over the change without signing in again.
        QJsonObject greeting =
            QJsonDocument::fromJson(R"({"public":{"nickname":"ann","connected":false,"uid":"u",
            "isreg":false,"avatar":"","chanid":"main","channel":"Lobby"},
            "private":{"isAdmin":false,"isamod":false,"isaspy":false,"isstaff":false}})")
                .object();
        QVERIFY(emitToAnn("private", greeting));
        QTRY_VERIFY(!user().connected());
        _server.control({{"cmd", "clear-received"}});
        _ctx->state.input.setValue({"hello", 5, 5});
        _ctx->state.session.sendMessage();
        // The input empties when a message goes out; here it must not, so the user can send the
        // text later.
        QCOMPARE(_ctx->state.input.text(), "hello");
        QCOMPARE(_ctx->notices, QStringList{"Sending messages is not allowed right now."});
        // Typing still goes out, and arrives after any message would have.
        _ctx->state.session.getSocket().emitEvent("typing", QJsonObject{{"chanid", "main"}});
        QCOMPARE(_server.waitReceived("ann", "typing").size(), 1);
        // Asks without waiting, which is enough because the typing event was sent later on the
        // same connection and has already arrived.
        QCOMPARE(_server.control({{"cmd", "received"}, {"event", "message"}})
                     .value("events")
                     .toArray()
                     .size(),
                 0);
    }

    // A send the connection refuses (it has ended, or too many wait offline) keeps the text.
    void refusedSendKeepsTheText() {
        QVERIFY(open());
        // Ends the socket alone. Calling disconnect() on the session would also remove the socket
        // from it, and this test needs a session that still has one to try.
        _ctx->state.session.getSocket().disconnect();
        _ctx->state.input.setValue({"kept", 4, 4});
        _ctx->state.session.sendMessage();
        QCOMPARE(_ctx->state.input.text(), "kept");
        // Differs from the notice for a user without the right to send: the right is there, the
        // connection is not.
        QCOMPARE(_ctx->notices, QStringList{"Not connected: the message could not be sent."});
    }

    void userActionsOpenOnlyForAWholeRecord() {
        QVERIFY(open());
        const QJsonObject chosen{{"uid", "u-bob"}, {"nickname", "bob"}, {"fullavatar", "f"},
                                 {"isreg", true},  {"is_vip", false},   {"quote", "q"}};
        QJsonObject broken = chosen;
        // Text where a boolean belongs makes the whole record unusable, although the other keys
        // are right.
        broken["isreg"] = "yes";
        QVERIFY(emitToAnn("incomingprivatedata", QJsonObject{{"public", broken}}));
        QVERIFY(emitToAnn("incomingprivatedata", QJsonObject{{"public", chosen}}));
        // The broken record was sent first, so when the good one has opened, the broken one has
        // been handled too. Both carry the same nickname; it is the count of 1 that shows the
        // difference.
        QTRY_COMPARE(_ctx->openedUserActions.size(), 1);
        QCOMPARE(_ctx->openedUserActions.first().value("nickname"), "bob");
    }

    void serverErrorsInBothForms_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("notice");
        QTest::newRow("event packet") << "error-event"
                                      << "Sessionexpired-error"
                                      << "Your session has expired, please press the back button!";
        // A code without a notice of its own still changes the status, to the general text.
        QTest::newRow("unknown code") << "error-event"
                                      << "Nickname in use"
                                      << "Connecting...";
    }
    void serverErrorsInBothForms() {
        QFETCH(QString, how);
        QFETCH(QString, code);
        QFETCH(QString, notice);
        QVERIFY(open());
        // Made after signing in, so changes from connecting are not counted and exactly one must
        // follow.
        QSignalSpy spy(&_ctx->state.status, &ChatStatus::changed);
        QVERIFY(
            _server.control({{"cmd", how}, {"to", "ann"}, {"code", code}}).value("ok").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
        QCOMPARE(_ctx->state.status.notice(), notice);
        // An error event only informs: the connection stays up, unlike a refusal.
        QVERIFY(pool().online());
    }

    // A refusal is the server's answer to this attempt: the notice says why, and the chat stays
    // offline rather than knocking again with the same credentials.
    void refusedConnectionShowsTheServersCode() {
        // Must come before open(), since it applies to the next attempt.
        QVERIFY(_server.control({{"cmd", "refuse-next"}, {"code", "nickname in use"}})
                    .value("ok")
                    .toBool());
        InitOptions options;
        options.connectTimeoutMs = 300;
        // open() waits its full five seconds here. The server refuses just one attempt, so a
        // second one would be let in and make this true; staying false shows that none was made.
        QVERIFY(!open("ann", options));
        QCOMPARE(_ctx->state.status.notice(),
                 "Can't connect nickname already in use, pick a different one.");
    }

    // An attempt the server never answers is given up after the timeout, reported as an error
    // then a timeout, and the client tries again until it is back online.
    void attemptTimeoutThenOnline() {
        // Only the first attempt goes unanswered; the next one finds the server working.
        QVERIFY(_server.control({{"cmd", "hang-next"}}).value("ok").toBool());
        InitOptions options;
        _ctx = std::make_unique<TestContext>(configAt(_server.url()));
        QStringList notices;
        // The recording ends with this test: the disconnect in cleanup() changes the notice too.
        QObject recording;
        // Connected before the session starts, so the first notice is not missed. The recording
        // object is declared after the list and therefore destroyed before it, which ends the
        // connection while the list still exists.
        connect(&_ctx->state.status, &ChatStatus::changed, &recording,
                [&] { notices << _ctx->state.status.notice(); });
        options.url = _server.url().toString();
        options.authToken = _server.issueToken("ann");
        options.random = shortBackoff;
        options.connectTimeoutMs = 500;
        _ctx->state.session.init(options);
        _ctx->state.session.events(*_ctx);
        QTRY_VERIFY_WITH_TIMEOUT(pool().online(), 10000);
        // The comparison is exact: the failed attempt gives these two notices in this order, and
        // getting online adds none.
        QCOMPARE(notices, QStringList({"Can't connect, connection error.",
                                       "Giving up!, won't try to reconnect."}));
    }

    // The server goes away and comes back on the same port: the client reconnects by itself and
    // the greeting finds the chat kept, once.
    void reconnectsAfterTheServerRestarts() {
        // The new server knows the client's token from its start: a client that knocks before
        // a token could be issued is not refused.
        const QString token = QStringLiteral("ann-across-restarts");
        // The token is a start argument, so it holds again when the same object is started a
        // second time.
        DevServer server({"--token", "ann=" + token});
        QVERIFY(server.start());
        InitOptions options;
        _ctx = std::make_unique<TestContext>(configAt(_server.url()));
        options.url = server.url().toString();
        options.authToken = token;
        options.random = shortBackoff;
        _ctx->state.session.init(options);
        _ctx->state.session.events(*_ctx);
        QTRY_VERIFY_WITH_TIMEOUT(pool().online(), 10000);
        // Set before the break to show that the ignore list survives it.
        pool().ignoreUser("u-eve");

        // The restart must use the same port, because the client goes back to the address it was
        // given.
        const quint16 port = server.port();
        server.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!pool().online(), 10000);
        QCOMPARE(_ctx->state.status.notice(), "Disconnected, reload to reconnect..");
        // A lost connection keeps the rooms for the return, whereas disconnect() clears them.
        QCOMPARE(pool().roomCount(), 1);

        QVERIFY(server.start(port));
        QTRY_VERIFY_WITH_TIMEOUT(pool().online(), 15000);
        // The new greeting names main again and must find the existing tab rather than add a
        // second one.
        QCOMPARE(pool().tabs().size(), 1);
        // The welcome, and the gap's two notices.
        QCOMPARE(pool().entries("main").size(), 3u);
        QVERIFY(std::holds_alternative<ServerNotice>(newest(pool(), "main")));
        QVERIFY(pool().isUserIgnored("u-eve"));
        QVERIFY(roundTrip("back again"));
        QCOMPARE(pool().entries("main").size(), 4u); // one handler per event, not two
    }

    // A server that stops answering pings is found out by the client's own timer; the client
    // drops the connection and comes back on a new one.
    void deadServerIsDetectedAndLeft() {
        // With 300 ms for both the interval and the timeout, silence can be noticed after about
        // 600 ms, well within the five seconds allowed below.
        DevServer fast({"--ping-interval", "300", "--ping-timeout", "300"});
        QVERIFY(fast.start());
        _ctx = std::make_unique<TestContext>(configAt(_server.url()));
        InitOptions options;
        options.url = fast.url().toString();
        options.authToken = fast.issueToken("ann");
        options.random = shortBackoff;
        _ctx->state.session.init(options);
        _ctx->state.session.events(*_ctx);
        QTRY_VERIFY_WITH_TIMEOUT(pool().online(), 10000);

        // The server stays reachable and the connection open; only the pings stop, so the client
        // has nothing but its timer to go by.
        QVERIFY(fast.control({{"cmd", "mute-pings"}, {"to", "ann"}}).value("ok").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!pool().online(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(pool().online(), 10000);
        QCOMPARE(pool().tabs().size(), 1);
        // Ends the session while this test's server is still running, since that server is gone
        // before cleanup() starts. cleanup() then disconnects once more, so a repeated call has to
        // be harmless.
        _ctx->state.session.disconnect();
    }

    void oversizedFrameDropsTheConnectionWhichComesBack() {
        QVERIFY(open());
        // Asks for one frame of 9,437,184 bytes, built at the server by repetition so that the
        // command itself stays small.
        QVERIFY(_server
                    .control(
                        {{"cmd", "raw"}, {"to", "ann"}, {"data", "x"}, {"repeat", 9 * 1024 * 1024}})
                    .value("ok")
                    .toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!pool().online(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(pool().online(), 10000);
        // Being online again is not enough; the new connection must also carry a message both
        // ways.
        QVERIFY(roundTrip("after the flood"));
    }

    void disconnectClearsAllButTheIgnoreList() {
        QVERIFY(open());
        pool().ignoreUser("u-eve");
        QVERIFY(emitToAnn("onPrivateRoom", QJsonObject{{"channel", "bob"}, {"chanid", "pv1"}}));
        QTRY_VERIFY(pool().hasRoom("pv1"));
        _ctx->state.session.disconnect();
        // These checks do not wait: disconnect() has to clear the state before it returns, not
        // when the server answers.
        QVERIFY(!pool().online());
        QCOMPARE(pool().roomCount(), 0);
        QVERIFY(pool().tabs().isEmpty());
        QVERIFY(pool().users().isEmpty());
        QVERIFY(pool().isUserIgnored("u-eve"));
        QCOMPARE(_ctx->state.status.notice(), "Disconnected, reload to reconnect..");
        QVERIFY(!_ctx->state.session.hasSocket());
        QVERIFY(_server.waitConnected("ann", false));
    }

    void serverDisconnectEndsTheSession() {
        QVERIFY(open());
        QVERIFY(_server.control({{"cmd", "disconnect"}, {"to", "ann"}}).value("ok").toBool());
        // The client shows the same notice as for a lost connection but treats this end as final,
        // where a server that goes away is tried again.
        QTRY_VERIFY(!pool().online());
        QCOMPARE(_ctx->state.status.notice(), "Disconnected, reload to reconnect..");
        // No attempt follows a disconnect by the server.
        QVERIFY(!_server.waitConnected("ann", true));
    }

    // Every handler stops at the key that is wrong, keeps what it did before it, and the
    // connection goes on with the next event.
    void malformedPayloads_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QJsonValue>("payload");
        // The four numbers are how far each count may rise because of the bad event. The test
        // compares them with counts taken just before it.
        QTest::addColumn<int>("usersAdded");
        QTest::addColumn<int>("entriesAdded");
        QTest::addColumn<int>("unreadRaised");
        QTest::addColumn<int>("tabsAdded");

        QJsonObject vipText = userRecord("u-x", "x");
        vipText["is_vip"] = "true";
        // Whole as a user record and lacking only the flag, so it serves both as a join that fails
        // late and as an object where an array is expected.
        QJsonObject noFlag = userRecord("u-y", "y");
        QJsonObject withoutUid = chatMessage("pv1", "hi");
        withoutUid["user"] = QJsonObject{{"nickname", "bob"}};
        QJsonObject withoutTime = chatMessage("pv1", "hi");
        withoutTime.remove("time");
        QJsonObject msgNumber = chatMessage("main", "hi");
        msgNumber["msg"] = 5;

        QTest::newRow("user_joined, is_vip text")
            << "user_joined" << QJsonValue(vipText) << 0 << 0 << 0 << 0;
        // The user is added before the flag is read, so the list grows by one while the notice is
        // missing.
        QTest::newRow("user_joined, no flag")
            << "user_joined" << QJsonValue(noFlag) << 1 << 0 << 0 << 0;
        QTest::newRow("user_joined, array")
            << "user_joined" << QJsonValue(QJsonArray{noFlag}) << 0 << 0 << 0 << 0;
        // The list is replaced whole or not at all.
        QTest::newRow("connected_users, second bad")
            << "connected_users"
            << QJsonValue(QJsonArray{userRecord("u-1", "one"), vipText, userRecord("u-3", "three")})
            << 0 << 0 << 0 << 0;
        QTest::newRow("connected_users, object")
            << "connected_users" << QJsonValue(noFlag) << 0 << 0 << 0 << 0;
        QTest::newRow("user_left, uid number")
            << "user_left" << QJsonValue(QJsonObject{{"uid", 3}}) << 0 << 0 << 0 << 0;
        QTest::newRow("user_left, null")
            << "user_left" << QJsonValue(QJsonValue::Null) << 0 << 0 << 0 << 0;
        // The unread count rises before the sender is read, so it goes up by one although no entry
        // follows. pv1 is used because the room in focus raises no count.
        QTest::newRow("clientsMsgs, no uid, other room")
            << "clientsMsgs" << QJsonValue(withoutUid) << 0 << 0 << 1 << 0;
        QTest::newRow("clientsMsgs, no time, other room")
            << "clientsMsgs" << QJsonValue(withoutTime) << 0 << 0 << 1 << 0;
        // Sent to the room in focus, so neither an entry nor an unread message results.
        QTest::newRow("clientsMsgs, msg number")
            << "clientsMsgs" << QJsonValue(msgNumber) << 0 << 0 << 0 << 0;
        QTest::newRow("clientsMsgs, chanid null")
            << "clientsMsgs" << QJsonValue(QJsonObject{{"chanid", QJsonValue::Null}}) << 0 << 0 << 0
            << 0;
        QTest::newRow("clientsMsgs, text") << "clientsMsgs" << QJsonValue("hi") << 0 << 0 << 0 << 0;
        QTest::newRow("onPrivateRoom, chanid number")
            << "onPrivateRoom" << QJsonValue(QJsonObject{{"channel", "x"}, {"chanid", 1}}) << 0 << 0
            << 0 << 0;
        QTest::newRow("istyping, no name")
            << "istyping" << QJsonValue(QJsonObject{{"chanid", "main"}}) << 0 << 0 << 0 << 0;
        QTest::newRow("isnottyping, array")
            << "isnottyping" << QJsonValue(QJsonArray{}) << 0 << 0 << 0 << 0;
        // Nothing may be taken from a greeting without its public part; the nickname checked at
        // the end of the test must still be ann.
        QTest::newRow("private, public missing")
            << "private" << QJsonValue(QJsonObject{}) << 0 << 0 << 0 << 0;
        QTest::newRow("error, number") << "error" << QJsonValue(42) << 0 << 0 << 0 << 0;
        QTest::newRow("incomingprivatedata, no public")
            << "incomingprivatedata" << QJsonValue(QJsonObject{}) << 0 << 0 << 0 << 0;
    }
    void malformedPayloads() {
        QFETCH(QString, event);
        QFETCH(QJsonValue, payload);
        QFETCH(int, usersAdded);
        QFETCH(int, entriesAdded);
        QFETCH(int, unreadRaised);
        QFETCH(int, tabsAdded);
        QVERIFY(open());
        QVERIFY(emitToAnn("onPrivateRoom", QJsonObject{{"channel", "bob"}, {"chanid", "pv1"}}));
        QTRY_COMPARE(pool().tabs().size(), 2);
        // The list of users must have arrived before the counts are taken, or its arrival would
        // look like an effect of the bad event.
        QTRY_VERIFY(!pool().users().isEmpty());
        const qsizetype users = pool().users().size();
        const size_t entries = pool().entries("main").size() + pool().entries("pv1").size();
        const QString notice = _ctx->state.status.notice();

        QVERIFY(emitToAnn(event, payload));
        // Proves two things: the bad event has been handled by now, and the connection still
        // delivers the events after it.
        QVERIFY(roundTrip("still here"));

        QCOMPARE(pool().users().size(), users + usersAdded);
        // The added 1 is the message from roundTrip(). With just the two welcomes before, a
        // dropped event leaves 3 entries in all.
        QCOMPARE(pool().entries("main").size() + pool().entries("pv1").size(),
                 entries + entriesAdded + 1);
        // Tab 1 is pv1, opened after main. The message from roundTrip() goes to main and does not
        // touch this count.
        QCOMPARE(pool().tabs().at(1).unreadCount(), unreadRaised);
        QCOMPARE(pool().tabs().size(), 2 + tabsAdded);
        QCOMPARE(_ctx->state.status.notice(), notice);
        QVERIFY(!_ctx->state.typingState.isTyping());
        QVERIFY(_ctx->openedUserActions.isEmpty());
        QCOMPARE(user().nickname(), "ann");
    }

    void malformedFramesAreDropped() {
        QVERIFY(open());
        // 42 starts a Socket.IO event, whose JSON must be an array beginning with the event's
        // name: "42[oops" is not valid JSON, "42{}" is no array and "42[1,2]" begins with a
        // number. Others stop right after their leading digits.
        for (const char *frame :
             {"42[oops", "42{}", "4", "7", "42[1,2]", "44", "0{", "451-[\"x\"]"})
            QVERIFY(_server.control({{"cmd", "raw"}, {"to", "ann"}, {"data", frame}})
                        .value("ok")
                        .toBool());
        // The frames go out in a row, so one message after the last covers them all.
        QVERIFY(roundTrip("after garbage"));
        QVERIFY(pool().online());
    }
};

// Runs with a core application and no display, which still provides the event loop that the
// sockets and the waiting macros depend on.
QTEST_GUILESS_MAIN(TestChatSession)
#include "tst_chatsession.moc"
