// How long the program takes to show its first window, against a bare Qt Widgets window started
// the same way in the same run. Each is started several times, alternately, on the X display of
// the environment (scripts/bench gives it a virtual one); the time runs from the start of the
// process to the X server's notice that its window is mapped.
//
// Both run on a session bus, as on a desktop. Without one, libdbus starts dbus-launch to find or
// make a bus when Qt's accessibility bridge first asks for it, which is at the first widget that
// shows text: before the window maps in a program with text, after it in the bare window. The
// comparison would then weigh the placement of a helper program no desktop runs.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <poll.h>
#include <vector>

namespace {

constexpr int runs = 21;
constexpr int timeoutMs = 20000;

struct XcbConnection {
    xcb_connection_t *connection = nullptr;
    ~XcbConnection() {
        if (connection)
            xcb_disconnect(connection);
    }
};

// Milliseconds from the start of `program` until a window is mapped on the display's root.
std::optional<double> timeToWindow(xcb_connection_t *connection, const QString &program) {
    while (std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> stale{
        xcb_poll_for_event(connection), &std::free})
        ;
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    std::optional<double> result;
    pollfd watch{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!result && clock.elapsed() < timeoutMs) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{
            xcb_poll_for_event(connection), &std::free};
        if (!event) {
            if (xcb_connection_has_error(connection))
                break;
            poll(&watch, 1, 50);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
            result = double(clock.nsecsElapsed()) / 1e6;
    }
    process.kill();
    process.waitForFinished();
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

// Another program may stand in for chatdesk as the first argument, e.g. to compare two builds.
int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        std::fprintf(stderr, "no session bus: run under dbus-run-session\n");
        return 1;
    }
    XcbConnection x;
    x.connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x.connection)) {
        std::fprintf(stderr, "no X display: run under xvfb-run\n");
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x.connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x.connection);

    const QString program =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(CHATDESK_BINARY);
    const QString bare = QStringLiteral(BARE_WINDOW_BINARY);
    std::vector<double> programTimes;
    std::vector<double> bareTimes;
    // One start of each first, unmeasured, so that both run from a warm disk cache.
    if (!timeToWindow(x.connection, program) || !timeToWindow(x.connection, bare)) {
        std::fprintf(stderr, "a window never showed\n");
        return 1;
    }
    for (int i = 0; i < runs; ++i) {
        const auto programTime = timeToWindow(x.connection, program);
        const auto bareTime = timeToWindow(x.connection, bare);
        if (!programTime || !bareTime) {
            std::fprintf(stderr, "a window never showed\n");
            return 1;
        }
        programTimes.push_back(*programTime);
        bareTimes.push_back(*bareTime);
    }
    const double programMs = median(programTimes);
    const double bareMs = median(bareTimes);
    std::printf("start-up to the first window, median of %d: chatdesk %.1f ms, bare Qt Widgets "
                "window %.1f ms\n",
                runs, programMs, bareMs);
    std::printf("ratio chatdesk/bare window: %.2f (goal: at most 1.5)\n", programMs / bareMs);
    return 0;
}
