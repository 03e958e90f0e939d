// How long the program takes to draw its first pixels, against a bare Qt Widgets window started
// the same way in the same run. Each is started several times, alternately, on the X display of
// the environment (scripts/bench gives it a virtual one); the time runs from the start of the
// process to the X server's first notice of drawing in its window after the window is mapped.
//
// The drawing is seen by the X DAMAGE extension, which needs nothing of the programs measured: a
// damage object is made on each window as it is created, while the program is still far from
// drawing, and the first DamageNotify of the mapped window is its first frame reaching the
// server. A Qt window has no background of its own for the server to paint at the map, so what
// is seen is the program's own drawing. The map is timed too: the stretch between the two is
// the program's first layout and paint.
//
// The yardstick is the bare window at the size of the program's first window, since a first
// frame's pixels cost as many pages of fresh memory, filled and sent. The small bare window is
// timed too, which tells how much the size alone weighs.
//
// A fourth series starts the program with "Remember me" on: a settings file that names a guest
// (the automatic sign-in then starts at once; a member's would wait on the keyring as well), the
// switches and the window's geometry, read before the window shows. Each series of the program
// has a settings folder of its own, so the user's own settings never weigh in.
//
// Both run on a session bus, as on a desktop. Without one, libdbus starts dbus-launch to find or
// make a bus when Qt's accessibility bridge first asks for it, which is at the first widget that
// shows text: before the window maps in a program with text, after it in the bare window. The
// comparison would then weigh the placement of a helper program no desktop runs.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <poll.h>
#include <vector>

namespace {

constexpr int runs = 41;
constexpr int timeoutMs = 20000;

struct XcbConnection {
    xcb_connection_t *connection = nullptr;
    ~XcbConnection() {
        if (connection)
            xcb_disconnect(connection);
    }
};

using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

struct Start {
    double mappedMs = 0;
    double firstPixelsMs = 0;
    int width = 0;
    int height = 0;
};

// Times one start of `program`: until its window is mapped on the display's root, and until the
// first drawing in that window. `damageNotify` is the DamageNotify event code of the connection.
std::optional<Start> timeStart(xcb_connection_t *connection, uint8_t damageNotify,
                               const QString &program, const QStringList &arguments = {},
                               const QString &configHome = {}) {
    while (Event stale{xcb_poll_for_event(connection), &std::free})
        ;
    QProcess process;
    if (!configHome.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        process.setProcessEnvironment(environment);
    }
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    std::optional<double> mapped;
    std::optional<Start> result;
    xcb_window_t window = XCB_NONE;
    pollfd watch{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!result && clock.elapsed() < timeoutMs) {
        Event event{xcb_poll_for_event(connection), &std::free};
        if (!event) {
            if (xcb_connection_has_error(connection))
                break;
            poll(&watch, 1, 50);
            continue;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // Windows that cannot be drawn in refuse a damage object; their errors are passed
            // over like any event of no interest.
            const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event.get());
            xcb_damage_create(connection, xcb_generate_id(connection), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(connection);
        } else if (type == XCB_MAP_NOTIFY && !mapped) {
            mapped = double(clock.nsecsElapsed()) / 1e6;
            window = reinterpret_cast<xcb_map_notify_event_t *>(event.get())->window;
        } else if (type == damageNotify) {
            const auto *damaged = reinterpret_cast<xcb_damage_notify_event_t *>(event.get());
            if (mapped && damaged->drawable == window) {
                result = Start{*mapped, double(clock.nsecsElapsed()) / 1e6, 0, 0};
            } else {
                // Drawing nobody saw: the object is emptied so that it reports the next.
                xcb_damage_subtract(connection, damaged->damage, XCB_NONE, XCB_NONE);
                xcb_flush(connection);
            }
        }
    }
    if (result) {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry{
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
            &std::free};
        if (geometry) {
            result->width = geometry->width;
            result->height = geometry->height;
        }
    }
    process.kill();
    process.waitForFinished();
    return result;
}

// The value below which `fraction` of the sorted `values` lie, between neighbouring ranks.
double quantile(const std::vector<double> &sorted, double fraction) {
    const double rank = fraction * double(sorted.size() - 1);
    const auto below = std::size_t(std::floor(rank));
    const auto above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (rank - double(below)) * (sorted[above] - sorted[below]);
}

struct Spread {
    double min, lowerQuartile, median, upperQuartile, max, mappedMedian;
};

Spread spreadOf(const std::vector<Start> &starts) {
    std::vector<double> pixels;
    std::vector<double> maps;
    for (const Start &start : starts) {
        pixels.push_back(start.firstPixelsMs);
        maps.push_back(start.mappedMs);
    }
    std::sort(pixels.begin(), pixels.end());
    std::sort(maps.begin(), maps.end());
    return {pixels.front(),         quantile(pixels, 0.25), quantile(pixels, 0.5),
            quantile(pixels, 0.75), pixels.back(),          quantile(maps, 0.5)};
}

// A settings folder as "Remember me" leaves it for a guest, at the window's first size.
bool writeRememberedSettings(const QString &configHome) {
    if (!QDir().mkpath(configHome + QStringLiteral("/chatdesk")))
        return false;
    QFile file(configHome + QStringLiteral("/chatdesk/chatdesk.conf"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("[General]\nrememberMe=true\n"
               "[signIn]\nnickname=benchguest\nguest=true\n"
               "[switches]\nsound=false\ntext=true\ndesktop=true\n"
               "[tray]\nkeepRunning=false\n[logs]\nkeep=false\n");
    return true;
}

void printSpread(const char *name, const Spread &s) {
    std::printf("  %-24s median %6.1f  quartiles %6.1f %6.1f  min %6.1f  max %6.1f  (mapped: "
                "median %.1f)\n",
                name, s.median, s.lowerQuartile, s.upperQuartile, s.min, s.max, s.mappedMedian);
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
    const xcb_query_extension_reply_t *damage =
        xcb_get_extension_data(x.connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 1;
    }
    // The extension answers no other request before its version is agreed.
    std::free(xcb_damage_query_version_reply(
        x.connection,
        xcb_damage_query_version(x.connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    const auto damageNotify = uint8_t(damage->first_event + XCB_DAMAGE_NOTIFY);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x.connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x.connection);

    const QString program =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(CHATDESK_BINARY);
    const QString bare = QStringLiteral(BARE_WINDOW_BINARY);
    QTemporaryDir plainConfig;
    QTemporaryDir rememberedConfig;
    if (!plainConfig.isValid() || !rememberedConfig.isValid() ||
        !writeRememberedSettings(rememberedConfig.path())) {
        std::fprintf(stderr, "no settings folder could be made\n");
        return 1;
    }
    std::vector<Start> rememberedStarts;
    std::vector<Start> programStarts;
    std::vector<Start> bareStarts;
    std::vector<Start> sameSizeStarts;
    // One start of each first, unmeasured, so that all run from a warm disk cache; the first
    // tells the program's size.
    const auto first = timeStart(x.connection, damageNotify, program, {}, plainConfig.path());
    if (!first || !timeStart(x.connection, damageNotify, bare) ||
        !timeStart(x.connection, damageNotify, program, {}, rememberedConfig.path())) {
        std::fprintf(stderr, "a window never drew\n");
        return 1;
    }
    const QStringList programSize{QString::number(first->width), QString::number(first->height)};
    for (int i = 0; i < runs; ++i) {
        const auto programStart =
            timeStart(x.connection, damageNotify, program, {}, plainConfig.path());
        const auto bareStart = timeStart(x.connection, damageNotify, bare);
        const auto sameSizeStart = timeStart(x.connection, damageNotify, bare, programSize);
        const auto rememberedStart =
            timeStart(x.connection, damageNotify, program, {}, rememberedConfig.path());
        if (!programStart || !bareStart || !sameSizeStart || !rememberedStart) {
            std::fprintf(stderr, "a window never drew\n");
            return 1;
        }
        programStarts.push_back(*programStart);
        bareStarts.push_back(*bareStart);
        sameSizeStarts.push_back(*sameSizeStart);
        rememberedStarts.push_back(*rememberedStart);
    }
    const Spread programSpread = spreadOf(programStarts);
    const Spread bareSpread = spreadOf(bareStarts);
    const Spread sameSizeSpread = spreadOf(sameSizeStarts);
    const Spread rememberedSpread = spreadOf(rememberedStarts);
    std::printf("start-up to the first pixels drawn, %d starts of each, alternating, in ms:\n",
                runs);
    printSpread("chatdesk", programSpread);
    printSpread("bare Qt Widgets window", bareSpread);
    const QByteArray sameSizeName =
        QStringLiteral("bare window at %1x%2").arg(first->width).arg(first->height).toUtf8();
    printSpread(sameSizeName.constData(), sameSizeSpread);
    std::printf("ratio chatdesk/bare window at its size, medians: %.2f (goal: at most 1.1)\n",
                programSpread.median / sameSizeSpread.median);
    std::printf("for information: chatdesk/small bare window %.2f, of which the size alone "
                "(bare window at chatdesk's size/small bare window) %.2f\n",
                programSpread.median / bareSpread.median,
                sameSizeSpread.median / bareSpread.median);
    printSpread("chatdesk, Remember me on", rememberedSpread);
    std::printf("ratio chatdesk with Remember me on/bare window at its size, medians: %.2f; "
                "with/without Remember me %.2f\n",
                rememberedSpread.median / sameSizeSpread.median,
                rememberedSpread.median / programSpread.median);
    return 0;
}
