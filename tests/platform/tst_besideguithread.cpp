/*
 * Checks that work can be kept off one processor, and that a request that cannot be met leaves a
 * thread's affinity as it was. The helpers change affinity on a thread made for the purpose and
 * hand back the resulting mask, so the test thread keeps its own and later checks start from an
 * unchanged one.
 */
#include "platform/BesideGuiThread.h"

#include <QTest>

#include <sched.h>

using namespace chatdesk;

namespace {

cpu_set_t allowedProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    return allowed;
}

int firstOf(const cpu_set_t &set) {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            return cpu;
    return -1;
}

// What keepOffProcessor(`cpu`) leaves, run on a thread that may use `start`.
cpu_set_t affinityAfter(const cpu_set_t &start, int cpu) {
    // std::launch::async forces a separate thread: a deferred call would run inside get(), on the
    // test's thread, and narrow its mask for good. Capturing `start` by reference holds because
    // get() waits here.
    return std::async(std::launch::async,
                      [&start, cpu] {
                          sched_setaffinity(0, sizeof start, &start);
                          keepOffProcessor(cpu);
                          return allowedProcessors();
                      })
        .get();
}

} // namespace

class TestBesideGuiThread : public QObject {
    Q_OBJECT
private slots:
    void theWorkRunsOffTheCallersProcessor() {
        const cpu_set_t all = allowedProcessors();
        if (CPU_COUNT(&all) < 2)
            QSKIP("one processor: there is no other to run on");
        const int processor = firstOf(all);
        const cpu_set_t kept = affinityAfter(all, processor);
        QVERIFY(!CPU_ISSET(processor, &kept));
        // With processors 0 to 3 allowed, `processor` is 0 and three must remain, so no other was
        // dropped with it.
        QCOMPARE(CPU_COUNT(&kept), CPU_COUNT(&all) - 1);

        // The one left out is the caller's at the start, which the test cannot hold still.
        const cpu_set_t started = startBesideGuiThread([] { return allowedProcessors(); }).get();
        QCOMPARE(CPU_COUNT(&started), CPU_COUNT(&all) - 1);
        QCOMPARE(startBesideGuiThread([] { return 42; }).get(), 42);
    }

    void aProcessorItCannotLeaveIsKept_data() {
        QTest::addColumn<int>("cpu");
        QTest::addColumn<bool>("alone");
        const int first = firstOf(allowedProcessors());
        QTest::newRow("the only one open") << first << true;
        QTest::newRow("unknown") << -1 << false;
        // Valid indexes end at CPU_SETSIZE - 1, so this is the first one out of range.
        QTest::newRow("past the set") << int(CPU_SETSIZE) << false;
    }

    void aProcessorItCannotLeaveIsKept() {
        QFETCH(int, cpu);
        QFETCH(bool, alone);
        cpu_set_t start = allowedProcessors();
        if (alone) {
            CPU_ZERO(&start);
            CPU_SET(cpu, &start);
        }
        const cpu_set_t after = affinityAfter(start, cpu);
        QVERIFY(CPU_EQUAL(&after, &start));
    }
};

QTEST_GUILESS_MAIN(TestBesideGuiThread)
#include "tst_besideguithread.moc"
