#include "ui/content/EntryAnnouncer.h"

#include <QTest>

using namespace chatdesk;

namespace {

// Long enough that the entries of a burst come within it on a busy machine.
constexpr int gapMs = 500;

} // namespace

class TestEntryAnnouncer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aBurstIsToldTwice();
    void nothingToTellLeavesNoGap();
};

void TestEntryAnnouncer::aBurstIsToldTwice() {
    int told = 0;
    EntryAnnouncer announcer(gapMs, [&] {
        ++told;
        return true;
    });
    for (int i = 0; i < 20; ++i)
        announcer.entryCame();
    // The first at once, the rest once, as the gap ends.
    QCOMPARE(told, 1);
    QTRY_COMPARE_WITH_TIMEOUT(told, 2, gapMs * 4);
    // That telling opened a gap of its own: the next entry waits for it.
    announcer.entryCame();
    QCOMPARE(told, 2);
    QTRY_COMPARE_WITH_TIMEOUT(told, 3, gapMs * 4);
}

void TestEntryAnnouncer::nothingToTellLeavesNoGap() {
    int asked = 0;
    bool hasEntry = false;
    EntryAnnouncer announcer(gapMs, [&] {
        ++asked;
        return hasEntry;
    });
    announcer.entryCame();
    hasEntry = true;
    announcer.entryCame();
    QCOMPARE(asked, 2);
}

QTEST_GUILESS_MAIN(TestEntryAnnouncer)
#include "tst_entryannouncer.moc"
