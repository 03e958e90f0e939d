// The content pane must cost the same whatever the room in focus holds: adding an entry and
// repainting, painting a full view, and bringing the room into focus, in a room of 100 entries
// against a full one (MessagePool::maxEntriesPerRoom), measured side by side in one run.
// One message of a million characters on view must not cost much more than an ordinary view.
// Finding a word in a full room (a keystroke in the find bar) must take less than a frame.
// A key typed in the input must show its glyph as soon with the spell check on as with it off.
#include "platform/DesktopUrlLauncher.h"
#include "platform/SpellChecker.h"
#include "session/SharedState.h"
#include "ui/chat/InputBar.h"
#include "ui/content/ContentPane.h"
#include "ui/content/FindBar.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/SnackbarHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace chatdesk;

namespace {

const QString room = QStringLiteral("room");
constexpr int smallRoom = 100;
constexpr int fullRoom = int(MessagePool::maxEntriesPerRoom);

// A room's worth of the usual mix: mostly text of varying length, now and then media.
ChatEntry sampleEntry(int i) {
    const QString time = QStringLiteral("10:%1").arg(i % 60, 2, 10, QLatin1Char('0'));
    switch (i % 10) {
    case 3:
        return PictureEntry(Sender(QString(), QStringLiteral("bob")),
                            QStringLiteral("http://x/p.png"), time);
    case 7:
        return TextMessage(QString(), QStringLiteral("cy"), QStringLiteral("https://example.com/"),
                           time, QString(), true);
    default:
        return TextMessage(QString(), QStringLiteral("ann"),
                           QStringLiteral("message ").repeated(1 + (i * 7) % 25), time,
                           QStringLiteral("red"));
    }
}

// One pane over a pool of its own, its room in focus filled with `entries` entries.
struct Pane {
    QTemporaryDir disk;
    // The pane reaches neither the site nor the chat server.
    SharedState shared{
        AppConfig(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("http://127.0.0.1:1"))};
    ImageCache images{disk.path()};
    DesktopUrlLauncher launcher;
    QWidget window;
    SnackbarHost snackbars{&window};
    ContentPane *content;

    explicit Pane(int entries) {
        shared.user.setData(QJsonObject{
            {"public", QJsonObject{{"nickname", "ann"},
                                   {"connected", true},
                                   {"uid", "u"},
                                   {"isreg", false},
                                   {"avatar", ""},
                                   {"chanid", room},
                                   {"channel", "ZEB"}}},
            {"private",
             QJsonObject{
                 {"isAdmin", false}, {"isamod", false}, {"isaspy", false}, {"isstaff", false}}},
        });
        shared.pool.ensureRoom(room);
        for (int i = 0; i < entries; ++i)
            shared.pool.addEntry(room, sampleEntry(i));
        content = new ContentPane(shared, images, launcher, snackbars, &window);
        window.resize(600, 700);
        content->setGeometry(window.rect());
        window.show();
        paint();
    }

    // A full paint of what is on view, as the window's next frame would do it.
    void paint() {
        QImage frame(content->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        content->viewport()->render(&frame);
    }
};

// Microseconds per call of `step` over a batch.
template <typename Step> double batch(int calls, Step step) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i)
        step(i);
    return double(timer.nsecsElapsed()) / calls / 1000.0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The pane writes a line per change of the pool; the figures go to the real output.
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        _saved = dup(STDOUT_FILENO);
        std::freopen("/dev/null", "w", stdout);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(_saved, STDOUT_FILENO);
        close(_saved);
    }

private:
    int _saved;
};

// An input bar in a chat of many users present, its field typed into key by key. The pool's
// users are the nicknames the spell check leaves alone.
struct Typing {
    // The bar reaches neither the site nor the chat server.
    SharedState shared{
        AppConfig(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("http://127.0.0.1:1"))};
    InputBar bar{shared};

    explicit Typing(bool spellChecking) {
        for (int i = 0; i < 300; ++i) {
            shared.pool.addUser(
                PresentUser(QJsonObject{{"nickname", QStringLiteral("user%1").arg(i)},
                                        {"uid", QString::number(i)},
                                        {"avatar", ""},
                                        {"quote", ""},
                                        {"is_vip", false}}));
        }
        shared.writing.setSpellChecking(spellChecking);
        bar.resize(600, 60);
        bar.show();
    }
    bool ready() {
        if (!shared.writing.spellChecking())
            return true;
        QElapsedTimer waited;
        waited.start();
        while (!bar.spellChecker()->isReady() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return bar.spellChecker()->isReady();
    }
    // One key: its press, what the event loop does after it (the spell check's pass), and the
    // field painted with the new glyph. A line ends with the field emptied, as a send does.
    void key(int i) {
        // A chat line with its slips, a nickname and a mention.
        static constexpr char line[] = "hey user12, teh new biuld is out, @user7 can you chek it ";
        const char c = line[i % (sizeof line - 1)];
        if (i % (sizeof line - 1) == 0)
            bar.field()->clear();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(c)));
        QCoreApplication::sendEvent(bar.field(), &press);
        QCoreApplication::processEvents();
        QImage frame(bar.field()->size(), QImage::Format_ARGB32_Premultiplied);
        bar.field()->render(&frame);
    }
};

void report(const char *what, double small, double full) {
    const QByteArray fullSize = QLocale(QLocale::English).toString(fullRoom).toLatin1();
    std::printf("%s, room of %d entries:          %9.1f us\n", what, smallRoom, small);
    std::printf("%s, full room (%s entries):  %9.1f us\n", what, fullSize.constData(), full);
    std::printf("ratio full/small: %.2f (goal: at most 1.5)\n", full / small);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    constexpr int rounds = 31;
    constexpr int calls = 20;
    std::vector<double> appendSmall, appendFull, paintSmall, paintFull, switchFull, switchSmall;
    std::vector<double> paintOrdinary, paintHuge, findFull, paintFound;
    {
        const QuietStdout quiet;
        Pane full(fullRoom);
        // The small room is made afresh every round so that it stays near its size; the full one
        // stays full, its oldest entry going with every new one.
        // The order alternates so that whatever one batch leaves behind falls on both alike.
        for (int r = 0; r < rounds; ++r) {
            Pane small(smallRoom);
            const std::vector<Pane *> order =
                r % 2 ? std::vector<Pane *>{&full, &small} : std::vector<Pane *>{&small, &full};
            for (Pane *pane : order) {
                auto &samples = pane == &small ? appendSmall : appendFull;
                samples.push_back(batch(calls, [pane](int i) {
                    pane->shared.pool.addEntry(room, sampleEntry(i));
                    pane->paint();
                }));
            }
            for (Pane *pane : order) {
                auto &samples = pane == &small ? paintSmall : paintFull;
                samples.push_back(batch(calls, [pane](int) { pane->paint(); }));
            }
        }

        // Bringing a room into focus measures what comes on view, whatever else the room holds.
        MessagePool &pool = full.shared.pool;
        const QString other = QStringLiteral("other");
        pool.ensureRoom(other);
        for (int i = 0; i < smallRoom; ++i)
            pool.addEntry(other, sampleEntry(i));
        for (int r = 0; r < rounds; ++r) {
            const std::vector<QString> order =
                r % 2 ? std::vector<QString>{room, other} : std::vector<QString>{other, room};
            for (const QString &id : order) {
                auto &samples = id == other ? switchSmall : switchFull;
                samples.push_back(batch(1, [&](int) {
                    full.shared.user.setCurrentRoomId(id);
                    full.paint();
                }));
            }
        }
    }
    {
        const QuietStdout quiet;
        Pane ordinary(100);
        Pane huge(100);
        huge.shared.pool.addEntry(room, TextMessage(QString(), QStringLiteral("bob"),
                                                    QString(1'000'000, QLatin1Char('w')),
                                                    QStringLiteral("10:00"), QString()));
        huge.paint();
        for (int r = 0; r < rounds; ++r) {
            paintOrdinary.push_back(batch(calls, [&](int) { ordinary.paint(); }));
            paintHuge.push_back(batch(calls, [&](int) { huge.paint(); }));
        }
    }
    {
        const QuietStdout quiet;
        Pane full(fullRoom);
        full.content->openFind();
        auto *field = full.content->findBar()->findChild<QLineEdit *>();
        for (int r = 0; r < rounds; ++r) {
            // Two words by turns, so that every call finds afresh; "message" is in most entries,
            // many times over.
            findFull.push_back(batch(calls, [&](int i) {
                field->setText(i % 2 ? QStringLiteral("message") : QStringLiteral("example"));
            }));
            paintFound.push_back(batch(calls, [&](int) { full.paint(); }));
        }
    }
    std::vector<double> typingOff, typingOn;
    {
        Typing off(false);
        Typing on(true);
        if (!on.ready()) {
            std::fprintf(stderr, "no dictionary loaded: install hunspell-en-us\n");
            return 1;
        }
        for (int r = 0; r < rounds; ++r) {
            const std::vector<Typing *> order =
                r % 2 ? std::vector<Typing *>{&off, &on} : std::vector<Typing *>{&on, &off};
            for (Typing *typing : order) {
                auto &samples = typing == &on ? typingOn : typingOff;
                samples.push_back(batch(calls * 5, [typing](int i) { typing->key(i); }));
            }
        }
    }
    report("add an entry and repaint", median(appendSmall), median(appendFull));
    report("paint a full view       ", median(paintSmall), median(paintFull));
    report("switch to the room      ", median(switchSmall), median(switchFull));
    std::printf("paint an ordinary view:                      %9.1f us\n", median(paintOrdinary));
    std::printf("paint a view with a 1,000,000-character message: %9.1f us\n", median(paintHuge));
    std::printf("ratio: %.2f (goal: at most 2)\n", median(paintHuge) / median(paintOrdinary));
    constexpr double frameUs = 1'000'000.0 / 60;
    const QByteArray fullSize = QLocale(QLocale::English).toString(fullRoom).toLatin1();
    std::printf("find a word in a full room (%s entries): %9.1f us\n", fullSize.constData(),
                median(findFull));
    std::printf("paint a full view with its matches marked:  %9.1f us\n", median(paintFound));
    std::printf("ratio find/frame of 16.7 ms: %.3f (goal: below 1); find/paint: %.2f\n",
                median(findFull) / frameUs, median(findFull) / median(paintFound));
    std::printf("a key to its glyph, spell check off:        %9.1f us\n", median(typingOff));
    std::printf("a key to its glyph, spell check on:         %9.1f us\n", median(typingOn));
    std::printf("ratio on/off: %.2f (goal: at most 1.2)\n", median(typingOn) / median(typingOff));
    return 0;
}
