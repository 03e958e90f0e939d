#include "ui/content/RepaintDecision.h"

#include <QSignalSpy>
#include <QTest>

using namespace chatdesk;

using View = RepaintDecision::View;

Q_DECLARE_METATYPE(chatdesk::RepaintDecision::View)
Q_DECLARE_METATYPE(std::optional<quint64>)

namespace {

// A frame no test outlasts, and one that a test waits out, long enough that the calls within
// it come before its end on a busy machine.
constexpr int longFrameMs = 60000;
constexpr int shortFrameMs = 1000;

View lobby(quint64 newest, int offset = 0, int width = 400) {
    return View{{QStringLiteral("lobby"), newest}, offset, width};
}

// What the pixels came to show before the change.
enum class Drawn { Nothing, WholePaint, Moved, WholePaintPutOff };

} // namespace

class TestRepaintDecision : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void whatNewEntriesPaint_data();
    void whatNewEntriesPaint();
    void wholePaintAtMostOnceAFrame();
    void partPaintOverAnotherViewPaintsWhole();
    void buildsOnlyAChangedRoom();
};

void TestRepaintDecision::whatNewEntriesPaint_data() {
    QTest::addColumn<Drawn>("drawn");
    QTest::addColumn<View>("now");
    QTest::addColumn<int>("roomSize");
    QTest::addColumn<std::optional<quint64>>("added");
    const std::optional<quint64> whole;
    // Drawn: the lobby up to entry 10, at offset 0, 400 wide.
    QTest::newRow("two came") << Drawn::WholePaint << lobby(12) << 50 << std::optional<quint64>(2);
    QTest::newRow("after a move") << Drawn::Moved << lobby(12) << 50 << std::optional<quint64>(2);
    QTest::newRow("nothing drawn yet") << Drawn::Nothing << lobby(12) << 50 << whole;
    QTest::newRow("whole paint put off") << Drawn::WholePaintPutOff << lobby(12) << 50 << whole;
    QTest::newRow("nothing came") << Drawn::WholePaint << lobby(10) << 50 << whole;
    QTest::newRow("scrolled since") << Drawn::WholePaint << lobby(12, 30) << 50 << whole;
    QTest::newRow("resized since") << Drawn::WholePaint << lobby(12, 0, 300) << 50 << whole;
    QTest::newRow("another room") << Drawn::WholePaint
                                  << View{{QStringLiteral("other"), 12}, 0, 400} << 50 << whole;
    QTest::newRow("the room made anew, numbered lower")
        << Drawn::WholePaint << lobby(3) << 3 << whole;
    // The newest entry drawn is no longer in the room: the room dropped it as its oldest.
    QTest::newRow("more came than the room keeps") << Drawn::WholePaint << lobby(15) << 5 << whole;
    QTest::newRow("as many came as the room keeps less one")
        << Drawn::WholePaint << lobby(15) << 6 << std::optional<quint64>(5);
}

// Only entries that came at the newest end of the view the pixels show, nothing else changed,
// are drawn by moving what is drawn; anything else is a whole paint.
void TestRepaintDecision::whatNewEntriesPaint() {
    QFETCH(Drawn, drawn);
    QFETCH(View, now);
    QFETCH(int, roomSize);
    QFETCH(std::optional<quint64>, added);
    RepaintDecision decision;
    const View before = lobby(10);
    switch (drawn) {
    case Drawn::Nothing:
        break;
    case Drawn::WholePaint:
        QVERIFY(!decision.painting(before, true));
        break;
    case Drawn::Moved:
        decision.moved(before);
        break;
    case Drawn::WholePaintPutOff:
        QVERIFY(!decision.painting(before, true));
        QVERIFY(!decision.wholePaint(before, longFrameMs));
        break;
    }
    QCOMPARE(decision.addedAtNewestEnd(now, size_t(roomSize)), added);
}

void TestRepaintDecision::wholePaintAtMostOnceAFrame() {
    RepaintDecision decision;
    QSignalSpy due(&decision, &RepaintDecision::wholePaintDue);
    // Never painted: at once.
    QVERIFY(decision.wholePaint(lobby(10), longFrameMs));
    QVERIFY(!decision.painting(lobby(10), true));
    // Within the frame: put off, and asked again, still once.
    QVERIFY(!decision.wholePaint(lobby(11), shortFrameMs));
    QVERIFY(!decision.wholePaint(lobby(12), shortFrameMs));
    QVERIFY(!decision.wholePaint(lobby(13), shortFrameMs));
    QVERIFY(due.wait());
    QCOMPARE(due.size(), 1);
    // Once the frame has passed, at once again, and the pixels show what it paints.
    QVERIFY(decision.wholePaint(lobby(13), shortFrameMs));
    QCOMPARE(decision.addedAtNewestEnd(lobby(14), 50), std::optional<quint64>(1));
}

void TestRepaintDecision::partPaintOverAnotherViewPaintsWhole() {
    RepaintDecision decision;
    // Nothing known of the pixels yet.
    QVERIFY(decision.painting(lobby(10), false));
    QVERIFY(!decision.painting(lobby(10), true));
    QVERIFY(!decision.painting(lobby(10), false));
    // A change came between: the part would not match the rest.
    QVERIFY(decision.painting(lobby(11), false));
    QVERIFY(decision.painting(lobby(10, 5), false));
    decision.moved(lobby(11));
    QVERIFY(!decision.painting(lobby(11), false));
    // Put off, the pixels show what nobody knows until the whole paint.
    QVERIFY(!decision.wholePaint(lobby(11), longFrameMs));
    QVERIFY(decision.painting(lobby(11), false));
}

void TestRepaintDecision::buildsOnlyAChangedRoom() {
    RepaintDecision decision;
    const RepaintDecision::Room lobby{QStringLiteral("lobby"), 10};
    QVERIFY(decision.build(lobby));
    QVERIFY(!decision.build(lobby));
    QVERIFY(decision.build({QStringLiteral("lobby"), 11}));
    QVERIFY(decision.build({QStringLiteral("other"), 11}));
    QVERIFY(!decision.build({QStringLiteral("other"), 11}));
    decision.forgetBuild();
    QVERIFY(decision.build({QStringLiteral("other"), 11}));
}

QTEST_GUILESS_MAIN(TestRepaintDecision)
#include "tst_repaintdecision.moc"
