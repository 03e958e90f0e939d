// A server that pings and never reads must cost the same memory whatever the count of its pings.
// Each count is taken by a fresh process of this program (so that one flood's leftovers do not
// count for another), which reads every ping of ping-flood-server.js and prints its memory once
// the flood's last frame has come.
#include "bench/ProcessStatus.h"
#include "net/WebSocketTransport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <malloc.h>

using namespace chatdesk;

namespace {

// The client's event loop is busy this much of every frame: see takeFlood.
constexpr int frameMs = 50;
constexpr int busyMsPerFrame = 40;

// The client's side: prints "RSS-KiB HEAP-IN-USE-KiB" after the flood (the heap counts what the
// allocator handed out, mapped blocks included), or nothing on failure.
int takeFlood(const QString &port, const QString &count) {
    WebSocketTransport transport;
    int exitCode = 1;
    QObject::connect(&transport, &WebSocketTransport::textReceived, [&](const QString &text) {
        if (text != QLatin1String("end"))
            return;
        const struct mallinfo2 heap = mallinfo2();
        std::printf("%ld %zu\n", processStatusKiB("VmRSS"), (heap.uordblks + heap.hblkhd) / 1024);
        exitCode = 0;
        QCoreApplication::quit();
    });
    QObject::connect(&transport, &WebSocketTransport::disconnected, &QCoreApplication::quit);
    QTimer::singleShot(120000, &QCoreApplication::quit);
    // A window's event loop under a flood is busy most of the time (painting, laying out, on a
    // slow machine): what comes meanwhile gathers in the network's buffers until the next read.
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, [] {
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < busyMsPerFrame) {
        }
    });
    frames.start(frameMs);
    transport.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/?pings=%2").arg(port, count)), {});
    QCoreApplication::exec();
    return exitCode;
}

struct Figure {
    double rssMiB = 0;
    double heapMiB = 0;
};

bool flood(const QString &port, int count, Figure &figure) {
    QProcess client;
    client.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--client"), port, QString::number(count)});
    if (!client.waitForFinished(180000) || client.exitCode() != 0)
        return false;
    const QList<QByteArray> fields = client.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2)
        return false;
    figure.rssMiB = fields.at(0).toDouble() / 1024;
    figure.heapMiB = fields.at(1).toDouble() / 1024;
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--client") == 0)
        return takeFlood(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QProcess server;
    server.start(QStringLiteral("node"),
                 {QStringLiteral(CHATDESK_SOURCE_DIR "/bench/ping-flood-server.js")});
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the ping server did not start\n");
        return 1;
    }
    const QString port = QString::fromLatin1(server.readLine().trimmed());

    const int counts[] = {1000, 10'000, 100'000, 1'000'000};
    Figure figures[std::size(counts)];
    std::printf("websocket pings from a server that never reads, memory once all are read\n");
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        if (!flood(port, counts[i], figures[i])) {
            std::fprintf(stderr, "the flood of %d pings was not read\n", counts[i]);
            return 1;
        }
        std::printf("%9d pings: resident %6.1f MiB, heap in use %6.1f MiB\n", counts[i],
                    figures[i].rssMiB, figures[i].heapMiB);
    }
    server.kill();
    server.waitForFinished();
    std::printf("ratio resident memory, 1,000,000 pings / 1,000 pings: %.2f (goal: at most 1.10)\n",
                figures[std::size(counts) - 1].rssMiB / figures[0].rssMiB);
    return 0;
}
