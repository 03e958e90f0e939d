// Adding an entry must cost the same whatever the room already holds (up to the entries a room
// keeps), and a text entry must cost little beyond its strings. Prints both, measured side by
// side in one run.
#include "core/ChatEntry.h"
#include "core/MessagePool.h"
#include "core/SignedInUser.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <vector>

using namespace chatdesk;

namespace {

const TextMessage sample(QStringLiteral("http://127.0.0.1/a.png"), QStringLiteral("ann"),
                         QStringLiteral("hello there"), QStringLiteral("10:00"),
                         QStringLiteral("red"));

void fill(MessagePool &pool, const QString &room, int count) {
    pool.ensureRoom(room);
    for (int i = 0; i < count; ++i)
        pool.addEntry(room, sample);
}

// Nanoseconds per update for a batch of updates into the room.
double batch(MessagePool &pool, const QString &room, int updates) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < updates; ++i)
        pool.addEntry(room, sample);
    return double(timer.nsecsElapsed()) / updates;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    SignedInUser user;
    user.setData(QJsonObject{{"public", QJsonObject{{"nickname", "ann"},
                                                    {"connected", true},
                                                    {"uid", "u"},
                                                    {"isreg", false},
                                                    {"avatar", ""},
                                                    {"chanid", "small"},
                                                    {"channel", "Lobby"}}},
                             {"private", QJsonObject{{"isAdmin", false},
                                                     {"isamod", false},
                                                     {"isaspy", false},
                                                     {"isstaff", false}}}});

    // Each measurement is a fresh pair of rooms so that both grow by the same amount; batches
    // alternate between them so that machine noise falls on both alike.
    constexpr int rounds = 31;
    constexpr int updates = 2000;
    std::vector<double> small, large;
    MessagePool pool(user);
    fill(pool, QStringLiteral("small"), 100);
    fill(pool, QStringLiteral("large"), int(MessagePool::maxEntriesPerRoom));
    for (int r = 0; r < rounds; ++r) {
        small.push_back(batch(pool, QStringLiteral("small"), updates));
        large.push_back(batch(pool, QStringLiteral("large"), updates));
    }
    const double s = median(small), l = median(large);
    std::printf("MessagePool::addEntry, room of 100 entries:   %8.1f ns\n", s);
    std::printf("MessagePool::addEntry, full room (%zu entries): %8.1f ns\n",
                MessagePool::maxEntriesPerRoom, l);
    std::printf("ratio large/small: %.2f (goal: at most 1.5)\n", l / s);

    // Entries share their strings with the sample, so what the heap grows by is the entry itself
    // plus the room's own bookkeeping. Rooms are filled to what they keep, a million entries in
    // all.
    constexpr int roomsFilled = 200;
    const int perRoom = int(MessagePool::maxEntriesPerRoom);
    MessagePool memoryPool(user);
    for (int r = 0; r < roomsFilled; ++r)
        memoryPool.ensureRoom(QString::number(r));
    const size_t before = mallinfo2().uordblks;
    for (int r = 0; r < roomsFilled; ++r) {
        const QString room = QString::number(r);
        for (int i = 0; i < perRoom; ++i)
            memoryPool.addEntry(room, sample);
    }
    const size_t after = mallinfo2().uordblks;
    std::printf("memory of a text entry beyond its strings: %.1f bytes (goal: at most 100; "
                "sizeof ChatEntry: %zu)\n",
                double(after - before) / (double(roomsFilled) * perRoom), sizeof(ChatEntry));
    return 0;
}
