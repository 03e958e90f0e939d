// The yardstick of the latency benchmark: the least a Qt Widgets program does to put each chat
// message on the screen. It speaks the same Socket.IO 2 over a QWebSocket, appends each
// message's text as a row of a QListWidget and scrolls to the end.
// usage: painting_reference URL TOKEN COUNT
// Prints "ready" once greeted, then one JSON line after COUNT messages: {"messages": N,
// "latenciesMs": for each message whose text ends in the server's clock reading (the flood's
// {now}), the time from then to the end of the frame that showed it}.
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QNetworkRequest>
#include <QTimer>
#include <QWebSocket>

#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// The clock of the server's {now}, Node's process.hrtime.
qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Tells when a frame of the window is done, as the benchmark of the real program does.
class FrameWatch : public QApplication {
public:
    using QApplication::QApplication;
    std::function<void()> frameDone;

    bool notify(QObject *receiver, QEvent *event) override {
        const bool frame = event->type() == QEvent::UpdateRequest;
        const bool result = QApplication::notify(receiver, event);
        if (frame && frameDone)
            frameDone();
        return result;
    }
};

// Notes when the list paints.
class PaintWatch : public QObject {
public:
    std::function<void()> painting;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint && painting)
            painting();
        return false;
    }
};

} // namespace

int main(int argc, char **argv) {
    FrameWatch app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: painting_reference URL TOKEN COUNT\n");
        return 2;
    }
    QUrl url(QString::fromLocal8Bit(argv[1]));
    const QByteArray token = argv[2];
    const int count = QString::fromLocal8Bit(argv[3]).toInt();
    url.setScheme(url.scheme() == QLatin1String("https") ? QStringLiteral("wss")
                                                         : QStringLiteral("ws"));
    url.setPath(QStringLiteral("/chatapp/"));
    url.setQuery(QStringLiteral("EIO=3&transport=websocket"));

    // The size of the real program's first window, so that both flush as many pixels.
    QListWidget list;
    list.resize(1100, 760);
    list.setUniformItemSizes(true);
    list.show();

    std::vector<qint64> waiting, drawing;
    std::vector<double> latenciesMs;
    int received = 0;
    PaintWatch paintWatch;
    paintWatch.painting = [&] {
        drawing.insert(drawing.end(), waiting.begin(), waiting.end());
        waiting.clear();
    };
    list.viewport()->installEventFilter(&paintWatch);
    app.frameDone = [&] {
        if (drawing.empty())
            return;
        const qint64 now = monotonicNs();
        for (const qint64 sent : drawing)
            latenciesMs.push_back(double(now - sent) / 1e6);
        drawing.clear();
        if (received == count && waiting.empty()) {
            QJsonArray latencies;
            for (const double ms : latenciesMs)
                latencies.append(ms);
            const QJsonObject result{{"messages", received}, {"latenciesMs", latencies}};
            std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
            std::fflush(stdout);
            QTimer::singleShot(0, &app, &QApplication::quit);
        }
    };

    QWebSocket socket;
    QTimer ping;
    QObject::connect(&ping, &QTimer::timeout, &socket, [&] { socket.sendTextMessage("2"); });
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString &packet) {
        if (packet.startsWith(u'0')) {
            const QJsonObject open = QJsonDocument::fromJson(packet.mid(1).toUtf8()).object();
            ping.start(open.value("pingInterval").toInt(25000));
            return;
        }
        if (!packet.startsWith(QLatin1String("42")))
            return;
        const QJsonArray event = QJsonDocument::fromJson(packet.mid(2).toUtf8()).array();
        const QString name = event.at(0).toString();
        if (name == QLatin1String("private")) {
            std::printf("ready\n");
            std::fflush(stdout);
        } else if (name == QLatin1String("clientsMsgs") && received < count) {
            const QString text = event.at(1).toObject().value("msg").toString();
            ++received;
            list.addItem(text);
            list.scrollToBottom();
            if (const qsizetype at = text.lastIndexOf(QLatin1String(" at ")); at > 0)
                waiting.push_back(text.mid(at + 4).toLongLong());
        }
    });
    // The socket closes at the end too, as it goes.
    QObject::connect(&socket, &QWebSocket::disconnected, &app, [&] {
        if (received == count)
            return;
        std::fprintf(stderr, "the connection ended: %s\n", qPrintable(socket.closeReason()));
        app.exit(1);
    });
    QNetworkRequest request(url);
    request.setRawHeader("channel", "ZEB");
    request.setRawHeader("Authorization", token);
    request.setRawHeader("winappv", "000");
    socket.open(request);
    return app.exec();
}
