#include "support/InkBounds.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/TextDirection.h"

#include <QPainter>
#include <QTest>
#include <QTextLayout>

using namespace chatdesk;

namespace {

const QColor ground(Qt::white);
const QSize place(400, 40);

// `text` drawn as the painters draw a line of chat text, with `alignment` at its leading
// edge, in `direction`.
QImage drawn(const QString &text, Qt::Alignment alignment = Qt::AlignLeft,
             Qt::LayoutDirection direction = Qt::LayoutDirectionAuto) {
    QImage image(place, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(Qt::black);
    EmojiText::drawLine(painter, image.rect(), alignment, text,
                        direction == Qt::LayoutDirectionAuto ? TextDirection::of(text) : direction);
    return image;
}

QRect ink(const QImage &image) {
    return inkBounds(image, image.rect(), ground);
}

} // namespace

// Chat texts read in their own direction, from their first strong character, whatever the
// window's direction is.
class TestTextDirection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lineStartsAtItsOwnLeadingEdge_data();
    void lineStartsAtItsOwnLeadingEdge();
    void punctuationEndsWhereItsTextEnds_data();
    void punctuationEndsWhereItsTextEnds();
    void wordsFollowTheFirstStrongOne();
};

void TestTextDirection::lineStartsAtItsOwnLeadingEdge_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("arabic") << QStringLiteral("مرحبا بكم في الغرفة") << true;
    QTest::newRow("hebrew then english") << QStringLiteral("שלום world!") << true;
    QTest::newRow("english then hebrew") << QStringLiteral("Hello שלום") << false;
    QTest::newRow("digits then hebrew") << QStringLiteral("2024 שנה טובה") << true;
    QTest::newRow("digits then arabic") << QStringLiteral("١٢ رسالة") << true;
    QTest::newRow("digits alone") << QStringLiteral("12345") << false;
    QTest::newRow("punctuation then english") << QStringLiteral("...ok") << false;
    QTest::newRow("english") << QStringLiteral("good morning") << false;
}

void TestTextDirection::lineStartsAtItsOwnLeadingEdge() {
    QFETCH(QString, text);
    QFETCH(bool, rightToLeft);
    QCOMPARE(TextDirection::of(text), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    const QTextOption option = TextDirection::layoutOption(text);
    QCOMPARE(option.textDirection(), TextDirection::of(text));

    const QRect line = ink(drawn(text));
    QVERIFY(!line.isEmpty());
    if (rightToLeft) {
        QVERIFY2(line.right() >= place.width() - 4, qPrintable(QString::number(line.right())));
        QVERIFY(line.left() > place.width() / 4);
    } else {
        QVERIFY2(line.left() <= 3, qPrintable(QString::number(line.left())));
        QVERIFY(line.right() < place.width() * 3 / 4);
    }
    // A text layout given the option puts its lines at the same edge.
    QTextLayout layout(text, QFont());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(place.width());
    layout.endLayout();
    const qreal start = first.cursorToX(0);
    QCOMPARE(start > place.width() / 2.0, rightToLeft);
}

void TestTextDirection::punctuationEndsWhereItsTextEnds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("hebrew with english") << QStringLiteral("שלום world") << true;
    QTest::newRow("arabic") << QStringLiteral("مرحبا") << true;
    QTest::newRow("english with hebrew") << QStringLiteral("Hello שלום") << false;
}

// "!" ends a sentence at its trailing edge: the left one in a right-to-left line.
void TestTextDirection::punctuationEndsWhereItsTextEnds() {
    QFETCH(QString, text);
    QFETCH(bool, rightToLeft);
    const QRect without = ink(drawn(text));
    const QRect with = ink(drawn(text + QLatin1Char('!')));
    if (rightToLeft) {
        QVERIFY(qAbs(with.right() - without.right()) <= 1);
        QVERIFY(with.left() < without.left() - 2);
    } else {
        QVERIFY(qAbs(with.left() - without.left()) <= 1);
        QVERIFY(with.right() > without.right() + 2);
    }
}

// A name that starts in Hebrew reads from the right: "דניDan" shows Dan at the left, as the
// left-to-right "Danדני" does. (No space: the space between two scripts may come from either's
// font.)
void TestTextDirection::wordsFollowTheFirstStrongOne() {
    const QImage hebrewFirst = drawn(QStringLiteral("דניDan"), Qt::AlignHCenter);
    QCOMPARE(hebrewFirst, drawn(QStringLiteral("Danדני"), Qt::AlignHCenter));
    // Read left to right, the same name would show Dan at the right.
    QVERIFY(hebrewFirst != drawn(QStringLiteral("דניDan"), Qt::AlignHCenter, Qt::LeftToRight));
}

QTEST_MAIN(TestTextDirection)
#include "tst_textdirection.moc"
