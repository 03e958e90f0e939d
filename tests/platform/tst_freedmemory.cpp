#include "platform/FreedMemory.h"

#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace chatdesk;

namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// The allocator's pools, as it reports them.
int allocatorPools() {
    char *text = nullptr;
    size_t size = 0;
    FILE *report = open_memstream(&text, &size);
    malloc_info(0, report);
    std::fclose(report);
    const QByteArray info(text, qsizetype(size));
    std::free(text);
    return int(info.count("<heap nr="));
}

// How many of the pages of [begin, begin + bytes) are in memory.
qsizetype residentPages(void *begin, size_t bytes) {
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    auto *first = reinterpret_cast<unsigned char *>(
        (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~uintptr_t(page - 1));
    const size_t length =
        (bytes - size_t(first - static_cast<unsigned char *>(begin))) & ~(page - 1);
    std::vector<unsigned char> inMemory(length / page);
    if (::mincore(first, length, inMemory.data()) != 0)
        return -1;
    return std::count_if(inMemory.begin(), inMemory.end(), [](unsigned char p) { return p & 1; });
}
#endif

} // namespace

class TestFreedMemory : public QObject {
    Q_OBJECT
private slots:
    // Run first, before the test's own threads: the program does it first thing too.
    void threadsShareAFewPools() {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
        QSKIP("glibc's allocator only, which the address sanitizer replaces");
#else
        limitAllocatorPools();
        // All allocate at once, as the players' threads do: none can take a pool another has
        // left.
        constexpr int threadCount = 8;
        std::latch allAllocated(threadCount);
        std::vector<std::thread> threads;
        for (int i = 0; i < threadCount; ++i) {
            threads.emplace_back([&] {
                void *block = std::malloc(4096);
                allAllocated.arrive_and_wait();
                std::free(block);
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QVERIFY2(allocatorPools() <= 2, QByteArray::number(allocatorPools()));
#endif
    }

    // Freed blocks amid blocks still in use are no top of the heap the allocator would give
    // back by itself.
    void freedMemoryGoesBackToTheSystem() {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
        QSKIP("glibc's allocator only, which the address sanitizer replaces");
#else
        constexpr size_t blockSize = 64 * 1024;
        constexpr int blockCount = 256;
        std::vector<char *> blocks;
        for (int i = 0; i < blockCount; ++i) {
            auto *block = static_cast<char *>(std::malloc(blockSize));
            std::memset(block, 1, blockSize);
            blocks.push_back(block);
        }
        // As large as they are: not taken from some small hole below them.
        void *keptAbove = std::malloc(blockSize);
        // Neighbours merge into one free stretch; the first block stays, so the stretch is
        // not the start of the heap either.
        for (int i = 1; i < blockCount; ++i)
            std::free(blocks[size_t(i)]);
        const auto freedPagesInMemory = [&] {
            qsizetype pages = 0;
            for (int i = 1; i < blockCount; ++i)
                pages += residentPages(blocks[size_t(i)], blockSize);
            return pages;
        };
        const qsizetype before = freedPagesInMemory();
        QVERIFY(before > 0);

        releaseFreedMemory();

        const qsizetype after = freedPagesInMemory();
        std::free(keptAbove);
        std::free(blocks[0]);
        QVERIFY2(after < before / 10,
                 qPrintable(QStringLiteral("%1 of %2 pages").arg(after).arg(before)));
#endif
    }
};

QTEST_GUILESS_MAIN(TestFreedMemory)
#include "tst_freedmemory.moc"
