/*
 * Checks how chat entries are measured, laid out and drawn, by comparing the geometry the layout
 * classes report with the pixels the painter leaves in an off-screen image. A test builds an
 * entry, lays out a row for it with its own style and caches, then either asks that row for its
 * rectangles or renders the entry and looks at colors inside them. Other tests drive the caches of
 * heights, text layouts and fitted lines directly, to see what they keep and when they start over.
 * The painter is a member shared by all tests, so those that change its text scale set it back to
 * standard at their end.
 */
#include "core/EntryFacts.h"
#include "core/SignedInUser.h"
#include "ui/content/EntryHeights.h"
#include "ui/content/EntryMessageLine.h"
#include "ui/content/EntryNotice.h"
#include "ui/content/EntryPainter.h"
#include "ui/content/EntryRow.h"
#include "ui/content/EntryStyle.h"
#include "ui/content/EntryText.h"
#include "ui/content/EntryTextCache.h"
#include "ui/content/FittedLines.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/AvatarPainter.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace chatdesk;

namespace {

// Images start out filled with this opaque white, so a pixel still equal to it shows that nothing
// was painted there.
const QRgb untouched = qRgb(255, 255, 255);

// Compares channel by channel and ignores alpha. The tolerance is inclusive: with 2, a red of 100
// matches 98 to 102.
bool near(QRgb a, QRgb b, int tolerance) {
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The color `argb` takes when drawn over `under`.
QRgb over(QRgb argb, QRgb under) {
    // Plain source-over blending, rounded to whole channel values. An alpha of 51 gives a = 0.2,
    // so a black channel over 255 becomes 0 * 0.2 + 255 * 0.8 = 204.
    const qreal a = qAlpha(argb) / 255.0;
    const auto mix = [a](int top, int bottom) {
        return int(std::lround(top * a + bottom * (1 - a)));
    };
    // The result is opaque, as a pixel read back from an RGB32 image is, so the two can be
    // compared directly.
    return qRgb(mix(qRed(argb), qRed(under)), mix(qGreen(argb), qGreen(under)),
                mix(qBlue(argb), qBlue(under)));
}

// Counts the pixels of the area that match the color. The area has to lie inside the image,
// because its corners are used as pixel coordinates without clipping.
int count(const QImage &image, const QRect &area, QRgb color, int tolerance = 2) {
    int found = 0;
    // QRect's bottom() and right() name the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            found += near(image.pixel(x, y), color, tolerance);
    return found;
}

// Finds the longest unbroken horizontal stretch of a color, which tells an underline from the
// short strokes of letters.
int longestRun(const QImage &image, const QRect &area, QRgb color) {
    int longest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // The run starts at zero on each row, so a stretch ending at the right edge is not joined
        // to one starting at the left edge below.
        int run = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            run = near(image.pixel(x, y), color, 2) ? run + 1 : 0;
            longest = qMax(longest, run);
        }
    }
    return longest;
}

} // namespace

// Qt Test calls each slot once, or once per row where a slot of the same name ending in _data
// supplies a table. The members below live through all of these calls.
class TestContentEntries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messageColor_data();
    void messageColor();
    void serverTextIsPlainText();
    void noticeRow_data();
    void noticeRow();
    void heightsFollowWidthAndKind();
    void heightCacheKeepsOlderEntries();
    void heightCacheStartsOver_data();
    void heightCacheStartsOver();
    void longTextIsElided_data();
    void longTextIsElided();
    void layoutsAreKeptPerTextAndWidth();
    void nicknameAndTimeFitEachWidth();
    void fittedLinesHoldLittle();
    void rowsStayWholeAtEachScale_data();
    void rowsStayWholeAtEachScale();
    void scaleChangeLaysOutAnew();

private:
    // Paints one entry at the given width and at the height the painter itself asks for, so row
    // coordinates are also image coordinates.
    QImage render(const ChatEntry &entry, int width);

    // The order of these members matters: each is built from ones above it, and destruction runs
    // the other way, so the temporary directory goes after the image cache that was given its
    // path.
    QTemporaryDir _disk;
    ImageCache _images{_disk.path()};
    AvatarPainter _avatars{_images};
    SignedInUser _user;
    EntryPainter _painter{_avatars, _user};
};

QImage TestContentEntries::render(const ChatEntry &entry, int width) {
    QImage image(width, _painter.height(entry, width), QImage::Format_RGB32);
    // A new QImage holds undefined pixels; without the fill, the checks for untouched areas would
    // read garbage.
    image.fill(untouched);
    QPainter painter(&image);
    _painter.paint(painter, entry, image.rect(), 0);
    return image;
}

void TestContentEntries::messageColor_data() {
    QTest::addColumn<QString>("colorName");
    QTest::addColumn<bool>("hyperlink");
    QTest::addColumn<QRgb>("expected");
    // The subtitle color is blended over the row's background to get the color that really ends up
    // in the image.
    const QRgb row = EntryStyle::rowBackground;
    QTest::newRow("no colour: black") << "" << false << qRgb(0, 0, 0);
    QTest::newRow("red") << "red" << false << QRgb(0xFFF44336);
    QTest::newRow("pink") << "pink" << false << QRgb(0xFFE91E63);
    // A name outside the color table is expected to fall back to the row's subtitle color, not to
    // black.
    QTest::newRow("unknown: the row's own")
        << "purple" << false << over(EntryStyle::subtitleColor, row);
    // The sender's red is set here too, yet the link color has to win.
    QTest::newRow("link ignores the sender's") << "red" << true << QRgb(0xFF1976D2);
}

// Renders a message and looks for the expected color within the message's own rectangle, so that
// the nickname, time and avatar cannot satisfy the check.
void TestContentEntries::messageColor() {
    QFETCH(QString, colorName);
    QFETCH(bool, hyperlink);
    QFETCH(QRgb, expected);
    const TextMessage message(QString(), QStringLiteral("ann"),
                              hyperlink ? QStringLiteral("https://example.com/some/page")
                                        : QStringLiteral("HELLO WORLD MMMM"),
                              QStringLiteral("10:00"), colorName, hyperlink);
    const EntryStyle style;
    EntryTextCache layouts;
    const EntryMessageLine line(message, style, layouts);
    FittedLines fitted;
    // This row is never drawn. It has the same content, width and standard style as the rendered
    // one, so its subtitleRect() tells where in the image the message lies.
    const EntryRow row(QString(), message.nickname(), message.time(), line, 400, style, fitted);
    const QImage shown = render(message, 400);

    // Smoothed letter edges mix with the background and do not match, so a handful of fully
    // colored pixels is enough to prove the color.
    QVERIFY(count(shown, row.subtitleRect(), expected) > 5);
    // Nothing but black text comes out black: a name the table lacks is not black.
    if (expected != qRgb(0, 0, 0))
        QCOMPARE(count(shown, row.subtitleRect(), qRgb(0, 0, 0), 1), 0);
    // Only a link is underlined: one unbroken line as long as the link.
    const int run = longestRun(shown, row.subtitleRect(), expected);
    if (hyperlink)
        QVERIFY(run > row.subtitleRect().width() / 2);
    else
        QVERIFY(run < 40);
}

// Names, times and messages come from a server, so markup in them has to appear letter by letter
// and never be interpreted.
void TestContentEntries::serverTextIsPlainText() {
    const QString markup = QStringLiteral("<b>hi</b> &amp; <img src=x>");
    // A width of 1000 leaves room for the whole string on one line, so its measured width can be
    // compared with that of the raw characters.
    const EntryText text(markup, EntryStyle().messageFont(), 1000);
    QCOMPARE(text.lineRects().size(), 1);
    // Interpreted tags would take no space and make the line much narrower. One pixel of slack
    // covers the fractional line width against the whole-number advance. The nickname metrics do
    // the measuring, so the check relies on both fonts having equal advances.
    QVERIFY(qAbs(text.lineRects().first().width() -
                 EntryStyle().nicknameMetrics().horizontalAdvance(markup)) <= 1);

    const TextMessage message(QString(), QStringLiteral("<i>ann</i>"), markup,
                              QStringLiteral("<u>1</u>"), QString());
    const EntryStyle style;
    EntryTextCache layouts;
    const EntryMessageLine line(message, style, layouts);
    FittedLines fitted;
    const EntryRow row(QString(), message.nickname(), message.time(), line, 600, style, fitted);
    QCOMPARE(row.nicknameRect().width(),
             EntryStyle().nicknameMetrics().horizontalAdvance(message.nickname()));

    // Typed line breaks stay; a word longer than the line is broken rather than cut off.
    QCOMPARE(EntryText(QStringLiteral("one\ntwo\r\nthree"), EntryStyle().messageFont(), 1000)
                 .lineRects()
                 .size(),
             3);
    // Three lines of 200 pixels would hold 300 letters only if each were at most 2 pixels wide, so
    // a readable font needs more than three.
    const EntryText word(QString(300, QLatin1Char('x')), EntryStyle().messageFont(), 200);
    QVERIFY(word.lineRects().size() > 3);
    for (const QRectF &rect : word.lineRects())
        QVERIFY(rect.width() <= 200);
}

// Each row pairs a notice's flag with the sentence, box color and avatar expected for it.
void TestContentEntries::noticeRow_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRgb>("background");
    QTest::addColumn<bool>("avatar");
    QTest::newRow("connected") << "connected"
                               << "Welcome ann, you are in room lobby.." << EntryNotice::lightBlue
                               << false;
    // Joining and leaving concern a person, so these two expect an avatar; they differ in the
    // color of the box.
    QTest::newRow("join") << "join"
                          << "ann has join the room.." << EntryNotice::lightBlue << true;
    QTest::newRow("left") << "left"
                          << "ann has left the room.." << EntryNotice::lightGrey << true;
    QTest::newRow("conError") << "conError"
                              << "" << EntryNotice::lightGrey << false;
    // Flags are matched by exact letter case: "Join" is treated like an unknown flag and gets
    // neither the blue box nor the avatar of "join".
    QTest::newRow("other letter case") << "Join"
                                       << "" << EntryNotice::lightGrey << false;
    QTest::newRow("unknown") << "kicked"
                             << "" << EntryNotice::lightGrey << false;
}

void TestContentEntries::noticeRow() {
    QFETCH(QString, flag);
    QFETCH(QString, text);
    QFETCH(QRgb, background);
    QFETCH(bool, avatar);
    // Only the "connected" notice is given a room, since its sentence names one; the others carry
    // an empty optional.
    const ServerNotice notice(QStringLiteral("ann"), flag, QString(),
                              flag == QLatin1String("connected") ? QStringLiteral("lobby")
                                                                 : std::optional<QString>());
    QCOMPARE(noticeText(notice), text);
    QCOMPARE(_painter.height(notice, 400), EntryNotice::height);
    const QImage shown = render(notice, 400);

    // The samples below are taken at half height and at x = 200, the middle of the 400 pixel
    // image, away from the box's rounded ends.
    const int middle = EntryNotice::height / 2;
    // Two pixels in from the left and from the top still lie in the margin around the box, which
    // has to stay unpainted.
    QCOMPARE(shown.pixel(2, middle), untouched);
    QCOMPARE(shown.pixel(200, 2), untouched);
    // Inside the box, past its rounded end.
    QCOMPARE(shown.pixel(EntryNotice::margin + EntryNotice::radius, middle), background);
    // One pixel below the top margin is already box, which pins its upper edge.
    QCOMPARE(shown.pixel(200, EntryNotice::margin + 1), background);
    // A band of seven rows centered on the middle, from middle - 3 to middle + 3. The avatar's
    // flat circle color is looked for with no tolerance, so blended text edges are not taken for
    // it.
    const QRect line(0, middle - 3, shown.width(), 7);
    QCOMPARE(count(shown, line, AvatarPainter::emptyCircleColor, 0) > 0, avatar);
    // The text is black54 italic: its darkest pixels are well below the box's color.
    int darkest = 255;
    for (int x = 0; x < shown.width(); ++x)
        darkest = qMin(darkest, qGray(shown.pixel(x, middle)));
    // Checked both ways: a notice with text must have a dark pixel on its middle row, and one
    // without must have none.
    QCOMPARE(darkest < 160, !text.isEmpty());
}

void TestContentEntries::heightsFollowWidthAndKind() {
    const TextMessage longText(QString(), QStringLiteral("ann"),
                               QStringLiteral("word ").repeated(60), QStringLiteral("10:00"),
                               QString());
    // Sixty words wrap into more lines at 300 pixels than at 900, so the narrower row has to be
    // higher.
    QVERIFY(_painter.height(longText, 300) > _painter.height(longText, 900));
    // At 5000 pixels the text fits on one line, and the row's minimum height takes over.
    QCOMPARE(_painter.height(longText, 5000), EntryRow::minHeight);

    // None of these has text that wraps, so their height may not depend on the width. The picture
    // has to stay first, because the last check of this test takes it by index.
    const QList<ChatEntry> fixed{
        PictureEntry(Sender(QString(), QStringLiteral("ann")), QString(), QStringLiteral("1")),
        AudioClipEntry(Sender(QString(), QStringLiteral("ann")), QString(), QStringLiteral("1")),
        VideoClipEntry(Sender(QString(), QStringLiteral("ann")), QString(), QStringLiteral("1")),
        YouTubeEntry(Sender(QString(), QStringLiteral("ann")), QString(), QStringLiteral("1")),
        ServerNotice(QStringLiteral("ann"), QStringLiteral("join"), QString()),
    };
    for (const ChatEntry &entry : fixed)
        QCOMPARE(_painter.height(entry, 300), _painter.height(entry, 900));
    // The icon box plus the nickname line, with the row's padding.
    QCOMPARE(_painter.height(fixed[0], 300),
             100 + EntryStyle().nicknameMetrics().height() + 2 * EntryRow::verticalPadding);
}

// Follows one room through arrivals and a removal, checking that heights belong to entries and not
// to their positions.
void TestContentEntries::heightCacheKeepsOlderEntries() {
    RoomEntries room;
    // The number of the room's newest entry. It moves with each add(), so the first two messages
    // become 11 and 12; the cache tells entries apart by these numbers.
    quint64 newest = 10; // numbered as a pool numbers them
    const auto add = [&](const ChatEntry &entry) {
        // The newest entry sits at index 0, so each arrival moves the older ones up by one.
        room.push_front(entry);
        ++newest;
    };
    const auto message = [](int words) {
        return TextMessage(QString(), QStringLiteral("ann"),
                           QStringLiteral("word ").repeated(words), QStringLiteral("1"), QString());
    };
    add(message(40));
    add(message(80));
    EntryHeights heights(_painter);
    // Following a room measures nothing yet: both entries count with the guessed height.
    heights.follow(QStringLiteral("lobby"), room, newest, 400);
    QCOMPARE(heights.total(), qint64(2 * EntryHeights::guessedHeight));
    // Asking for one entry's height measures it and replaces its guess in the total.
    const int tall = heights.at(room, 0);
    const int medium = heights.at(room, 1);
    // The two heights have to differ from each other and from the guess, or the totals below could
    // not show which entry a height came from.
    QVERIFY(tall > medium && medium > EntryHeights::guessedHeight);
    QCOMPARE(heights.total(), qint64(tall + medium));

    // A new entry at the newest end while the oldest goes, as past a room's cap: the new one is
    // guessed until measured, the one that went no longer counts, the other keeps its height.
    add(ServerNotice(QStringLiteral("bob"), QStringLiteral("join"), QString()));
    // The room has two entries before and after this step, so its size does not reveal the change.
    // The newest number does: it went from 12 to 13, leaving entries 13 and 12.
    room.pop_back();
    heights.follow(QStringLiteral("lobby"), room, newest, 400);
    QCOMPARE(heights.total(), qint64(EntryHeights::guessedHeight + tall));
    // The 80-word message moved from index 0 to index 1 and brought its measured height along.
    QCOMPARE(heights.at(room, 1), tall);
    QCOMPARE(heights.at(room, 0), EntryNotice::height);
    QCOMPARE(heights.total(), qint64(EntryNotice::height + tall));

    add(message(40));
    heights.follow(QStringLiteral("lobby"), room, newest, 400);
    // Entry 14 is the one still guessed. It has 40 words like the first message, so it measures to
    // the same medium height.
    heights.measureAll(room);
    QCOMPARE(heights.total(), qint64(medium + EntryNotice::height + tall));
}

void TestContentEntries::heightCacheStartsOver_data() {
    QTest::addColumn<QString>("roomId");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("skipped");
    // A room with another id may number its entries alike, so the id alone has to be enough to
    // drop the heights.
    QTest::newRow("another room") << "other" << 400 << 0;
    // Text wraps differently at another width, which makes each measured height stale.
    QTest::newRow("another width") << "lobby" << 500 << 0;
    // A room made again numbers on past every entry the old one had.
    QTest::newRow("room made again") << "lobby" << 400 << 5;
}

// Measures a room fully, then follows it with one thing changed; the total falling back to guesses
// shows that no old height was used.
void TestContentEntries::heightCacheStartsOver() {
    QFETCH(QString, roomId);
    QFETCH(int, width);
    QFETCH(int, skipped);
    RoomEntries room;
    for (int i = 0; i < 3; ++i)
        room.push_front(TextMessage(QString(), QStringLiteral("ann"),
                                    QStringLiteral("word ").repeated(60), QStringLiteral("1"),
                                    QString()));
    EntryHeights heights(_painter);
    heights.follow(QStringLiteral("lobby"), room, 3, 400);
    heights.measureAll(room);
    // Without this the last comparison could pass even if the measured heights had been kept.
    QVERIFY(heights.total() > qint64(3 * EntryHeights::guessedHeight));

    // With 5 skipped the newest number is 3 + 5 = 8, so the three entries are 6 to 8 and share
    // none with the earlier 1 to 3, although room id, width and size are the same.
    heights.follow(roomId, room, 3 + quint64(skipped), width);
    QCOMPARE(heights.total(), qint64(3 * EntryHeights::guessedHeight));
}

void TestContentEntries::longTextIsElided_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Counted in QString's UTF-16 units, not in visible characters; an emoji outside the basic
    // plane takes two.
    const qsizetype limit = EntryText::maxShownCharacters;
    const QString atLimit(limit, QLatin1Char('x'));
    QTest::newRow("at the limit") << atLimit << atLimit;
    // One character too many is replaced by an ellipsis, so the shown text is the limit plus that
    // one sign.
    QTest::newRow("one over") << atLimit + "y" << atLimit + QChar(0x2026);
    // What the site shows of one message, whatever the constant says.
    QTest::newRow("a million, no spaces")
        << QString(1'000'000, QLatin1Char('z')) << QString(4000, QLatin1Char('z')) + QChar(0x2026);
    // A pair of surrogates across the limit goes whole or not at all.
    const QString emoji = QStringLiteral("\U0001F600");
    // The emoji's two halves fall on either side of the limit. With a limit of 4000 there are 3999
    // letters, then one half inside and one outside; cutting at 4000 would leave a broken half, so
    // the cut comes one earlier.
    const QString straddling = QString(limit - 1, QLatin1Char('x')) + emoji + "tail";
    QTest::newRow("surrogate pair at the limit")
        << straddling << QString(limit - 1, QLatin1Char('x')) + QChar(0x2026);
}

void TestContentEntries::longTextIsElided() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // The narrow width makes the text wrap, which must not affect where it is cut.
    const EntryText laidOut(text, EntryStyle().messageFont(), 300);
    QCOMPARE(laidOut.shownText(), shown);

    // The entry keeps all of it; only the drawing is cut.
    const TextMessage message(QString(), QStringLiteral("ann"), text, QStringLiteral("10:00"),
                              QString());
    QCOMPARE(message.text(), text);
}

// Compares addresses, not contents: the same address means that the kept layout was handed out
// again.
void TestContentEntries::layoutsAreKeptPerTextAndWidth() {
    const EntryStyle style;
    EntryTextCache layouts;
    const QString text = QStringLiteral("a message of a few words");
    const QFont font = EntryStyle().messageFont();
    const EntryText *first = &layouts.text(text, font, 200);
    QCOMPARE(&layouts.text(text, font, 200), first);
    QCOMPARE(&layouts.text(QString(text), font, 200), first); // a copy shares the text
    // The width is part of what identifies a layout, since the line breaks depend on it.
    QVERIFY(&layouts.text(text, font, 300) != first);
    // Equal words in another entry's own string are another entry.
    const QString same = QStringLiteral("a message of a few ") + QStringLiteral("words");
    QVERIFY(&layouts.text(same, font, 200) != first);
    // Reads the first layout again after two others were added, so the cache has to have kept it
    // in place.
    QCOMPARE(layouts.text(same, font, 200).height(), first->height());
}

// Rows of one sender in panes of different widths, one after the other: each row fits the
// nickname and the time to its own width.
void TestContentEntries::nicknameAndTimeFitEachWidth() {
    const QString nickname = QStringLiteral("a nickname far too long for a narrow pane");
    const QString time = QStringLiteral("a time that is not short at all");
    const TextMessage message(QString(), nickname, QStringLiteral("hi"), time, QString());
    const EntryStyle style;
    EntryTextCache layouts;
    const EntryMessageLine line(message, style, layouts);
    // The expected values are worked out here from font metrics, independently of the cache under
    // test.
    const QFontMetrics names = EntryStyle().nicknameMetrics();
    const QFontMetrics times = EntryStyle().smallItalicMetrics();
    FittedLines fitted;
    // The return to 300 matters: a fit kept from the 900 pixel row would be too wide for it.
    for (const int width : {300, 900, 300}) {
        const EntryRow row(QString(), nickname, time, line, width, style, fitted);
        const int textWidth = row.subtitleRect().width();
        // The time may take up to a third of the row: 100 pixels of 300, or 300 of 900.
        const QString fittedTime = times.elidedText(time, Qt::ElideRight, width / 3);
        const int timeWidth = times.horizontalAdvance(fittedTime);
        // The message ends one gap before the time, which itself ends at the right padding. The
        // final 1 is there because QRect::right() is the last column inside, not the one after it.
        QCOMPARE(row.subtitleRect().right(),
                 width - EntryRow::padding - timeWidth - EntryRow::gap - 1);
        const QString fittedName = names.elidedText(nickname, Qt::ElideRight, textWidth);
        QCOMPARE(row.nicknameRect().width(), qMin(textWidth, names.horizontalAdvance(fittedName)));
    }
}

// A server's long nicknames, many of them or one beyond all, leave rows holding no more than
// their limit.
void TestContentEntries::fittedLinesHoldLittle() {
    const TextMessage message(QString(), QStringLiteral("ann"), QStringLiteral("hi"),
                              QStringLiteral("10:00"), QString());
    const EntryStyle style;
    EntryTextCache layouts;
    const EntryMessageLine line(message, style, layouts);
    FittedLines fitted;
    for (int i = 0; i < 100; ++i) {
        // The leading number makes each nickname different, so none can reuse an earlier fit. The
        // loop asks for about 200,000 characters in all.
        const QString nickname = QString::number(i) + QString(2000, QLatin1Char('n'));
        const EntryRow row(QString(), nickname, message.time(), line, 400, style, fitted);
    }
    // Rules out a cache that stays below its limit by keeping nothing.
    QVERIFY(fitted.charactersKept() > 0);
    QVERIFY(fitted.charactersKept() <= FittedLines::maxCharacters);
    // A single name as long as the whole limit must not push the total over it either.
    const EntryRow row(QString(), QString(FittedLines::maxCharacters, QLatin1Char('x')),
                       message.time(), line, 400, style, fitted);
    QVERIFY(fitted.charactersKept() <= FittedLines::maxCharacters);
}

void TestContentEntries::rowsStayWholeAtEachScale_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("width");
    QTest::newRow("70 %") << 70 << 800;
    QTest::newRow("standard") << 100 << 800;
    QTest::newRow("200 %") << 200 << 800;
    // At 200 % a width of 480 offers as much room as 240 would at the standard size, the tightest
    // case in the table.
    QTest::newRow("200 %, narrow") << 200 << 480;
}

// A larger text makes larger rows: nickname, time, avatar and message each in the row, none over
// another, each as high as its font, a notice's box as high as its line.
void TestContentEntries::rowsStayWholeAtEachScale() {
    QFETCH(int, percent);
    QFETCH(int, width);
    const EntryStyle style(percent);
    const TextMessage message(QString(), QStringLiteral("Maximilian"),
                              QStringLiteral("a message of a few words that wraps"),
                              QStringLiteral("12:34:56"), QString());
    EntryTextCache layouts;
    FittedLines fitted;
    const EntryMessageLine line(message, style, layouts);
    const EntryRow row(QString(), message.nickname(), message.time(), line, width, style, fitted);
    // The row's rectangles are relative to its own top left corner, so this one starts at 0,0.
    const QRect whole(0, 0, width, row.height());
    for (const QRect &part :
         {row.nicknameRect(), row.timeRect(), row.avatarRect(), row.subtitleRect()}) {
        QVERIFY2(whole.contains(part), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(part.x())
                                                      .arg(part.y())
                                                      .arg(part.width())
                                                      .arg(part.height())));
    }
    QCOMPARE(row.nicknameRect().height(), style.nicknameMetrics().height());
    QCOMPARE(row.timeRect().height(), style.smallItalicMetrics().height());
    // Compared with the advance of the complete time, so the time must not be shortened even in
    // the narrow row, where a third of the width is 160 pixels.
    QCOMPARE(row.timeRect().width(), style.smallItalicMetrics().horizontalAdvance(message.time()));
    QVERIFY(!row.nicknameRect().intersects(row.timeRect()));
    QVERIFY(!row.subtitleRect().intersects(row.timeRect()));
    QVERIFY(!row.nicknameRect().intersects(row.subtitleRect()));
    QVERIFY(!row.avatarRect().intersects(row.nicknameRect()));
    QCOMPARE(row.avatarRect().width(), style.scaled(EntryRow::avatarSize));

    // The painter has a scale of its own. It is set to match the local style, so that its heights
    // and the rendered image agree with the row built above.
    _painter.setTextScale(percent);
    QCOMPARE(_painter.height(message, width), row.height());
    const ServerNotice notice(QStringLiteral("ann"), QStringLiteral("join"), QString());
    const int noticeHeight = _painter.height(notice, width);
    QCOMPARE(noticeHeight, EntryNotice::heightIn(style));
    // What remains of the notice after the margins above and below is the box, which has to hold a
    // full line of its text.
    QVERIFY(noticeHeight - 2 * style.scaled(EntryNotice::margin) >=
            style.smallItalicMetrics().height());
    // The text is drawn: the row's nickname area holds dark pixels at every size.
    const QImage shown = render(message, width);
    int darkest = 255;
    for (int y = row.nicknameRect().top(); y <= row.nicknameRect().bottom(); ++y)
        for (int x = row.nicknameRect().left(); x <= row.nicknameRect().right(); ++x)
            darkest = qMin(darkest, qGray(shown.pixel(x, y)));
    QVERIFY(darkest < 160);
    // The painter outlives this test, and the others expect standard sizes from it.
    _painter.setTextScale(EntryStyle::standardPercent);
}

// What the painter kept of the rows at one size is not used at the next.
void TestContentEntries::scaleChangeLaysOutAnew() {
    const TextMessage message(QString(), QStringLiteral("Maximilian"), QStringLiteral("hello"),
                              QStringLiteral("10:00"), QString());
    // Measuring here first makes the painter keep layouts at standard size, which the change of
    // scale then has to discard.
    const int standard = _painter.height(message, 500);
    // value(0) gives an empty rectangle if the list has no entries, so a missing nickname fails
    // the comparison instead of reading past the end.
    const QRect standardName = _painter.targetRects(message, 500, EntryTarget::Nickname).value(0);
    QCOMPARE(standardName.width(),
             EntryStyle().nicknameMetrics().horizontalAdvance(message.nickname()));
    _painter.setTextScale(200);
    QVERIFY(_painter.height(message, 500) > standard);
    const QRect largeName = _painter.targetRects(message, 500, EntryTarget::Nickname).value(0);
    QCOMPARE(largeName.width(),
             EntryStyle(200).nicknameMetrics().horizontalAdvance(message.nickname()));
    QCOMPARE(largeName.height(), EntryStyle(200).nicknameMetrics().height());
    _painter.setTextScale(EntryStyle::standardPercent);
    // The way back counts as well: layouts made at 200 % must not be used at the standard size.
    QCOMPARE(_painter.height(message, 500), standard);
}

// The generated main() creates the application object before the test object, which fonts and
// their metrics need.
QTEST_MAIN(TestContentEntries)
#include "tst_contententries.moc"
