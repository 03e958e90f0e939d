/*
 * Checks a delay that doubles from 1000 with each attempt, is moved up or down by a random jitter
 * and is then held to 5000. Fixed random sources let the expected delays be worked out by hand,
 * while the built-in source is checked against bounds. next() moves the attempt count on, so the
 * number of calls made before it decides the result, until reset() takes the count back to zero.
 */
#include "net/Backoff.h"

#include <QTest>

using namespace chatdesk;

class TestBackoff : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // r picks both the jitter size floor(r * 0.5 * base) and its sign (floor(r * 10) even: down).
    void delay_data() {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<double>("random");
        QTest::addColumn<int>("delay");
        QTest::newRow("first, no jitter") << 1 << 0.0 << 1000;
        QTest::newRow("first, down") << 1 << 0.25 << 875;           // floor 2: even
        QTest::newRow("first, up") << 1 << 0.75 << 1375;            // floor 7: odd
        QTest::newRow("first, size floored") << 1 << 0.125 << 1062; // 62.5 -> 62, floor 1: up
        QTest::newRow("first, largest down") << 1 << 0.875 << 563;
        QTest::newRow("second doubles") << 2 << 0.75 << 2750;
        QTest::newRow("third, down") << 3 << 0.25 << 3500;
        QTest::newRow("third, up to the cap exactly") << 3 << 0.5 << 5000;
        QTest::newRow("third, up past the cap") << 3 << 0.75 << 5000;
        // 8000 - 3500: the cap applies after the jitter, not to the base.
        QTest::newRow("fourth, jitter brings it under the cap") << 4 << 0.875 << 4500;
        QTest::newRow("fourth, down but still capped") << 4 << 0.25 << 5000;
        // At r = 0.875 the jitter takes 43.75% off, so a base that stopped at 8000 would give 4500
        // here. 5000 shows that it went on growing and did not wrap.
        QTest::newRow("64th does not overflow") << 64 << 0.875 << 5000;
        QTest::newRow("2000th does not overflow") << 2000 << 0.0 << 5000;
        QTest::newRow("2000th, largest down") << 2000 << 0.8999 << 5000;
    }
    void delay() {
        QFETCH(int, attempt);
        QFETCH(double, random);
        QFETCH(int, delay);
        Backoff backoff([random] { return random; });
        for (int i = 1; i < attempt; ++i)
            backoff.next();
        QCOMPARE(backoff.next(), delay);
        QCOMPARE(backoff.attempts(), attempt);
    }

    void oneDrawPerAttempt() {
        QList<double> draws{0.75, 0.25, 0.0};
        Backoff backoff([&draws] { return draws.takeFirst(); });
        QCOMPARE(backoff.next(), 1375);
        // Base 2000 with r = 0.25 gives 2000 - 250. A second draw in the first attempt would have
        // used this value up.
        QCOMPARE(backoff.next(), 1750);
        QCOMPARE(backoff.next(), 4000);
        QVERIFY(draws.isEmpty());
    }

    void resetStartsOver() {
        Backoff backoff([] { return 0.0; });
        for (int i = 0; i < 5; ++i)
            backoff.next();
        backoff.reset();
        QCOMPARE(backoff.attempts(), 0);
        QCOMPARE(backoff.next(), 1000);
        QCOMPARE(backoff.next(), 2000);
    }

    void defaultRandomStaysInRange() {
        Backoff backoff;
        for (int round = 0; round < 100; ++round) {
            backoff.reset();
            for (const int base : {1000, 2000, 4000}) {
                const int delay = backoff.next();
                // With r below 1 the jitter stays under half the base, so both bounds are strict.
                // For base 4000 the cap replaces 6000, and 5001 lets 5000 itself pass.
                QVERIFY2(delay > base / 2 && delay < std::min(base + base / 2, 5001),
                         qPrintable(QString::number(delay)));
            }
        }
    }

    void randomOutsideTheRangeIsTamed_data() {
        QTest::addColumn<double>("random");
        QTest::addColumn<int>("delay");
        // Read as just under 1: the size is 499 and floor(r * 10) is 9, so up. Taken as it is, 1.0
        // would give 10, even, and a delay of 500.
        QTest::newRow("one") << 1.0 << 1499;
        QTest::newRow("negative") << -3.0 << 1000;
        QTest::newRow("nan") << std::nan("") << 1000;
    }
    void randomOutsideTheRangeIsTamed() {
        QFETCH(double, random);
        QFETCH(int, delay);
        Backoff backoff([random] { return random; });
        QCOMPARE(backoff.next(), delay);
    }
};

QTEST_APPLESS_MAIN(TestBackoff)
#include "tst_backoff.moc"
