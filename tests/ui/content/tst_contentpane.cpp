#include "platform/UrlLauncher.h"
#include "session/SharedState.h"
#include "support/ContentPaneFixture.h"
#include "support/ImageServer.h"
#include "support/PaintCounter.h"
#include "support/TestConfig.h"
#include "ui/content/ContentPane.h"
#include "ui/content/EntryHeights.h"
#include "ui/content/EntryMediaIcon.h"
#include "ui/content/EntryNotice.h"
#include "ui/content/EntryRow.h"
#include "ui/content/FittedLines.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/SnackbarHost.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QWheelEvent>

#include <cstdio>
#include <unistd.h>

#include "support/RecordingLauncher.h"

using namespace chatdesk;

namespace {

TextMessage text(const QString &nickname, const QString &msg, const QString &avatar = QString()) {
    return TextMessage(avatar, nickname, msg, QStringLiteral("10:00"), QString());
}

TextMessage link(const QString &url) {
    return TextMessage(QString(), QStringLiteral("ann"), url, QStringLiteral("10:00"),
                       QStringLiteral("red"), true);
}

// The pane in a window of its own, over a pool whose room in focus is "lobby".
struct Pane {
    QTemporaryDir disk;
    SharedState shared{unreachableConfig()};
    ImageCache images{disk.path()};
    RecordingLauncher launcher;
    QWidget window;
    SnackbarHost snackbars{&window};
    ContentPane *content = nullptr;

    explicit Pane(QSize size = QSize(420, 500)) {
        shared.user.setData(memberInLobby());
        shared.pool.createRoom(QStringLiteral("Lobby"), QStringLiteral("lobby"));
        content = new ContentPane(shared, images, launcher, snackbars, &window);
        window.resize(size);
        content->setGeometry(window.rect());
        window.show();
    }

    QWidget *view() const { return content->viewport(); }
    void add(const ChatEntry &entry, const QString &room = QStringLiteral("lobby")) {
        shared.pool.addEntry(room, entry);
    }
    void fill(int count, const QString &room = QStringLiteral("lobby")) {
        for (int i = 0; i < count; ++i)
            add(text(QStringLiteral("ann"), QStringLiteral("hello %1").arg(i)), room);
    }
    void click(QPoint at) { QTest::mouseClick(view(), Qt::LeftButton, {}, at); }
    void clickTarget(int index, EntryTarget target) {
        const QList<QRect> rects = content->targetRects(index, target);
        QVERIFY(!rects.isEmpty());
        click(rects.first().center());
    }
    QImage grab() const { return view()->grab().toImage(); }
    // The part `rect` of the viewport as the window's backing store holds it, which is what the
    // screen shows, in the format grab() gives.
    QImage onScreen(const QRect &rect) const {
        const QPoint at = view()->mapTo(&window, rect.topLeft());
        return window.screen()
            ->grabWindow(window.winId(), at.x(), at.y(), rect.width(), rect.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

// Counts how often a widget shows or hides.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget *watched) { watched->installEventFilter(this); }
    int turns = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            ++turns;
        return false;
    }
};

// Collects what the program writes to standard output while it lives.
class StdoutCapture {
public:
    StdoutCapture() {
        _file.open();
        std::fflush(stdout);
        _saved = dup(STDOUT_FILENO);
        dup2(_file.handle(), STDOUT_FILENO);
    }
    ~StdoutCapture() { restore(); }
    QStringList lines() {
        restore();
        _file.seek(0);
        return QString::fromUtf8(_file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    void restore() {
        if (_saved < 0)
            return;
        std::fflush(stdout);
        dup2(_saved, STDOUT_FILENO);
        close(_saved);
        _saved = -1;
    }
    QTemporaryFile _file;
    int _saved = -1;
};

} // namespace

class TestContentPane : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newestEntryAtTheBottomEdge();
    void scrolledUpReaderKeepsDistanceFromBottom();
    void textSizeKeepsThePlace_data();
    void textSizeKeepsThePlace();
    void wheelAndScrollBarMoveTheView();
    void scrollBarComesAndGoesWithTheEntries();
    void scrollBarSettlesWhenGuessesMislead();
    void fullRoomKeepsEachHeightWithItsEntry();
    void otherRoomChangesNothingOnView();
    void switchingRoomsKeepsDistanceWithinNewRoom();
    void emptiedAndRemadeRoomIsDrawnAfresh();
    void noRoomInFocusShowsBackgroundOnly();
    void pageShowsAroundNotices();
    void nicknameTapAddressesSender_data();
    void nicknameTapAddressesSender();
    void onlyTextNicknamesAnswerTaps();
    void linkTap_data();
    void linkTap();
    void addressInTextIsLink_data();
    void addressInTextIsLink();
    void mediaTapAsksForPage();
    void reloadingLineOncePerBuild();
    void newEntriesPaintOnlyWhatTheyUncover_data();
    void newEntriesPaintOnlyWhatTheyUncover();
    void floodPaintsTheWholeViewOncePerFrame();
    void avatarLoadsOrFallsBack();
};

void TestContentPane::newestEntryAtTheBottomEdge() {
    Pane pane;
    pane.fill(3);
    const int bottom = pane.view()->height() - 1;
    QCOMPARE(pane.content->entryRect(0).bottom(), bottom);
    for (int i = 1; i < 4; ++i)
        QCOMPARE(pane.content->entryRect(i).bottom(), pane.content->entryRect(i - 1).top() - 1);
    const QRect newest = pane.content->entryRect(0);

    pane.add(text(QStringLiteral("bob"), QStringLiteral("a longer message that should wrap over "
                                                        "several lines in a pane this narrow")));
    QCOMPARE(pane.content->entryRect(0).bottom(), bottom);
    QVERIFY(pane.content->entryRect(0).height() > newest.height());
    QCOMPARE(pane.content->entryRect(1).bottom(), pane.content->entryRect(0).top() - 1);
    QCOMPARE(pane.content->entryRect(1).height(), newest.height());
    QCOMPARE(pane.content->scrollOffset(), 0);
}

void TestContentPane::scrolledUpReaderKeepsDistanceFromBottom() {
    Pane pane;
    pane.fill(60);
    pane.content->setScrollOffset(500);
    QCOMPARE(pane.content->scrollOffset(), 500);
    int watched = 0;
    while (pane.content->entryRect(watched).isNull() || pane.content->entryRect(watched).top() < 0)
        ++watched;
    const QRect before = pane.content->entryRect(watched);
    const QImage shownBefore = pane.grab();

    pane.add(text(QStringLiteral("ann"), QStringLiteral("hello again")));

    QCOMPARE(pane.content->scrollOffset(), 500);
    // Every entry is as high as the new one, so the view moved up by one entry.
    QCOMPARE(pane.content->entryRect(watched + 1), before.translated(0, -before.height()));
    QVERIFY(pane.grab() != shownBefore);
}

void TestContentPane::textSizeKeepsThePlace_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("percent");
    QTest::newRow("at the newest, larger") << 0 << 200;
    QTest::newRow("at the newest, smaller") << 0 << 70;
    QTest::newRow("scrolled up, larger") << 700 << 200;
    QTest::newRow("scrolled up, smaller") << 700 << 70;
}

// The entry at the view's bottom edge stays there, as far into it as before, and the rows at
// the new size lie one under the other.
void TestContentPane::textSizeKeepsThePlace() {
    QFETCH(int, offset);
    QFETCH(int, percent);
    Pane pane;
    for (int i = 0; i < 30; ++i) {
        pane.fill(1);
        if (i % 5 == 0)
            pane.add(ServerNotice(QStringLiteral("bob"), QStringLiteral("join"), QString()));
    }
    pane.content->setScrollOffset(offset);
    const int edge = pane.view()->height() - 1;
    int bottom = 0;
    while (!pane.content->entryRect(bottom).contains(0, edge))
        ++bottom;
    const QRect before = pane.content->entryRect(bottom);
    const double share = double(before.bottom() - edge) / before.height();

    pane.shared.writing.setTextScale(percent);

    const QRect after = pane.content->entryRect(bottom);
    QVERIFY(after.contains(0, edge));
    QVERIFY(percent > 100 ? after.height() > before.height() : after.height() < before.height());
    QVERIFY(qAbs(double(after.bottom() - edge) / after.height() - share) < 0.05);
    if (offset == 0)
        QCOMPARE(after.bottom(), edge);
    for (int i = 1; !pane.content->entryRect(i).isNull(); ++i)
        QCOMPARE(pane.content->entryRect(i).bottom(), pane.content->entryRect(i - 1).top() - 1);
}

void TestContentPane::wheelAndScrollBarMoveTheView() {
    Pane pane;
    pane.fill(60);
    QScrollBar *bar = pane.content->verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());

    const QPoint centre = pane.view()->rect().center();
    QWheelEvent wheel(centre, pane.view()->mapToGlobal(centre), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane.view(), &wheel);
    QVERIFY(pane.content->scrollOffset() > 0);
    QCOMPARE(bar->value(), bar->maximum() - pane.content->scrollOffset());

    bar->setValue(0);
    // At the top of the room its oldest entry, the welcome, meets the top edge.
    QCOMPARE(pane.content->entryRect(60).top(), 0);
    QCOMPARE(pane.content->scrollOffset(), bar->maximum());
    QVERIFY(pane.content->entryRect(0).isNull());
}

// A room that grows past the view while on view gets its scroll bar, and loses it when it is
// made anew with little in it.
void TestContentPane::scrollBarComesAndGoesWithTheEntries() {
    Pane pane;
    QVERIFY(QTest::qWaitForWindowExposed(&pane.window));
    QScrollBar *bar = pane.content->verticalScrollBar();
    pane.fill(2);
    runPassesToTheScreen();
    QVERIFY(!bar->isVisible());
    pane.fill(20);
    QTRY_VERIFY(bar->isVisible());
    pane.shared.pool.clear();
    pane.shared.pool.createRoom(QStringLiteral("Lobby"), QStringLiteral("lobby"));
    QTRY_VERIFY(!bar->isVisible());
}

// Entries of several lines each, a view's worth as measured but not as guessed: the bar comes once
// and stays. Guessing at the narrower width had it go again, and come back at the wider one, for
// ever, with a flood of showing events to a screen reader.
void TestContentPane::scrollBarSettlesWhenGuessesMislead() {
    Pane pane;
    QVERIFY(QTest::qWaitForWindowExposed(&pane.window));
    QScrollBar *bar = pane.content->verticalScrollBar();
    ShowCounter turns(bar);
    const int height = pane.view()->height();
    const QString words = QStringLiteral("a long line that wraps round the view ").repeated(6);
    const auto guessed = [&] {
        return qint64(pane.shared.pool.entries(QStringLiteral("lobby")).size()) *
               EntryHeights::guessedHeight;
    };
    while (guessed() + EntryHeights::guessedHeight <= height)
        pane.add(text(QStringLiteral("ann"), words));
    QTRY_VERIFY(bar->isVisible());
    for (int pass = 0; pass < 20; ++pass)
        runPassesToTheScreen();
    QVERIFY(bar->isVisible());
    QCOMPARE(turns.turns, 1);
}

// A full room lets its oldest entry go with every new one; the rows on view keep their heights,
// and the top of the bar still brings the oldest entry to the top edge though rows not yet looked
// at were only guessed.
void TestContentPane::fullRoomKeepsEachHeightWithItsEntry() {
    Pane pane;
    // Short and wide messages by turns, so that a height given to the wrong entry shows.
    const QString wide = QStringLiteral("words ").repeated(30);
    const auto fill = [&](size_t count) {
        for (size_t i = 0; i < count; ++i)
            pane.add(text(QStringLiteral("ann"), i % 2 ? wide : QStringLiteral("hi")));
    };
    fill(MessagePool::maxEntriesPerRoom);
    const size_t size = pane.shared.pool.entries(QStringLiteral("lobby")).size();
    QCOMPARE(size, MessagePool::maxEntriesPerRoom);
    pane.content->setScrollOffset(500);
    int watched = 0;
    while (pane.content->entryRect(watched).isNull() || pane.content->entryRect(watched).top() < 0)
        ++watched;
    const QRect before = pane.content->entryRect(watched);
    const QRect next = pane.content->entryRect(watched + 1);
    QVERIFY(before.height() != next.height());
    const int shortHeight = qMin(before.height(), next.height());
    const int wideHeight = qMax(before.height(), next.height());

    pane.add(text(QStringLiteral("bob"), QStringLiteral("hi")));
    QCOMPARE(pane.content->scrollOffset(), 500);
    QCOMPARE(pane.content->entryRect(watched + 1), before.translated(0, -shortHeight));
    pane.add(text(QStringLiteral("bob"), wide));
    QCOMPARE(pane.content->entryRect(watched + 2), before.translated(0, -shortHeight - wideHeight));

    QScrollBar *bar = pane.content->verticalScrollBar();
    bar->setValue(0);
    QCOMPARE(pane.content->entryRect(int(size) - 1).top(), 0);
    QCOMPARE(pane.content->scrollOffset(), bar->maximum());
}

void TestContentPane::otherRoomChangesNothingOnView() {
    Pane pane;
    pane.shared.pool.createRoom(QStringLiteral("Other"), QStringLiteral("other"));
    pane.fill(30);
    for (const int offset : {0, 200}) {
        pane.content->setScrollOffset(offset);
        const QImage before = pane.grab();
        const int maximum = pane.content->verticalScrollBar()->maximum();
        pane.fill(5, QStringLiteral("other"));
        QCOMPARE(pane.grab(), before);
        QCOMPARE(pane.content->scrollOffset(), offset);
        QCOMPARE(pane.content->verticalScrollBar()->maximum(), maximum);
    }
}

void TestContentPane::switchingRoomsKeepsDistanceWithinNewRoom() {
    Pane pane;
    MessagePool &pool = pane.shared.pool;
    pool.createRoom(QStringLiteral("Long"), QStringLiteral("long"));
    pool.createRoom(QStringLiteral("Short"), QStringLiteral("short"));
    pane.fill(40);
    const QString wide = QStringLiteral("words ").repeated(30);
    for (int i = 0; i < 40; ++i)
        pane.add(text(QStringLiteral("bob"), wide), QStringLiteral("long"));
    pane.content->setScrollOffset(300);
    const int lobbyRow =
        pane.content->entryRect(pane.content->entryRect(5).isNull() ? 6 : 5).height();

    pool.focusRoom(QStringLiteral("long"));
    QCOMPARE(pane.content->scrollOffset(), 300);
    int onView = 0;
    while (pane.content->entryRect(onView).isNull())
        ++onView;
    // The rows are the new room's, measured for it rather than taken from the last room.
    QVERIFY(pane.content->entryRect(onView).height() > lobbyRow);
    QCOMPARE(pane.content->entryRect(onView).bottom() - 300 +
                 onView * pane.content->entryRect(onView).height(),
             pane.view()->height() - 1);

    // A room shorter than the view can scroll nowhere: its newest entry sits at the bottom.
    pool.focusRoom(QStringLiteral("short"));
    QCOMPARE(pane.content->scrollOffset(), 0);
    QCOMPARE(pane.content->entryRect(0).bottom(), pane.view()->height() - 1);
    QCOMPARE(pane.content->entryRect(0).height(), EntryNotice::height);
    QVERIFY(pane.content->entryRect(1).isNull());
}

void TestContentPane::emptiedAndRemadeRoomIsDrawnAfresh() {
    Pane pane;
    pane.fill(10);
    QVERIFY(!pane.content->entryRect(3).isNull());
    // Emptying the pool and making the room again shows the room as it is now.
    pane.shared.pool.clear();
    pane.shared.pool.createRoom(QStringLiteral("Lobby"), QStringLiteral("lobby"));
    pane.add(text(QStringLiteral("bob"), QStringLiteral("first again")));
    QCOMPARE(pane.content->entryRect(1).height(), EntryNotice::height);
    QVERIFY(pane.content->entryRect(2).isNull());
    QCOMPARE(pane.content->entryRect(0).bottom(), pane.view()->height() - 1);
}

void TestContentPane::noRoomInFocusShowsBackgroundOnly() {
    Pane pane;
    pane.fill(3);
    pane.shared.pool.removeRoom(QStringLiteral("gone"));
    pane.shared.user.setCurrentRoomId(QStringLiteral("gone"));
    QVERIFY(pane.content->entryRect(0).isNull());
    const QImage shown = pane.grab();
    QCOMPARE(shown.pixel(0, 0), Palette::page);
    QCOMPARE(shown.pixel(shown.width() - 1, shown.height() - 1), Palette::page);
}

// A notice is a box on the page, and rows cover the page: the page shows around the box, also
// where a row was drawn before.
void TestContentPane::pageShowsAroundNotices() {
    Pane pane;
    pane.fill(20);
    QVERIFY(QTest::qWaitForWindowExposed(&pane.window));
    pane.content->clearFocus();
    runPassesToTheScreen();
    pane.add(ServerNotice(QStringLiteral("cy"), QStringLiteral("join"), QString()));
    runPassesToTheScreen();
    const QRect notice = pane.content->entryRect(0);
    QCOMPARE(notice.height(), EntryNotice::height);
    const QPoint corner = notice.topLeft() + QPoint(1, 1);
    QCOMPARE(pane.grab().pixel(corner), Palette::page);
    QCOMPARE(pane.onScreen(QRect(corner, QSize(1, 1))).pixel(0, 0), Palette::page);
}

void TestContentPane::nicknameTapAddressesSender_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("taps");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty input") << "" << 1 << "@ann, ";
    QTest::newRow("before typed text") << "hello" << 1 << "@ann, hello";
    QTest::newRow("twice") << "hello" << 2 << "@ann, @ann, hello";
    QTest::newRow("emoji typed") << "hi \U0001F600" << 1 << "@ann, hi \U0001F600";
}

void TestContentPane::nicknameTapAddressesSender() {
    QFETCH(QString, typed);
    QFETCH(int, taps);
    QFETCH(QString, expected);
    Pane pane;
    pane.add(text(QStringLiteral("ann"), QStringLiteral("hi")));
    pane.shared.input.setValue({typed, 1, 2});
    for (int i = 0; i < taps; ++i)
        pane.clickTarget(0, EntryTarget::Nickname);
    const TextEditingValue value = pane.shared.input.value();
    QCOMPARE(value.text, expected);
    QCOMPARE(value.selectionStart, int(expected.size()));
    QCOMPARE(value.selectionEnd, int(expected.size()));
}

void TestContentPane::onlyTextNicknamesAnswerTaps() {
    Pane pane;
    pane.add(PictureEntry(Sender(QString(), QStringLiteral("ann")),
                          QStringLiteral("http://x/p.png"), QStringLiteral("10:00")));
    pane.add(ServerNotice(QStringLiteral("bob"), QStringLiteral("join"), QString()));
    pane.shared.input.setValue({QStringLiteral("typed"), 5, 5});
    QSignalSpy media(pane.content, &ContentPane::mediaRequested);

    // Where a text row would have its nickname, a media row has it too, but it does nothing.
    const QRect picture = pane.content->entryRect(1);
    const EntryMediaIcon icon(QStringLiteral(":/images/img.png"), QSize(100, 100));
    FittedLines fitted;
    const EntryStyle style;
    const EntryRow row(QString(), QStringLiteral("ann"), QStringLiteral("10:00"), icon,
                       picture.width(), style, fitted);
    pane.click(row.nicknameRect().translated(picture.topLeft()).center());
    // A notice has nothing to tap; nor has the empty part of a row.
    pane.click(pane.content->entryRect(0).center());
    pane.click(picture.bottomRight() - QPoint(40, 5));

    QCOMPARE(pane.shared.input.text(), QStringLiteral("typed"));
    QVERIFY(media.isEmpty());
    QVERIFY(pane.launcher.asked.isEmpty());
}

void TestContentPane::linkTap_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opens");
    QTest::newRow("opens") << "https://example.com/a?b=1" << true;
    QTest::newRow("refused") << "javascript:alert(1)" << false;
}

void TestContentPane::linkTap() {
    QFETCH(QString, url);
    QFETCH(bool, opens);
    Pane pane;
    pane.launcher.can = opens;
    pane.add(link(url));
    QSignalSpy shown(&pane.snackbars, &SnackbarHost::noticeShown);

    // Each tap asks on its own, even while an earlier one's answer is on show.
    pane.clickTarget(0, EntryTarget::Link);
    pane.clickTarget(0, EntryTarget::Link);

    const QUrl asked(url, QUrl::StrictMode);
    QCOMPARE(pane.launcher.asked, QList<QUrl>({asked, asked}));
    QCOMPARE(pane.launcher.launched, opens ? QList<QUrl>({asked, asked}) : QList<QUrl>());
    if (opens) {
        QVERIFY(shown.isEmpty());
        return;
    }
    QCOMPARE(pane.snackbars.currentText(), QStringLiteral("Couldn't open ") + url);
    QCOMPARE(pane.snackbars.waiting(), 1);
    const QImage notice = pane.snackbars.grab().toImage();
    QCOMPARE(notice.pixel(2, 2), ContentPane::unopenableLinkColor);
    // The nickname of a link message still addresses its sender rather than opening the link.
    pane.clickTarget(0, EntryTarget::Nickname);
    QCOMPARE(pane.launcher.asked.size(), 2);
    QCOMPARE(pane.shared.input.text(), QStringLiteral("@ann, "));
}

void TestContentPane::addressInTextIsLink_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("link");
    QTest::newRow("full stop after") << "look at https://a.org/x."
                                     << "https://a.org/x";
    QTest::newRow("in brackets") << "(see https://a.org/x) now"
                                 << "https://a.org/x";
    QTest::newRow("in anchor markup, shown as typed") << "<a href=\"http://a.org/?q\">x</a>"
                                                      << "http://a.org/?q";
    QTest::newRow("ftp") << "get ftp://a.org/x now"
                         << "";
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "";
}

void TestContentPane::addressInTextIsLink() {
    QFETCH(QString, message);
    QFETCH(QString, link);
    Pane pane;
    pane.add(text(QStringLiteral("ann"), message));
    const QList<QRect> links = pane.content->targetRects(0, EntryTarget::Link);
    // The rest of the message is no link: a tap on its first character does nothing.
    const QRect row = pane.content->entryRect(0);
    const QRect nickname = pane.content->targetRects(0, EntryTarget::Nickname).first();
    pane.click(QPoint(nickname.left() + 2, nickname.bottom() + 8));
    QVERIFY(pane.launcher.asked.isEmpty());
    QVERIFY(pane.shared.input.text().isEmpty());
    if (link.isEmpty()) {
        QVERIFY(links.isEmpty());
        return;
    }
    QCOMPARE(links.size(), 1);
    QVERIFY(row.contains(links.first()));
    const QImage shown = pane.grab();
    bool linkColored = false;
    for (int y = links.first().top(); y <= links.first().bottom(); ++y)
        linkColored |= shown.pixel(links.first().center().x(), y) == Palette::link;
    QVERIFY(linkColored);
    pane.click(links.first().center());
    QCOMPARE(pane.launcher.launched, QList<QUrl>({QUrl(link, QUrl::StrictMode)}));
}

void TestContentPane::mediaTapAsksForPage() {
    Pane pane;
    pane.add(PictureEntry(Sender(QString(), QStringLiteral("ann")),
                          QStringLiteral("http://x/p.png"), QStringLiteral("10:00")));
    pane.add(AudioClipEntry(Sender(QString(), QStringLiteral("bob")),
                            QStringLiteral("http://x/a.mp3"), QStringLiteral("10:01")));
    pane.add(VideoClipEntry(Sender(QString(), QStringLiteral("cy")),
                            QStringLiteral("http://x/v.mp4"), QStringLiteral("10:02")));
    pane.add(YouTubeEntry(Sender(QString(), QStringLiteral("di")), QStringLiteral("dQw4w9WgXcQ"),
                          QStringLiteral("10:03")));
    QList<ChatEntry> requested;
    connect(pane.content, &ContentPane::mediaRequested, pane.content,
            [&](const ChatEntry &entry) { requested.append(entry); });

    for (int index = 3; index >= 0; --index)
        pane.clickTarget(index, EntryTarget::Media);

    QCOMPARE(requested.size(), 4);
    QCOMPARE(std::get<PictureEntry>(requested[0]).source(), QStringLiteral("http://x/p.png"));
    QCOMPARE(std::get<AudioClipEntry>(requested[1]).source(), QStringLiteral("http://x/a.mp3"));
    QCOMPARE(std::get<VideoClipEntry>(requested[2]).source(), QStringLiteral("http://x/v.mp4"));
    QCOMPARE(std::get<YouTubeEntry>(requested[3]).source(), QStringLiteral("dQw4w9WgXcQ"));
    // The boxes are the icons' own sizes.
    QCOMPARE(pane.content->targetRects(3, EntryTarget::Media).first().size(), QSize(100, 100));
    QCOMPARE(pane.content->targetRects(2, EntryTarget::Media).first().size(), QSize(100, 100));
    QCOMPARE(pane.content->targetRects(1, EntryTarget::Media).first().size(), QSize(60, 60));
    QCOMPARE(pane.content->targetRects(0, EntryTarget::Media).first().size(), QSize(60, 100));
}

void TestContentPane::reloadingLineOncePerBuild() {
    StdoutCapture capture;
    Pane pane;
    // Changes within one pass of the event loop, as a flood brings them: one build for them all.
    for (const QString &word :
         {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
        pane.add(text(QStringLiteral("ann"), word));
    pane.shared.status.togglePrivateRoomsLock();
    QCoreApplication::processEvents();
    // A change in a later pass is a build of its own; painting adds nothing.
    pane.add(text(QStringLiteral("ann"), QStringLiteral("four")));
    QCoreApplication::processEvents();
    pane.grab();
    pane.grab();
    QCoreApplication::processEvents();
    // Changes elsewhere in the pool leave the room on view as it was: no build for them.
    pane.shared.pool.createRoom(QStringLiteral("Other"), QStringLiteral("other"));
    pane.fill(3, QStringLiteral("other"));
    QCoreApplication::processEvents();
    // The first build and one for each pass with changes.
    QCOMPARE(capture.lines(), QStringList(3, QStringLiteral("reloading content")));
    // The room made anew under the same name is another room.
    StdoutCapture madeAnew;
    pane.shared.pool.clear();
    pane.shared.pool.createRoom(QStringLiteral("Lobby"), QStringLiteral("lobby"));
    QCoreApplication::processEvents();
    QCOMPARE(madeAnew.lines(), QStringList(1, QStringLiteral("reloading content")));
}

enum class BeforeNewEntries {
    Nothing,
    ScrolledUp,
    Focused,
    OldestEndOfFullRoom,
    PartPainted,
    WholePainted
};
enum class Painted { Uncovered, UncoveredAndFocusFrame, Whole };

void TestContentPane::newEntriesPaintOnlyWhatTheyUncover_data() {
    QTest::addColumn<BeforeNewEntries>("before");
    QTest::addColumn<Painted>("painted");
    QTest::newRow("at the newest end") << BeforeNewEntries::Nothing << Painted::Uncovered;
    QTest::newRow("scrolled up") << BeforeNewEntries::ScrolledUp << Painted::Uncovered;
    // The focus frame runs around the view and stays where it is.
    QTest::newRow("focused") << BeforeNewEntries::Focused << Painted::UncoveredAndFocusFrame;
    // A view at the oldest end of a full room stays with the oldest entry, and the oldest
    // entries go as new ones come.
    QTest::newRow("oldest end of a full room")
        << BeforeNewEntries::OldestEndOfFullRoom << Painted::Whole;
    // A paint between the change and its build drew the new entries already, in part of the
    // view or in all of it.
    QTest::newRow("part painted before the build")
        << BeforeNewEntries::PartPainted << Painted::Whole;
    QTest::newRow("whole painted before the build")
        << BeforeNewEntries::WholePainted << Painted::Whole;
}

// What is drawn moves up for new entries and only the strip they uncover is painted; where that
// would not show the room as it is, the whole view is painted. Either way the screen shows what
// a paint of the whole view shows.
void TestContentPane::newEntriesPaintOnlyWhatTheyUncover() {
    QFETCH(BeforeNewEntries, before);
    QFETCH(Painted, painted);
    Pane pane;
    // Two looks by turns, so that a row drawn in the wrong place shows.
    const QString wide = QStringLiteral("words ").repeated(20);
    const int count =
        before == BeforeNewEntries::OldestEndOfFullRoom ? int(MessagePool::maxEntriesPerRoom) : 60;
    for (int i = 0; i < count; ++i)
        pane.add(text(i % 2 ? QStringLiteral("ann") : QStringLiteral("bob"),
                      i % 2 ? wide : QStringLiteral("hi %1").arg(i)));
    QVERIFY(QTest::qWaitForWindowExposed(&pane.window));
    if (before == BeforeNewEntries::Focused)
        pane.content->setFocus();
    else
        pane.content->clearFocus();
    if (before == BeforeNewEntries::ScrolledUp)
        pane.content->setScrollOffset(500);
    if (before == BeforeNewEntries::OldestEndOfFullRoom)
        pane.content->verticalScrollBar()->setValue(0);
    runPassesToTheScreen();
    int watched = 0;
    while (pane.content->entryRect(watched).isNull())
        ++watched;
    const int watchedTop = pane.content->entryRect(watched).top();

    PaintCounter paints(pane.view());
    pane.add(text(QStringLiteral("cy"), wide));
    pane.add(text(QStringLiteral("dee"), QStringLiteral("short")));
    if (before == BeforeNewEntries::PartPainted)
        pane.view()->repaint(0, pane.view()->height() - 10, 10, 10);
    if (before == BeforeNewEntries::WholePainted)
        pane.view()->repaint();
    runPassesToTheScreen();

    const QRect view = pane.view()->rect();
    const int moved = watchedTop - pane.content->entryRect(watched + 2).top();
    const QRegion uncovered(0, view.height() - moved, view.width(), moved);
    QVERIFY(moved > 0);
    switch (painted) {
    case Painted::Uncovered:
        QCOMPARE(paints.region(), uncovered);
        break;
    case Painted::UncoveredAndFocusFrame:
        QVERIFY(paints.region().contains(uncovered.boundingRect()));
        QVERIFY(!QRegion(view).subtracted(paints.region()).isEmpty());
        break;
    case Painted::Whole:
        // Within a frame of the screen: one may just have been painted whole.
        QTRY_VERIFY(QRegion(view).subtracted(paints.region()).isEmpty());
        break;
    }
    QCOMPARE(pane.onScreen(view), pane.grab().convertToFormat(QImage::Format_RGB32));
}

// A flood brings more entries than the view holds on every pass of the event loop: the view is
// painted whole once a frame of the screen, not once a pass, and then shows the room as it is.
void TestContentPane::floodPaintsTheWholeViewOncePerFrame() {
    Pane pane;
    QVERIFY(QTest::qWaitForWindowExposed(&pane.window));
    // The first entries that overfill the view bring the scroll bar, and the view settles at its
    // new width.
    pane.fill(40);
    QTRY_VERIFY(pane.content->verticalScrollBar()->isVisible());
    const QRect view = pane.view()->rect();
    QTRY_COMPARE(pane.onScreen(view), pane.grab().convertToFormat(QImage::Format_RGB32));

    // The second flood comes right after the first one's paint, and is built at once.
    int wholePaints = 0;
    QElapsedTimer sinceFirstPaint;
    qint64 secondFloodAfterMs = -1;
    qint64 secondPaintAfterMs = -1;
    PaintCounter paints(pane.view());
    paints.painting = [&](const QRegion &region) {
        if (!QRegion(view).subtracted(region).isEmpty() || ++wholePaints > 2)
            return;
        if (wholePaints == 2) {
            secondPaintAfterMs = sinceFirstPaint.elapsed();
            return;
        }
        sinceFirstPaint.start();
        QMetaObject::invokeMethod(
            pane.content,
            [&] {
                pane.fill(40);
                pane.content->scrollOffset();
                secondFloodAfterMs = sinceFirstPaint.elapsed();
            },
            Qt::QueuedConnection);
    };
    pane.fill(40);
    QTRY_VERIFY(secondFloodAfterMs >= 0);
    const int frameMs = qRound(1000 / pane.window.screen()->refreshRate());
    if (secondFloodAfterMs >= frameMs)
        QSKIP("the second flood was not built within a frame of the first one's paint");
    QTRY_COMPARE(wholePaints, 2);
    QVERIFY2(secondPaintAfterMs >= frameMs - 1, qPrintable(QString::number(secondPaintAfterMs)));
    QCOMPARE(pane.content->entryRect(0).bottom(), view.bottom());
    QCOMPARE(pane.onScreen(view), pane.grab().convertToFormat(QImage::Format_RGB32));
}

void TestContentPane::avatarLoadsOrFallsBack() {
    ImageServer server;
    QImage red(64, 64, QImage::Format_ARGB32);
    red.fill(Qt::red);
    server.serve("/red.png", {200, "image/png", ImageServer::png(red), {}, false});

    Pane pane;
    QSignalSpy resolved(&pane.images, &ImageCache::resolved);
    pane.add(text(QStringLiteral("gone"), QStringLiteral("x"), server.url("/gone.png").toString()));
    pane.add(text(QStringLiteral("ann"), QStringLiteral("x"), server.url("/red.png").toString()));
    const QPoint redCentre =
        pane.content->entryRect(0).topLeft() + QPoint(EntryRow::padding + EntryRow::avatarSize / 2,
                                                      pane.content->entryRect(0).height() / 2);
    const QPoint goneCentre = redCentre - QPoint(0, pane.content->entryRect(0).height());

    // While they load, neither avatar shows a picture.
    QVERIFY(pane.grab().pixel(redCentre) != qRgb(255, 0, 0));
    QTRY_COMPARE(resolved.size(), 2);
    const QImage shown = pane.grab();
    QCOMPARE(shown.pixel(redCentre), qRgb(255, 0, 0));
    const QImage fallback = QImage(QStringLiteral(":/images/default_avatar.png"))
                                .scaled(EntryRow::avatarSize, EntryRow::avatarSize,
                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QColor expected = fallback.pixelColor(EntryRow::avatarSize / 2, EntryRow::avatarSize / 2);
    const QColor actual = shown.pixelColor(goneCentre);
    QVERIFY2(qAbs(actual.red() - expected.red()) + qAbs(actual.green() - expected.green()) +
                     qAbs(actual.blue() - expected.blue()) <
                 30,
             qPrintable(actual.name() + " vs " + expected.name()));
}

QTEST_MAIN(TestContentPane)
#include "tst_contentpane.moc"
