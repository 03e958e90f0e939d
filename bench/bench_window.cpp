// The whole program under a flood of chat messages: the main window, signed in and shown (on the
// offscreen platform unless a display is given), side by side with Node's socket.io-client taking
// the same flood from the same server in the same run. The flood comes from many senders with two
// avatars, and half of it carries markup. Measured twice: with the flooded room on view, and with
// another room on view. The latency of a message to the screen is measured against a bare Qt
// Widgets program that also paints each message (painting_reference). The room on view is
// flooded once more with "Keep a log of my rooms" on, each such round beside one with it off.
// Then, with eleven full rooms, the connection drops again and again: the time from each greeting
// to the kept chat on screen beside that of the new chat at sign-in, and the memory. Last, the
// full lobby scrolled a page a frame, and the wake-ups of the program left idle.
#include "bench/ProcessStatus.h"
#include "core/AppConfig.h"
#include "platform/ChatLogWriter.h"
#include "platform/FreedMemory.h"
#include "platform/SettingsStore.h"
#include "session/SharedState.h"
#include "support/DevServer.h"
#include "support/SignedInWindow.h"
#include "ui/chat/InputBar.h"
#include "ui/content/ContentPane.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/Palette.h"
#include "ui/window/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <vector>

using namespace chatdesk;

namespace {

int messages = 100'000;
constexpr int rounds = 3;
const QString otherRoom = QStringLiteral("pv-bench");
// After the floods, for the peak of memory: this many more rooms of this many messages each.
constexpr int moreRooms = 10;
constexpr int perRoom = 5000;
// Then the connection drops this many times, each time coming back to the kept chat, after as
// many more as settle what the first drops allocate (caches, the allocator's arenas), which run
// stays flat from about the fiftieth on.
constexpr int drops = 100;
constexpr int settlingDrops = 50;

QString moreRoom(int index) {
    return QStringLiteral("pv-more%1").arg(index);
}

void openPrivateRoom(DevServer &server, const QString &to, const QString &chanid) {
    server.control({{"cmd", "emit"},
                    {"to", to},
                    {"event", "onPrivateRoom"},
                    {"payload", QJsonObject{{"channel", chanid}, {"chanid", chanid}}}});
}

bool floodMoreRooms(DevServer &server, const QString &to) {
    for (int i = 0; i < moreRooms; ++i) {
        const QJsonObject answer = server.control({{"cmd", "flood"},
                                                   {"to", to},
                                                   {"count", perRoom},
                                                   {"chanid", moreRoom(i)},
                                                   {"msg", "message number {i} in another room"}});
        if (!answer.value("ok").toBool())
            return false;
    }
    return true;
}

// A room's speakers: this many, with two avatars between them and a text colour each.
constexpr int speakers = 20;

QJsonArray senders(const DevServer &server) {
    const QStringList colors{QString(), QStringLiteral("red"), QStringLiteral("blue"),
                             QStringLiteral("green")};
    QJsonArray all;
    for (int i = 0; i < speakers; ++i)
        all.append(QJsonObject{{"uid", QStringLiteral("speaker-%1").arg(i)},
                               {"nickname", QStringLiteral("speaker%1").arg(i)},
                               {"avatar", server.url().toString() +
                                              (i % 2 ? QStringLiteral("/media/avatars/marta.png")
                                                     : QStringLiteral("/media/avatars/guest.png"))},
                               {"font_color", colors.at(i % colors.size())}});
    return all;
}

// The same flood for every receiver: the speakers take turns, and plain text and text with a
// link in markup alternate.
bool flood(DevServer &server, const QString &to, const QString &chanid) {
    return server
        .control({{"cmd", "flood"},
                  {"to", to},
                  {"count", messages},
                  {"chanid", chanid},
                  {"from", senders(server)},
                  {"msg", QJsonArray{"message number {i} with some ordinary text in it",
                                     "message number {i} with [hp]https://example.org/{i}[/hp] "
                                     "in it"}}})
        .value("ok")
        .toBool();
}

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The clock of the server's {now}, Node's process.hrtime.
qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A stream of this many messages, one per millisecond, each stamped by the server as it leaves.
constexpr int streamed = 2000;

bool stream(DevServer &server, const QString &to) {
    return server
        .control({{"cmd", "flood"},
                  {"to", to},
                  {"count", streamed},
                  {"intervalMs", 1},
                  {"msg", "streamed message {i} at {now}"}})
        .value("ok")
        .toBool();
}

// From a greeting (the user's record filled) to the end of the first frame in which the message
// pane painted, online: the chat on screen, new or kept across a drop.
class GreetingToScreen {
public:
    explicit GreetingToScreen(const MessagePool &pool) : _pool(pool) {}

    void greetingCame() {
        _greeted = monotonicNs();
        _waiting = true;
        _painted = false;
        lastMs = -1;
    }
    void panePainted() {
        if (_waiting && _pool.online())
            _painted = true;
    }
    void frameDone() {
        if (_waiting && _painted) {
            lastMs = double(monotonicNs() - _greeted) / 1e6;
            _waiting = false;
        }
    }

    double lastMs = -1;

private:
    const MessagePool &_pool;
    qint64 _greeted = 0;
    bool _waiting = false;
    bool _painted = false;
};

// Key presses for the typing latency: this many, this far apart, in blocks without and with the
// stream by turns, so that a change in the load of the machine weighs on both alike.
constexpr int keyPresses = 200;
constexpr int keyGapMs = 15;
constexpr int keyBlocks = 5;

// Presses and releases the key of "a" through the X server's XTEST extension, as a keyboard
// would, into the given window.
class KeyPresser {
public:
    ~KeyPresser() {
        if (_x)
            xcb_disconnect(_x);
    }

    bool open(WId window) {
        _x = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(_x))
            return false;
        const xcb_setup_t *setup = xcb_get_setup(_x);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
            _x, xcb_get_keyboard_mapping(_x, setup->min_keycode, uint8_t(count)), nullptr);
        if (!mapping)
            return false;
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping);
        constexpr xcb_keysym_t letterA = 0x61;
        for (int i = 0; i < count * mapping->keysyms_per_keycode && _key == 0; ++i)
            if (symbols[i] == letterA)
                _key = xcb_keycode_t(setup->min_keycode + i / mapping->keysyms_per_keycode);
        std::free(mapping);
        xcb_set_input_focus(_x, XCB_INPUT_FOCUS_POINTER_ROOT, xcb_window_t(window),
                            XCB_CURRENT_TIME);
        xcb_flush(_x);
        return _key != 0;
    }

    void press() {
        xcb_test_fake_input(_x, XCB_KEY_PRESS, _key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(_x, XCB_KEY_RELEASE, _key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(_x);
    }

private:
    xcb_connection_t *_x = nullptr;
    xcb_keycode_t _key = 0;
};

// Tells when a frame of the window is done: its pixels are then with the screen.
class FrameWatch : public QApplication {
public:
    using QApplication::QApplication;
    std::function<void()> frameDone;
    GreetingToScreen *greeting = nullptr;
    std::function<void()> frameBegins;

    bool notify(QObject *receiver, QEvent *event) override {
        const bool frame = event->type() == QEvent::UpdateRequest;
        if (frame && frameBegins)
            frameBegins();
        // The pane paints on its viewport.
        if (greeting && event->type() == QEvent::Paint && receiver->parent() &&
            qobject_cast<ContentPane *>(receiver->parent()))
            greeting->panePainted();
        const bool result = QApplication::notify(receiver, event);
        if (frame && frameDone)
            frameDone();
        if (frame && greeting)
            greeting->frameDone();
        return result;
    }
};

// Notes when a widget paints, and when it is given a key.
class PaintWatch : public QObject {
public:
    std::function<void()> painting;
    std::function<void()> keyed;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint && painting)
            painting();
        if (event->type() == QEvent::KeyPress && keyed)
            keyed();
        return false;
    }
};

// Where a key's time goes, in the mean of each stretch (means add up, medians do not): from the
// press to the event in the input, to the start of the frame, to the input's paint in it, and
// to the end of the frame.
struct KeyStretches {
    double toEvent = 0, toFrame = 0, toPaint = 0, toEnd = 0;
    int count = 0;

    void add(qint64 pressed, qint64 event, qint64 frame, qint64 paint, qint64 end) {
        toEvent += double(event - pressed) / 1e6;
        toFrame += double(frame - event) / 1e6;
        toPaint += double(paint - frame) / 1e6;
        toEnd += double(end - paint) / 1e6;
        ++count;
    }
    void print(const char *what) const {
        std::printf("  where a key's time goes %s, means: press to the event %.3f ms, to the "
                    "frame %.3f ms, to the input's paint %.3f ms, to the frame's end %.3f ms\n",
                    what, toEvent / count, toFrame / count, toPaint / count, toEnd / count);
    }
};

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * share))];
}

// The times the process's threads have slept and woken again, all of them together, those that
// ended too.
long wakeUps() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

int fail(const char *what) {
    std::fprintf(stderr, "%s\n", what);
    return 1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The logs, and any setting changed, go to folders of the run's own.
    QTemporaryDir dataHome, configHome;
    if (!dataHome.isValid() || !configHome.isValid())
        return fail("no temporary folders");
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    // As the program's own main() sets them up: its allocator, palette and fonts.
    limitAllocatorPools();
    FrameWatch app(argc, argv);
    Palette::applyTo(app);
    QApplication::setFont(EmojiText::withColorEmoji(QApplication::font()));
    // A smaller count suits a run under a profiler.
    if (argc > 1)
        messages = std::max(2, QString::fromLocal8Bit(argv[1]).toInt());
    DevServer server;
    if (!server.start())
        return fail("the local chat site did not start");
    MainWindow window(AppConfig(server.url().toString(), server.url().toString()));
    SharedState &shared = window.shared();
    GreetingToScreen greeting(shared.pool);
    app.greeting = &greeting;
    QObject::connect(&shared.user, &SignedInUser::changed, [&] { greeting.greetingCame(); });
    if (const char *failure = showSignedIn(window, server, QStringLiteral("native")))
        return fail(failure);
    if (!QTest::qWaitFor([&] { return greeting.lastMs >= 0; }, 10000))
        return fail("the new chat did not come on screen");
    const double newChatMs = greeting.lastMs;
    // A second room, a private one, which takes the flood while the lobby is on view.
    openPrivateRoom(server, QStringLiteral("native"), otherRoom);
    if (!QTest::qWaitFor([&] { return shared.pool.hasRoom(otherRoom); }, 10000))
        return fail("the private room did not open");
    QTest::qWait(200);

    // Latency: the server's stamps of the messages in the pool and not drawn yet, of those in the
    // frame being drawn, and the time from each stamp to the end of its frame.
    // Beside each stamp, when the message reached the pool and when its frame began to paint:
    // where the time goes.
    struct Stamp {
        qint64 sent = 0, pooled = 0, painting = 0;
    };
    std::vector<Stamp> waitingStamps, drawingStamps;
    std::vector<double> nativeLatencies, toPool, toPaint, toScreen;
    PaintWatch paintWatch;
    paintWatch.painting = [&] {
        const qint64 now = monotonicNs();
        for (Stamp &stamp : waitingStamps)
            stamp.painting = now;
        drawingStamps.insert(drawingStamps.end(), waitingStamps.begin(), waitingStamps.end());
        waitingStamps.clear();
    };
    window.findChild<ContentPane *>()->viewport()->installEventFilter(&paintWatch);
    app.frameDone = [&] {
        if (drawingStamps.empty())
            return;
        const qint64 now = monotonicNs();
        for (const Stamp &stamp : drawingStamps) {
            nativeLatencies.push_back(double(now - stamp.sent) / 1e6);
            toPool.push_back(double(stamp.pooled - stamp.sent) / 1e6);
            toPaint.push_back(double(stamp.painting - stamp.pooled) / 1e6);
            toScreen.push_back(double(now - stamp.painting) / 1e6);
        }
        drawingStamps.clear();
    };

    int arrived = 0;
    int expected = messages;
    QString floodedRoom;
    double cpuStart = 0;
    QEventLoop untilAllArrived;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] { untilAllArrived.exit(1); });
    QObject::connect(&shared.pool, &MessagePool::entryAdded, [&](const QString &roomId) {
        if ((!floodedRoom.isEmpty() && roomId != floodedRoom) ||
            !std::holds_alternative<TextMessage>(shared.pool.entries(roomId).front()))
            return;
        const QString &text = std::get<TextMessage>(shared.pool.entries(roomId).front()).text();
        if (const qsizetype at = text.lastIndexOf(QLatin1String(" at ")); at > 0)
            waitingStamps.push_back({text.mid(at + 4).toLongLong(), monotonicNs(), 0});
        if (arrived++ == 0)
            cpuStart = cpuSeconds();
        if (arrived == expected)
            untilAllArrived.quit();
    });
    // CPU time from the first message to the last one drawn, and with `logs`, to the last line
    // in its file.
    const auto nativeIntake = [&](const QString &chanid, double &cpu, bool logs) {
        window.settings().setValue(QLatin1String(ChatLogWriter::keepKey), logs);
        arrived = 0;
        expected = messages;
        floodedRoom = chanid;
        giveUp.start(300000);
        if (!flood(server, QStringLiteral("native"), chanid))
            return false;
        const bool complete = arrived == messages || untilAllArrived.exec() == 0;
        giveUp.stop();
        if (!complete)
            return false;
        // The frame that shows the last message.
        QTest::qWait(100);
        if (logs)
            window.logWriter().flush();
        cpu = cpuSeconds() - cpuStart;
        window.settings().setValue(QLatin1String(ChatLogWriter::keepKey), false);
        return true;
    };

    double referencePeak = 0;
    std::vector<double> referenceLatencies;
    // With `andMoreRooms`, the flood is followed by the more rooms' messages.
    const auto referenceIntake = [&](const QString &chanid, double &cpu, bool andMoreRooms) {
        QProcess reference;
        const QString nickname = QStringLiteral("reference");
        reference.start(QStringLiteral("node"),
                        {QStringLiteral(CHATDESK_SOURCE_DIR "/bench/reference-client.js"),
                         server.url().toString(), server.issueToken(nickname),
                         QString::number(messages + (andMoreRooms ? moreRooms * perRoom : 0))});
        if (!reference.waitForStarted() || !reference.waitForReadyRead(10000) ||
            reference.readLine().trimmed() != "ready")
            return false;
        if (!flood(server, nickname, chanid) ||
            (andMoreRooms && !floodMoreRooms(server, nickname)) ||
            !reference.waitForFinished(300000))
            return false;
        const QJsonObject result =
            QJsonDocument::fromJson(reference.readAllStandardOutput()).object();
        cpu = result.value("cpuSeconds").toDouble();
        referencePeak = std::max(referencePeak, result.value("maxRssKiB").toDouble());
        for (const QJsonValue latency : result.value("latenciesMs").toArray())
            referenceLatencies.push_back(latency.toDouble());
        return cpu > 0;
    };

    struct Figure {
        const char *what;
        QString chanid;
        std::vector<double> native, reference;
    };
    // The lobby is on view all along: flooding it puts the room on view, flooding the private
    // room keeps it off view.
    std::vector<Figure> figures{{"room on view", QStringLiteral("main"), {}, {}},
                                {"another room on view", otherRoom, {}, {}}};
    // The logs on and off as a pair of their own each round, in turns first, so that neither
    // always follows the same flood.
    std::vector<double> withLogs, withoutLogs;
    for (int r = 0; r < rounds; ++r) {
        for (Figure &figure : figures) {
            double native = 0, reference = 0;
            if (!nativeIntake(figure.chanid, native, false))
                return fail("chatdesk did not get every message");
            if (!referenceIntake(figure.chanid, reference, false))
                return fail("the reference client did not get every message");
            figure.native.push_back(native);
            figure.reference.push_back(reference);
        }
        for (const bool logs : {r % 2 == 0, r % 2 != 0}) {
            double cpu = 0;
            if (!nativeIntake(QStringLiteral("main"), cpu, logs))
                return fail("chatdesk did not get every message in the pair for the logs");
            (logs ? withLogs : withoutLogs).push_back(cpu);
        }
    }
    // Every message of the rounds with the logs on is a line in the room's log.
    qsizetype loggedLines = 0;
    const QDir logFolder(ChatLogWriter::roomFolder(ChatLogWriter::standardFolder(),
                                                   ChatLogWriter::siteName(server.url().toString()),
                                                   QStringLiteral("main")));
    for (const QString &day : logFolder.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        // Read a piece at a time: the whole log at once would weigh in the peak of memory.
        QFile log(logFolder.filePath(day));
        if (!log.open(QIODevice::ReadOnly))
            continue;
        while (!log.atEnd())
            loggedLines += log.read(64 * 1024).count('\n');
    }
    if (loggedLines < qsizetype(rounds) * messages)
        return fail("the logs were not written");
    // Latency, the room on view.
    arrived = 0;
    expected = streamed;
    floodedRoom = QStringLiteral("main");
    giveUp.start(60000);
    if (!stream(server, QStringLiteral("native")) ||
        (arrived != expected && untilAllArrived.exec() != 0))
        return fail("chatdesk did not get every streamed message");
    giveUp.stop();
    QTest::qWait(100);
    // The same stream into another receiver, which prints what it measured as JSON.
    const auto streamInto = [&](const QString &program, const QStringList &arguments,
                                std::vector<double> &latencies) {
        QProcess reference;
        reference.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString nickname = QStringLiteral("reference");
        reference.start(program, arguments + QStringList{server.url().toString(),
                                                         server.issueToken(nickname),
                                                         QString::number(streamed)});
        if (!reference.waitForStarted() || !reference.waitForReadyRead(10000) ||
            reference.readLine().trimmed() != "ready" || !stream(server, nickname) ||
            !reference.waitForFinished(60000))
            return false;
        const QJsonObject result =
            QJsonDocument::fromJson(reference.readAllStandardOutput()).object();
        for (const QJsonValue latency : result.value("latenciesMs").toArray())
            latencies.push_back(latency.toDouble());
        return latencies.size() >= size_t(streamed / 2);
    };
    std::vector<double> paintingLatencies;
    if (!streamInto(QStringLiteral(PAINTING_REFERENCE_BINARY), {}, paintingLatencies))
        return fail("the painting reference did not show every streamed message");
    if (!streamInto(QStringLiteral("node"),
                    {QStringLiteral(CHATDESK_SOURCE_DIR "/bench/reference-client.js")},
                    referenceLatencies))
        return fail("the reference client did not get every streamed message");
    if (nativeLatencies.size() < streamed / 2)
        return fail("the latencies were not all taken");

    // A key to its glyph: real key presses through the X server, timed from the press to the end
    // of the frame that shows the input's new text, without a stream and during one of 1,000
    // messages a second into the room on view.
    std::vector<double> quietKeys, streamKeys;
    KeyStretches quietStretches, streamStretches;
    if (!qEnvironmentVariableIsSet("DISPLAY") || QGuiApplication::platformName() != "xcb") {
        std::printf("no X display: the key latency is not measured\n");
    } else {
        KeyPresser presser;
        QLineEdit *field = window.findChild<InputBar *>()->field();
        if (!presser.open(window.winId()))
            return fail("the X server did not take a key press (XTEST)");
        window.activateWindow();
        field->setFocus();
        if (!QTest::qWaitForWindowActive(&window) ||
            !QTest::qWaitFor([&] { return field->hasFocus(); }, 5000))
            return fail("the input did not get the keyboard");
        qint64 pressed = 0, keyEvent = 0, frameBegan = 0, fieldPainted = 0;
        bool edited = false, painted = false;
        std::vector<double> *keyLatencies = nullptr;
        KeyStretches *stretches = nullptr;
        QEventLoop untilShown;
        QTimer keyGiveUp;
        keyGiveUp.setSingleShot(true);
        QObject::connect(&keyGiveUp, &QTimer::timeout, &untilShown, &QEventLoop::quit);
        QObject::connect(field, &QLineEdit::textEdited, [&] { edited = true; });
        PaintWatch fieldPaint;
        fieldPaint.painting = [&] {
            if (edited && !painted)
                fieldPainted = monotonicNs();
            painted = painted || edited;
        };
        fieldPaint.keyed = [&] { keyEvent = monotonicNs(); };
        field->installEventFilter(&fieldPaint);
        app.frameBegins = [&] {
            if (edited && !painted)
                frameBegan = monotonicNs();
        };
        app.frameDone = [&] {
            if (!painted || !keyLatencies)
                return;
            const qint64 now = monotonicNs();
            keyLatencies->push_back(double(now - pressed) / 1e6);
            stretches->add(pressed, keyEvent, frameBegan, fieldPainted, now);
            painted = edited = false;
            untilShown.quit();
        };
        const auto typeKeys = [&](std::vector<double> &latencies, KeyStretches &where) {
            keyLatencies = &latencies;
            stretches = &where;
            for (int i = 0; i < keyPresses / keyBlocks; ++i) {
                if (field->text().size() > 60)
                    field->clear();
                edited = painted = false;
                pressed = monotonicNs();
                const size_t before = latencies.size();
                presser.press();
                keyGiveUp.start(5000);
                untilShown.exec();
                keyGiveUp.stop();
                if (latencies.size() == before)
                    return false;
                // A typist's pace, so that each key meets the stream anew.
                QTest::qWait(keyGapMs);
            }
            keyLatencies = nullptr;
            return true;
        };
        for (int block = 0; block < keyBlocks; ++block) {
            if (!typeKeys(quietKeys, quietStretches))
                return fail("a key press never reached the screen");
            // Longer than the block's typing takes.
            QNetworkReply *background =
                server.startControl({{"cmd", "flood"},
                                     {"to", "native"},
                                     {"count", keyPresses / keyBlocks * keyGapMs * 2},
                                     {"intervalMs", 1},
                                     {"from", senders(server)},
                                     {"msg", "message number {i}"}});
            QTest::qWait(200);
            const bool typed = typeKeys(streamKeys, streamStretches);
            QSignalSpy streamDone(background, &QNetworkReply::finished);
            if (!background->isFinished() && !streamDone.wait(60000))
                return fail("the background stream did not end");
            background->deleteLater();
            if (!typed)
                return fail("a key press never reached the screen during the stream");
            // The last messages of the stream on screen before the quiet block.
            QTest::qWait(100);
        }
        field->clear();
        app.frameDone = nullptr;
        app.frameBegins = nullptr;
    }

    // Memory: the lobby holds its newest messages since the floods; ten more rooms fill up.
    for (int i = 0; i < moreRooms; ++i)
        openPrivateRoom(server, QStringLiteral("native"), moreRoom(i));
    if (!QTest::qWaitFor([&] { return shared.pool.hasRoom(moreRoom(moreRooms - 1)); }, 10000))
        return fail("the more rooms did not open");
    arrived = 0;
    expected = moreRooms * perRoom;
    floodedRoom.clear();
    giveUp.start(300000);
    if (!floodMoreRooms(server, QStringLiteral("native")) ||
        (arrived != expected && untilAllArrived.exec() != 0))
        return fail("chatdesk did not get every message of the more rooms");
    giveUp.stop();
    QTest::qWait(100);
    const long nativePeak = processStatusKiB("VmHWM");

    // Drops, with the lobby and the ten more rooms full: each greeting finds them kept. Memory
    // is read once the first drops have settled it, and after the drops measured.
    std::vector<double> keptChatMs;
    long settled = 0;
    for (int drop = 1; drop <= settlingDrops + drops; ++drop) {
        if (!server.control({{"cmd", "drop"}, {"to", "native"}}).value("ok").toBool() ||
            !QTest::qWaitFor([&] { return !shared.pool.online(); }, 10000))
            return fail("the connection did not drop");
        greeting.lastMs = -1;
        if (!QTest::qWaitFor([&] { return greeting.lastMs >= 0; }, 20000))
            return fail("the kept chat did not come back on screen");
        if (drop <= settlingDrops)
            settled = processStatusKiB("VmRSS");
        else
            keptChatMs.push_back(greeting.lastMs);
    }
    const long afterDrops = processStatusKiB("VmRSS");

    // Scrolling the full lobby from its newest entry to its oldest, a page a frame.
    auto *pane = window.findChild<ContentPane *>();
    int scrolledPages = 0;
    QEventLoop untilFrame;
    app.frameDone = [&] { untilFrame.quit(); };
    QTimer frameGiveUp;
    frameGiveUp.setSingleShot(true);
    QObject::connect(&frameGiveUp, &QTimer::timeout, [&] { untilFrame.exit(1); });
    QElapsedTimer scrolling;
    scrolling.start();
    for (int offset = pane->scrollOffset();; ++scrolledPages) {
        pane->setScrollOffset(offset + pane->viewport()->height());
        if (pane->scrollOffset() == offset)
            break;
        offset = pane->scrollOffset();
        frameGiveUp.start(5000);
        if (untilFrame.exec() != 0)
            return fail("a scrolled page never reached the screen");
        frameGiveUp.stop();
    }
    const double scrollingMs = double(scrolling.nsecsElapsed()) / 1e6;
    const size_t scrolledEntries = shared.pool.entries(QStringLiteral("main")).size();
    app.frameDone = nullptr;
    pane->setScrollOffset(0);

    // Idle, with another window active: what still wakes the program.
    QWidget otherWindow;
    otherWindow.resize(200, 100);
    otherWindow.show();
    otherWindow.activateWindow();
    if (!QTest::qWaitFor([&] { return !window.isActiveWindow(); }, 5000))
        return fail("the window stayed active");
    // Qt's threads that drew the scrolled pages end after 30 s without work: measured after.
    QEventLoop settling;
    QTimer::singleShot(35000, &settling, &QEventLoop::quit);
    settling.exec();
    constexpr int idleSeconds = 30;
    const long wakeUpsBefore = wakeUps();
    QEventLoop idle;
    QTimer::singleShot(idleSeconds * 1000, &idle, &QEventLoop::quit);
    idle.exec();
    // The one wake-up of this loop's own timer is not the program's.
    const double idleWakeUps = double(wakeUps() - wakeUpsBefore - 1) / idleSeconds;
    app.greeting = nullptr;
    shared.session.disconnect();
    double unused = 0;
    if (!referenceIntake(QStringLiteral("main"), unused, true))
        return fail("the reference client did not get every message of the more rooms");

    std::printf("messages: %d from %d senders (half plain, half markup), median of %d rounds\n",
                messages, speakers, rounds);
    for (const Figure &figure : figures) {
        const double native = median(figure.native), reference = median(figure.reference);
        std::printf("%s: CPU time per message: chatdesk window %.1f us, socket.io-client %.1f us\n",
                    figure.what, native / messages * 1e6, reference / messages * 1e6);
        std::printf("ratio chatdesk window/reference, messages per CPU second, %s: %.2f "
                    "(goal: at least 3.0)\n",
                    figure.what, reference / native);
    }
    std::printf("room on view: CPU time per message with the chat logs on %.1f us, off %.1f us\n",
                median(withLogs) / messages * 1e6, median(withoutLogs) / messages * 1e6);
    std::printf("ratio messages per CPU second, chat logs on/off: %.2f (goal: at least 0.9)\n",
                median(withoutLogs) / median(withLogs));
    for (const auto &[name, share] : {std::pair{"median", 0.5}, std::pair{"p90", 0.9}}) {
        const double native = percentile(nativeLatencies, share);
        const double painting = percentile(paintingLatencies, share);
        std::printf("server emit to the message on screen, stream 1 ms apart, %s: chatdesk window "
                    "%.2f ms, painting reference %.2f ms, socket.io-client (to the event, for "
                    "information) %.2f ms\n",
                    name, native, painting, percentile(referenceLatencies, share));
        std::printf("ratio chatdesk window/painting reference, latency %s: %.2f (goal: at most "
                    "1.2)\n",
                    name, native / painting);
        std::printf("  of which emit to the pool %.2f ms, to the paint %.2f ms, paint and flush "
                    "%.2f ms (each its own %s)\n",
                    percentile(toPool, share), percentile(toPaint, share),
                    percentile(toScreen, share), name);
    }
    if (!quietKeys.empty()) {
        const double quiet = percentile(quietKeys, 0.5), busy = percentile(streamKeys, 0.5);
        std::printf("a key to its glyph on screen, %d presses, median: during a stream of 1,000 "
                    "messages a second %.2f ms, without %.2f ms\n",
                    keyPresses, busy, quiet);
        std::printf("ratio with/without the stream, key to glyph median: %.2f (goal: at most "
                    "1.3)\n",
                    busy / quiet);
        std::printf("key to glyph p99 during the stream: %.2f ms (goal: within one frame, "
                    "16.7 ms)\n",
                    percentile(streamKeys, 0.99));
        streamStretches.print("during the stream");
        quietStretches.print("without");
    }
    std::printf("peak memory through the flood and %d rooms x %d: chatdesk window %.1f MiB, "
                "socket.io-client %.1f MiB\n",
                moreRooms, perRoom, nativePeak / 1024.0, referencePeak / 1024.0);
    std::printf("ratio chatdesk window/reference, peak memory: %.2f (goal: at most 0.6)\n",
                double(nativePeak) / referencePeak);
    std::printf("greeting to the chat on screen: kept across a drop, %d rooms x %d and the "
                "lobby, median of %d drops %.1f ms (p90 %.1f ms); new chat at sign-in %.1f ms\n",
                moreRooms, perRoom, drops, median(keptChatMs), percentile(keptChatMs, 0.9),
                newChatMs);
    std::printf("greeting to the kept chat on screen, median: %.1f ms (goal: within one frame, "
                "16.7 ms); for information, kept chat/new chat %.2f\n",
                median(keptChatMs), median(keptChatMs) / newChatMs);
    std::printf("scrolling the lobby's %zu entries from the newest to the oldest: %d pages, %.0f "
                "pages a second (goal: at least 60, a page each frame)\n",
                scrolledEntries, scrolledPages, scrolledPages / scrollingMs * 1000);
    std::printf("idle wake-ups with another window active, over %d s: %.2f a second (goal: at "
                "most 0.2, about the connection's pings)\n",
                idleSeconds, idleWakeUps);
    std::printf("memory with %d rooms x %d: after %d drops that settle it %.1f MiB, after %d "
                "drops more %.1f MiB\n",
                moreRooms, perRoom, settlingDrops, settled / 1024.0, drops, afterDrops / 1024.0);
    std::printf("growth over %d drops: %.1f MiB (goal: at most 2 MiB)\n", drops,
                double(afterDrops - settled) / 1024.0);
    return 0;
}
