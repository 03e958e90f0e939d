#include "support/InkBounds.h"
#include "ui/content/EntryStyle.h"
#include "ui/content/EntryText.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/Palette.h"

#include <QApplication>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

using namespace chatdesk;

namespace {

const QColor ground(Qt::white);

// Pixels of a clear colour: a monochrome glyph has none.
int colouredPixels(const QImage &image) {
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            coloured += pixel.hsvSaturation() > 80 && pixel.value() > 60;
        }
    }
    return coloured;
}

// A layout of `text` as the program lays out chat text.
struct Laid {
    explicit Laid(const QString &text, const QFont &font) {
        const EmojiText::Prepared prepared = EmojiText::prepared(text);
        layout.setText(prepared.text);
        layout.setFont(font);
        layout.setFormats(prepared.formats);
        layout.beginLayout();
        layout.createLine().setLineWidth(1000);
        layout.endLayout();
    }
    QTextLayout layout;
};

QImage drawnMessage(const QString &text) {
    const EntryText message(text, EntryStyle().messageFont(), 300);
    QImage image(300, message.height(), QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    message.draw(painter, QPointF(0, 0));
    return image;
}

} // namespace

// With the fonts the package recommends, and whatever symbol or CJK fonts sit beside them,
// emoji come out whole and in colour and the common scripts show no empty boxes.
class TestEmojiText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sequencesDrawWholeInColour_data();
    void sequencesDrawWholeInColour();
    void paintedLinesDrawEmojiInColour();
    void textKeepsItsOwnFamily();
    void textAroundEmojiKeepsItsFont_data();
    void textAroundEmojiKeepsItsFont();
    void scriptsHaveGlyphs_data();
    void scriptsHaveGlyphs();
};

void TestEmojiText::initTestCase() {
    // What a desktop without a theme of its own hands the program: a generic family name.
    QApplication::setFont(QFont(QStringLiteral("Sans Serif")));
    Palette::applyTo(*qApp);
    QApplication::setFont(EmojiText::withColorEmoji(QApplication::font()));
    QVERIFY(QApplication::font().families().contains(QLatin1String(EmojiText::colorFamily)));
}

void TestEmojiText::sequencesDrawWholeInColour_data() {
    QTest::addColumn<QString>("sequence");
    QTest::newRow("woman technologist, ZWJ") << QStringLiteral("👩‍💻");
    QTest::newRow("thumbs up, skin tone") << QStringLiteral("👍🏽");
    QTest::newRow("keycap") << QStringLiteral("1️⃣");
    QTest::newRow("rainbow flag, selector and ZWJ") << QStringLiteral("🏳️‍🌈");
    QTest::newRow("flag of France") << QStringLiteral("🇫🇷");
    QTest::newRow("heart with selector") << QStringLiteral("❤️");
    QTest::newRow("new badge") << QStringLiteral("🆕");
    QTest::newRow("vip badge") << QStringLiteral("💫");
    QTest::newRow("couple with heart, selector inside") << QStringLiteral("👩‍❤️‍👨");
}

void TestEmojiText::sequencesDrawWholeInColour() {
    QFETCH(QString, sequence);
    const QFont font = EntryStyle().messageFont();
    QStringList seen;
    int emojiGlyphs = 0;
    const Laid laid(QStringLiteral("a") + sequence + QStringLiteral("b"), font);
    for (const QGlyphRun &run : laid.layout.glyphRuns()) {
        QVERIFY(!run.glyphIndexes().contains(0));
        const QString family = run.rawFont().familyName();
        seen << family + QLatin1Char(':') + QString::number(run.glyphIndexes().size());
        if (family == QLatin1String(EmojiText::colorFamily))
            emojiGlyphs += int(run.glyphIndexes().size());
        else
            QCOMPARE(run.glyphIndexes().size(), 2); // "a" and "b" alone
    }
    QVERIFY2(emojiGlyphs == 1, qPrintable(seen.join(QLatin1Char(' '))));

    // As the pane draws it: in colour, one emoji wide.
    const QImage shown = drawnMessage(sequence);
    QVERIFY(colouredPixels(shown) > 10);
    const int oneEmoji =
        inkBounds(drawnMessage(QStringLiteral("😀")), QRect(0, 0, 300, 100), ground).width();
    QVERIFY(qAbs(inkBounds(shown, shown.rect(), ground).width() - oneEmoji) <= oneEmoji / 4);
}

void TestEmojiText::paintedLinesDrawEmojiInColour() {
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    QFont font = QApplication::font();
    font.setPixelSize(FontSize::userMark);
    painter.setFont(font);
    EmojiText::drawLine(painter, image.rect(), Qt::AlignLeft, QStringLiteral("🏳️‍🌈"),
                        Qt::LeftToRight);
    painter.end();
    QVERIFY(colouredPixels(image) > 40);
    QVERIFY(inkBounds(image, image.rect(), ground).width() < 2 * FontSize::userMark);
}

// Letters, digits and spaces stay in the family the application font resolves to.
void TestEmojiText::textKeepsItsOwnFamily() {
    const QString family = QFontInfo(QFont(QStringLiteral("Sans Serif"))).family();
    const Laid laid(QStringLiteral("Version 2.0.2 of the app"), EntryStyle().messageFont());
    const QList<QGlyphRun> runs = laid.layout.glyphRuns();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().rawFont().familyName(), family);
}

// Digits, © and letters beside emoji stay in the text's font: only sequences go to the emoji one,
// and only they lose the selector the emoji font has no glyph for.
void TestEmojiText::textAroundEmojiKeepsItsFont_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("emoji");
    QTest::newRow("skin tone among words")
        << QStringLiteral("12 © ok 👍🏽 fine") << QStringLiteral("12 © ok 👍🏽 fine")
        << QStringList{QStringLiteral("👍🏽")};
    QTest::newRow("keycap and text heart")
        << QStringLiteral("#\uFE0F\u20E3 x ❤ ❤\uFE0F") << QStringLiteral("#\u20E3 x ❤ ❤")
        << QStringList{QStringLiteral("#\u20E3"), QStringLiteral("❤")};
    // Nothing past Latin-1 but the keycap mark: the cheap path for plain text must not take it.
    QTest::newRow("keycap without its selector")
        << QStringLiteral("call 1\u20E3 now") << QStringLiteral("call 1\u20E3 now")
        << QStringList{QStringLiteral("1\u20E3")};
    QTest::newRow("ZWJ in Devanagari is no emoji")
        << QStringLiteral("क्\u200Dष") << QStringLiteral("क्\u200Dष") << QStringList();
    QTest::newRow("plain") << QStringLiteral("hello") << QStringLiteral("hello") << QStringList();
}

void TestEmojiText::textAroundEmojiKeepsItsFont() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QStringList, emoji);
    const EmojiText::Prepared prepared = EmojiText::prepared(text);
    QCOMPARE(prepared.text, shown);
    QStringList ranges;
    for (const QTextLayout::FormatRange &range : prepared.formats) {
        ranges << prepared.text.mid(range.start, range.length);
        QCOMPARE(range.format.fontFamilies().toStringList(),
                 QStringList{QLatin1String(EmojiText::colorFamily)});
    }
    QCOMPARE(ranges, emoji);
}

void TestEmojiText::scriptsHaveGlyphs_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("arabic") << QStringLiteral("داني مرحبا");
    QTest::newRow("hebrew") << QStringLiteral("שלום דני");
    QTest::newRow("korean") << QStringLiteral("안녕하세요");
    QTest::newRow("devanagari") << QStringLiteral("नमस्ते दुनिया");
    QTest::newRow("thai") << QStringLiteral("สวัสดีครับ");
    QTest::newRow("chinese") << QStringLiteral("你好世界");
    QTest::newRow("japanese") << QStringLiteral("こんにちは");
    QTest::newRow("greek and cyrillic") << QStringLiteral("Γειά Привет");
}

// In the message font and in the italic one of times and notices ("X has join the room..").
void TestEmojiText::scriptsHaveGlyphs() {
    QFETCH(QString, text);
    for (const QFont &font : {EntryStyle().messageFont(), EntryStyle().smallItalicFont()}) {
        const Laid laid(text, font);
        for (const QGlyphRun &run : laid.layout.glyphRuns())
            QVERIFY2(!run.glyphIndexes().contains(0),
                     font.italic() ? "a missing glyph in italic" : "a missing glyph");
    }
}

QTEST_MAIN(TestEmojiText)
#include "tst_emojitext.moc"
