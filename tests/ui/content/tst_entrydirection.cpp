/*
 * Draws text and whole rows into images, then looks for the ink to learn at which edge it starts.
 * The first test lays out an EntryText alone and checks its lines one by one. The second paints a
 * row through EntryPainter and compares the ink with the rectangles of an EntryRow built from the
 * same message and width.
 */
#include "core/SignedInUser.h"
#include "core/TextMessage.h"
#include "support/InkBounds.h"
#include "ui/content/EntryMessageLine.h"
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

// Fills the image and is also handed to inkBounds as the background; the two uses must agree for
// ink to be told from ground.
const QColor ground(Qt::white);

// Wide enough for a short line, narrow enough that the long texts below wrap.
constexpr int lineWidth = 240;

QString longArabic() {
    return QStringLiteral("مرحبا بكم جميعا في هذه الغرفة، كيف حالكم اليوم؟ أتمنى أن تكونوا بخير");
}

} // namespace

// Each message and nickname is laid out in its own direction: a right-to-left one starts at the
// right edge of its place, its wrapped lines too.
class TestEntryDirection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messageLinesStartAtTheirLeadingEdge_data();
    void messageLinesStartAtTheirLeadingEdge();
    void rowPartsStartAtTheirLeadingEdge_data();
    void rowPartsStartAtTheirLeadingEdge();

private:
    // The order of these members matters: each initialiser uses members declared above it, and
    // destruction runs in reverse, so the directory outlives the cache that was given its path.
    QTemporaryDir _disk;
    ImageCache _images{_disk.path()};
    AvatarPainter _avatars{_images};
    SignedInUser _user;
    EntryPainter _painter{_avatars, _user};
};

void TestEntryDirection::messageLinesStartAtTheirLeadingEdge_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightToLeft");
    // A minimum, not an exact count, since where a text wraps depends on the fonts of the machine.
    QTest::addColumn<int>("lines");
    QTest::newRow("arabic, wrapped") << longArabic() << true << 2;
    QTest::newRow("hebrew with english") << QStringLiteral("שלום לכולם, see you!") << true << 1;
    // Digits have no strong direction in Unicode's bidirectional rules, so the first Hebrew letter
    // decides.
    QTest::newRow("digits then hebrew") << QStringLiteral("3 הודעות חדשות") << true << 1;
    QTest::newRow("english, wrapped")
        << QStringLiteral("good morning everybody, how are you all today? fine I hope") << false
        << 2;
    QTest::newRow("english with arabic") << QStringLiteral("Hello مرحبا") << false << 1;
    // Both lines are expected at the right edge, "hello" too: the direction belongs to the whole
    // text, not to the single line.
    QTest::newRow("lines of both") << QStringLiteral("שלום\nhello") << true << 2;
}

void TestEntryDirection::messageLinesStartAtTheirLeadingEdge() {
    QFETCH(QString, text);
    QFETCH(bool, rightToLeft);
    QFETCH(int, lines);
    // The layout and the image share one width, so the right edge of the text's place is the
    // image's last column, 239.
    const EntryText laidOut(text, EntryStyle().messageFont(), lineWidth);
    QImage image(lineWidth, laidOut.height(), QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    laidOut.draw(painter, QPointF(0, 0));
    painter.end();

    const QList<QRectF> rects = laidOut.lineRects();
    // Also keeps the loop below from passing without having looked at a line.
    QVERIFY(rects.size() >= lines);
    for (const QRectF &rect : rects) {
        // The middle of the line: marks above and below letters reach into the next one.
        const QRect band(0, int(rect.top() + rect.height() / 4), lineWidth, int(rect.height() / 2));
        const QRect ink = inkBounds(image, band, ground);
        QVERIFY(!ink.isEmpty());
        if (rightToLeft)
            QVERIFY2(ink.right() >= lineWidth - 4, qPrintable(QString::number(ink.right())));
        else
            QVERIFY2(ink.left() <= 3, qPrintable(QString::number(ink.left())));
        // The line's place, which a tap on a link is tested against, is where its ink is.
        QVERIFY(rect.left() <= ink.left() + 3);
        // Glyphs need not fill their advance exactly and may reach past it, hence the 3 pixels
        // allowed on both sides.
        QVERIFY(rect.right() >= ink.right() - 3);
    }
}

void TestEntryDirection::rowPartsStartAtTheirLeadingEdge_data() {
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("nicknameRightToLeft");
    QTest::addColumn<bool>("textRightToLeft");
    QTest::newRow("arabic both") << QStringLiteral("داني") << QStringLiteral("مرحبا") << true
                                 << true;
    // The name mixes scripts, and its Hebrew start makes it right-to-left, while the text under it
    // goes the other way: the two directions must not influence each other.
    QTest::newRow("hebrew name, english text")
        << QStringLiteral("דני Dan") << QStringLiteral("hello there") << true << false;
    QTest::newRow("english name, hebrew text")
        << QStringLiteral("Dan") << QStringLiteral("שלום!") << false << true;
    QTest::newRow("english both") << QStringLiteral("Dan") << QStringLiteral("hi") << false
                                  << false;
}

void TestEntryDirection::rowPartsStartAtTheirLeadingEdge() {
    QFETCH(QString, nickname);
    QFETCH(QString, text);
    QFETCH(bool, nicknameRightToLeft);
    QFETCH(bool, textRightToLeft);
    const TextMessage message(QString(), nickname, text, QStringLiteral("10:00"), QString());
    const EntryStyle style;
    EntryTextCache layouts;
    const EntryMessageLine line(message, style, layouts);
    const int width = 500;
    FittedLines fitted;
    // Built here only to learn the height and where the parts belong. Its rectangles fit the
    // painted image because the width, 500, and the message are the same as the painter gets.
    const EntryRow row(QString(), nickname, message.time(), line, width, style, fitted);
    QImage image(width, row.height(), QImage::Format_RGB32);
    QPainter painter(&image);
    _painter.paint(painter, message, image.rect(), 0);
    painter.end();
    const QColor background = QColor::fromRgba(EntryStyle::rowBackground);

    const QRect subtitle = row.subtitleRect();
    const QRect name = row.nicknameRect();
    // Comparing the equality with the flag checks both ways: "Dan" must share its left edge with
    // the subtitle and must not share the right one. The nicknames therefore have to be narrower
    // than the subtitle.
    QCOMPARE(name.right() == subtitle.right(), nicknameRightToLeft);
    QCOMPARE(name.left() == subtitle.left(), !nicknameRightToLeft);
    // Searches the subtitle's whole width at the nickname's height, as a name painted at the wrong
    // end would go unnoticed if only its own rectangle were searched.
    const QRect nameInk = inkBounds(
        image, QRect(subtitle.left(), name.top(), subtitle.width(), name.height()), background);
    QVERIFY(name.adjusted(-2, -2, 2, 2).contains(nameInk));

    // The subtitle's rectangle says nothing about direction here, so the ink itself must come
    // within 4 pixels of the right edge or 3 of the left.
    const QRect textInk = inkBounds(image, subtitle, background);
    if (textRightToLeft)
        QVERIFY(textInk.right() >= subtitle.right() - 4);
    else
        QVERIFY(textInk.left() <= subtitle.left() + 3);
}

QTEST_MAIN(TestEntryDirection)
#include "tst_entrydirection.moc"
