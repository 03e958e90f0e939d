// A component benchmark: the chat session without its window (bench_window measures the whole
// program). How fast chat messages flow from the server into the message pool, side by side with
// Node's socket.io-client receiving the same stream from the same server in the same run, and with
// a bare QWebSocket that only counts the frames: the most any client built on QWebSocket could do,
// which reads every arrival on its own.
#include "bench/ProcessStatus.h"
#include "core/AppConfig.h"
#include "session/SessionContext.h"
#include "session/SharedState.h"
#include "support/DevServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace chatdesk;

namespace {

class BenchContext : public SessionContext {
public:
    explicit BenchContext(const AppConfig &config) : state(config) {}

    SharedState state;
    SharedState &shared() override { return state; }
    void openUserActions(const QJsonObject &) override {}
    void showNotice(const QString &) override {}
};

int messages = 100'000;
constexpr int rounds = 3;

QJsonObject flood(DevServer &server, const QString &to) {
    return server.control({{"cmd", "flood"},
                           {"to", to},
                           {"count", messages},
                           {"chanid", "main"},
                           {"msg", "message number {i} with some ordinary text in it"}});
}

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Intake {
    double ms = 0;
    double cpuSeconds = 0;
};

// The ceiling: a websocket on the same server that counts the message frames and does nothing
// else with them.
bool bareSocketIntake(DevServer &server, Intake &intake) {
    QUrl url = server.url();
    url.setScheme(QStringLiteral("ws"));
    url.setPath(QStringLiteral("/chatapp/"));
    url.setQuery(QStringLiteral("EIO=3&transport=websocket"));
    QNetworkRequest request(url);
    request.setRawHeader("channel", "ZEB");
    request.setRawHeader("Authorization", server.issueToken(QStringLiteral("bare")).toUtf8());
    QWebSocket socket;
    int received = 0;
    QElapsedTimer clock;
    double cpuStart = 0;
    QEventLoop greeted;
    QEventLoop untilAllArrived;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString &frame) {
        if (!frame.startsWith(QLatin1String(R"(42["clientsMsgs")"))) {
            if (frame.startsWith(QLatin1String(R"(42["private")")))
                greeted.quit();
            return;
        }
        if (received++ == 0) {
            clock.start();
            cpuStart = cpuSeconds();
        }
        if (received == messages) {
            intake.ms = double(clock.nsecsElapsed()) / 1e6;
            intake.cpuSeconds = cpuSeconds() - cpuStart;
            untilAllArrived.quit();
        }
    });
    QTimer::singleShot(10000, &greeted, [&] { greeted.exit(1); });
    socket.open(request);
    if (greeted.exec() != 0)
        return false;
    QTimer::singleShot(120000, &untilAllArrived, [&] { untilAllArrived.exit(1); });
    flood(server, QStringLiteral("bare"));
    const bool complete = received == messages || untilAllArrived.exec() == 0;
    socket.close();
    return complete;
}

// By CPU time; the wall-clock time goes with it.
Intake median(std::vector<Intake> intakes) {
    std::sort(intakes.begin(), intakes.end(),
              [](const Intake &a, const Intake &b) { return a.cpuSeconds < b.cpuSeconds; });
    return intakes[intakes.size() / 2];
}

int fail(const char *what) {
    std::fprintf(stderr, "%s\n", what);
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // A smaller count suits a run under a profiler.
    if (argc > 1)
        messages = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    DevServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the local chat site did not start\n");
        return 1;
    }

    // chatdesk: time from the first message in the pool to the last.
    BenchContext ctx(AppConfig(server.url().toString(), server.url().toString()));
    InitOptions options;
    options.url = server.url().toString();
    options.authToken = server.issueToken(QStringLiteral("native"));
    ctx.state.session.init(options);
    ctx.state.session.events(ctx);
    if (!QTest::qWaitFor([&] { return ctx.state.pool.online(); }, 10000))
        return fail("chatdesk was not greeted");
    // Measured from the first message in the pool to the last, in wall-clock and in CPU time.
    // The room keeps only its newest entries, so the arrivals are counted as they come.
    int arrived = 0;
    QElapsedTimer clock;
    double cpuStart = 0;
    QEventLoop untilAllArrived;
    // One deadline, started afresh each round: a round's deadline must not end a later round.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] { untilAllArrived.exit(1); });
    QObject::connect(&ctx.state.pool, &MessagePool::entryAdded, [&](const QString &roomId) {
        // The other receivers' comings and goings show in the room too: only messages count.
        if (roomId != QLatin1String("main") ||
            !std::holds_alternative<TextMessage>(ctx.state.pool.entries(roomId).front()))
            return;
        if (arrived++ == 0) {
            clock.start();
            cpuStart = cpuSeconds();
        }
        if (arrived == messages)
            untilAllArrived.quit();
    });
    const auto nativeIntake = [&](Intake &intake) {
        arrived = 0;
        clock.invalidate();
        giveUp.start(120000);
        // The flood command answers when the server has written the last frame; the messages
        // are then still on their way.
        flood(server, QStringLiteral("native"));
        const bool complete = arrived == messages || untilAllArrived.exec() == 0;
        giveUp.stop();
        if (!complete)
            return false;
        intake.ms = double(clock.nsecsElapsed()) / 1e6;
        intake.cpuSeconds = cpuSeconds() - cpuStart;
        return true;
    };

    // The reference client, fed by the same server.
    const auto referenceIntake = [&](Intake &intake, double &peakKiB) {
        QProcess reference;
        reference.start(QStringLiteral("node"),
                        {QStringLiteral(CHATDESK_SOURCE_DIR "/bench/reference-client.js"),
                         server.url().toString(), server.issueToken(QStringLiteral("reference")),
                         QString::number(messages)});
        if (!reference.waitForStarted() || !reference.waitForReadyRead(10000) ||
            reference.readLine().trimmed() != "ready")
            return false;
        const QJsonObject floodAnswer = flood(server, QStringLiteral("reference"));
        if (!floodAnswer.value("ok").toBool() || !reference.waitForFinished(120000))
            return false;
        const QJsonObject result =
            QJsonDocument::fromJson(reference.readAllStandardOutput()).object();
        intake.ms = result.value("ms").toDouble();
        intake.cpuSeconds = result.value("cpuSeconds").toDouble();
        peakKiB = std::max(peakKiB, result.value("maxRssKiB").toDouble());
        return intake.ms > 0;
    };

    // Rounds alternate between the three receivers so that machine noise falls on all alike;
    // each figure is the median of its rounds. Peak memory is chatdesk's after its first flood.
    std::vector<Intake> native(rounds), bare(rounds), reference(rounds);
    long nativeRss = 0;
    double referenceRss = 0;
    for (int r = 0; r < rounds; ++r) {
        if (!nativeIntake(native[r]))
            return fail("chatdesk did not get every message");
        // The high-water mark: getrusage would do here, but not for the reference client, whose
        // figure as a child starts from its parent's at the fork.
        if (r == 0)
            nativeRss = processStatusKiB("VmHWM");
        if (!bareSocketIntake(server, bare[r]))
            return fail("the bare socket did not get every message");
        if (!referenceIntake(reference[r], referenceRss))
            return fail("the reference client did not get every message");
    }
    ctx.state.session.disconnect();

    const Intake n = median(native), b = median(bare), ref = median(reference);
    const double nativeRate = messages / (n.ms / 1000);
    const double referenceRate = messages / (ref.ms / 1000);
    std::printf("component benchmark, the session without its window\n");
    std::printf("messages: %d, median of %d rounds\n", messages, rounds);
    std::printf("CPU time per message: chatdesk %.1f us, socket.io-client %.1f us\n",
                n.cpuSeconds / messages * 1e6, ref.cpuSeconds / messages * 1e6);
    std::printf("chatdesk into the pool:     %9.0f messages/s, peak memory %6.1f MiB\n", nativeRate,
                nativeRss / 1024.0);
    std::printf("socket.io-client (Node):    %9.0f messages/s, peak memory %6.1f MiB\n",
                referenceRate, referenceRss / 1024.0);
    std::printf("bare QWebSocket, counting:  %9.0f messages/s, CPU time per message %.1f us\n",
                messages / (b.ms / 1000), b.cpuSeconds / messages * 1e6);
    std::printf("ratio chatdesk/reference, messages per second:     %.2f\n",
                nativeRate / referenceRate);
    std::printf("ratio chatdesk/reference, messages per CPU second: %.2f (goal: at least 2.0)\n",
                ref.cpuSeconds / n.cpuSeconds);
    std::printf("ratio chatdesk/bare socket, messages per CPU second: %.2f (goal: at least 0.5)\n",
                b.cpuSeconds / n.cpuSeconds);
    std::printf("ratio chatdesk/reference, peak memory: %.2f (goal: at most 1.0)\n",
                double(nativeRss) / referenceRss);
    return 0;
}
