/*
 * Checks a mention twice over: by the answer of isMention and by the pixels that paint() leaves
 * for the same entry. The painter is built on the same SignedInUser that signInLocally changes, so
 * a new sign-in has to alter the answer without a new painter. The data table sets whole words in
 * either case against words that only contain the name, the user's own messages, links, and names
 * beyond the part of the text that is drawn.
 */
#include "support/LocalSignIn.h"
#include "ui/content/EntryPainter.h"
#include "ui/content/EntryRow.h"
#include "ui/content/EntryStyle.h"
#include "ui/content/EntryText.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/AvatarPainter.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace chatdesk;

// A message that names ann, the signed-in user, is drawn on the mention background with a bar
// at its leading edge; every other row keeps the plain background.
class TestMentionHighlight : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this before each test function and each data row. The test object, and _user
    // with it, lives through the whole run, so a test that signs in as somebody else would
    // otherwise leave that nickname to the next.
    void init() { signInLocally(_user, QStringLiteral("main"), QStringLiteral("ann")); }

    void onlyMessagesNamingTheUserStandOut_data() {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("highlighted");
        QTest::newRow("named") << "bob"
                               << "Ann, look at this" << false << true;
        QTest::newRow("named in capitals") << "bob"
                                           << "thanks ANN!" << false << true;
        // "annual" begins with the nickname, so a plain substring search would wrongly match here.
        QTest::newRow("inside another word") << "bob"
                                             << "the annual meeting" << false << false;
        QTest::newRow("not named") << "bob"
                                   << "hello everyone" << false << false;
        QTest::newRow("by ann herself") << "ann"
                                        << "ann is back" << false << false;
        // After the slash the name stands as a word of its own, so word boundaries alone would
        // count it; the link flag is what sets this row apart.
        QTest::newRow("a link with the name in it") << "bob"
                                                    << "https://example.com/ann" << true << false;
        // Only the start of a long message is drawn, but all of it is read.
        QTest::newRow("named past what is shown")
            << "bob" << QString(EntryText::maxShownCharacters + 10, QLatin1Char('x')) + " ann"
            << false << true;
    }
    void onlyMessagesNamingTheUserStandOut() {
        QFETCH(QString, sender);
        QFETCH(QString, text);
        QFETCH(bool, link);
        QFETCH(bool, highlighted);
        const ChatEntry entry = TextMessage("", sender, text, "10:00", "", link);
        QCOMPARE(_painter.isMention(entry), highlighted);

        const int width = 400;
        QImage row(width, _painter.height(entry, width), QImage::Format_RGB32);
        row.fill(Qt::white);
        QPainter on(&row);
        _painter.paint(on, entry, row.rect(), 0);
        on.end();

        // Between the bar and the avatar nothing but the background is drawn.
        const QRgb background = row.pixel(EntryRow::padding - 2, row.height() - 3);
        // Column 1 at half height falls on the bar if there is one. A plain row must show the row
        // background there, so a bar drawn without a mention fails as well.
        const QRgb edge = row.pixel(1, row.height() / 2);
        if (highlighted) {
            // QColor::rgb() gives an opaque alpha, as pixel() does for a Format_RGB32 image, so
            // the two values compare equal whatever alpha the style constant carries.
            QCOMPARE(background, QColor::fromRgba(EntryStyle::mentionBackground).rgb());
            QCOMPARE(edge, QColor::fromRgba(EntryStyle::mentionBar).rgb());
        } else {
            QCOMPARE(background, QColor::fromRgba(EntryStyle::rowBackground).rgb());
            QCOMPARE(edge, QColor::fromRgba(EntryStyle::rowBackground).rgb());
        }
    }

    void noticesAndMediaNeverStandOut() {
        QVERIFY(!_painter.isMention(ServerNotice("ann", "connected", "")));
        QVERIFY(!_painter.isMention(PictureEntry(Sender("", "bob"), "http://x/ann.png", "10:00")));
        // Before the greeting nobody is named.
        const SignedInUser nobody;
        const EntryPainter painter(_avatars, nobody);
        QVERIFY(!painter.isMention(TextMessage("", "bob", "ann?", "10:00", "")));
    }

    // The same message asked again after signing in under another nickname is read again.
    void answerFollowsTheNickname() {
        const ChatEntry entry = TextMessage("", "cy", "ann and bob, hello", "10:00", "");
        QVERIFY(_painter.isMention(entry));
        // The text names ann and bob but not dee, so the answers for this one entry must run true,
        // false, true. An answer remembered by entry alone would stay true here.
        signInLocally(_user, QStringLiteral("main"), QStringLiteral("dee"));
        QVERIFY(!_painter.isMention(entry));
        signInLocally(_user, QStringLiteral("main"), QStringLiteral("bob"));
        QVERIFY(_painter.isMention(entry));
    }

private:
    // Declared so that whatever a constructor takes already exists: directory, cache, avatars and
    // user, then the painter.
    QTemporaryDir _disk;
    ImageCache _images{_disk.path()};
    AvatarPainter _avatars{_images};
    SignedInUser _user;
    EntryPainter _painter{_avatars, _user};
};

QTEST_MAIN(TestMentionHighlight)
#include "tst_mentionhighlight.moc"
