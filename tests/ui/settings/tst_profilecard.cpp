/*
 * Pushes profile cards built from JSON user records onto a shown navigator and checks their texts,
 * sizes and drawn pixels. Pictures come from a local server through an image cache, so a picture's
 * arrival is waited for, while texts and heights are checked at once. The server and the cache
 * directory last for the whole run; the cache and the navigator are made anew around each test.
 * Tests start from one complete record and remove or replace the keys they are about.
 */
#include "support/ImageServer.h"
#include "ui/content/EntryStyle.h"
#include "ui/services/ImageCache.h"
#include "ui/settings/ProfileCard.h"
#include "ui/widgets/Navigator.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace chatdesk;

namespace {

// A single opaque colour, so scaling the picture to the band can't change the pixel read from its
// middle.
QByteArray redPng() {
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return ImageServer::png(image);
}

// Allows a difference of 2 in each channel for rounding when a picture is scaled and drawn: (253,
// 2, 0) still passes for red, (252, 0, 0) does not. Alpha is not compared.
bool near(const QColor &a, const QColor &b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

} // namespace

class TestProfileCard : public QObject {
    Q_OBJECT

    ImageServer _server;
    QTemporaryDir _disk;
    std::unique_ptr<ImageCache> _images;
    std::unique_ptr<Navigator> _navigator;

    QJsonObject ann() const {
        return {{"uid", "u-ann"},
                {"nickname", "ann"},
                {"fullavatar", _server.url("/ann-full.png").toString()},
                {"isreg", true},
                {"is_vip", true},
                {"quote", "hello"}};
    }
    ProfileCard *show(const QJsonObject &user) {
        ProfileCard *profile = ProfileCard::push(*_navigator, user, *_images);
        return profile;
    }
    static QString text(const ProfileCard *profile, const char *name) {
        return profile->findChild<QLabel *>(name)->text();
    }
    static QWidget *card(const ProfileCard *profile) {
        return profile->findChild<QWidget *>("card");
    }
    static QWidget *band(const ProfileCard *profile) {
        return profile->findChild<QWidget *>("avatarBand");
    }
    // The middle of the picture band as the card shows it.
    static QColor bandMiddle(const ProfileCard *profile) {
        // geometry() is relative to the band's parent, so this point fits the card's grab only
        // while the band is a direct child of the card.
        const QPoint middle = band(profile)->geometry().center();
        return card(profile)->grab().toImage().pixelColor(middle);
    }

private Q_SLOTS:
    void initTestCase() { _server.serve("/ann-full.png", {200, "image/png", redPng(), {}}); }
    void init() {
        _images = std::make_unique<ImageCache>(_disk.path());
        _navigator = std::make_unique<Navigator>(new QWidget);
        _navigator->resize(360, 690);
        _navigator->show();
        QVERIFY(QTest::qWaitForWindowExposed(_navigator.get()));
    }
    void cleanup() {
        // The navigator goes first because its cards were given the cache by reference; the other
        // way round they would outlive it.
        _navigator.reset();
        _images.reset();
    }

    void cardShowsTheUser_data() {
        QTest::addColumn<QJsonValue>("vip");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("badge");
        QTest::newRow("VIP") << QJsonValue(true) << "VIP"
                             << "💫";
        QTest::newRow("not VIP") << QJsonValue(false) << "Non VIP"
                                 << "🆕";
        // Only a JSON true makes a VIP: with the key missing or holding the text "true", the
        // status and badge are the same as for false.
        QTest::newRow("no VIP key") << QJsonValue(QJsonValue::Undefined) << "Non VIP"
                                    << "🆕";
        QTest::newRow("VIP as text") << QJsonValue("true") << "Non VIP"
                                     << "🆕";
    }
    void cardShowsTheUser() {
        QFETCH(QJsonValue, vip);
        QFETCH(QString, status);
        QFETCH(QString, badge);
        QJsonObject user = ann();
        user.remove("is_vip");
        if (!vip.isUndefined())
            user.insert("is_vip", vip);
        ProfileCard *profile = show(user);
        // The bar is outside the card, under the same parent. Both hold a label named "title", so
        // each is searched from its own widget.
        auto *bar = profile->parentWidget()->findChild<QWidget *>("titleBar");
        QCOMPARE(bar->findChild<QLabel *>("title")->text(), "@ann");
        QCOMPARE(text(profile, "title"), "@ann");
        QCOMPARE(text(profile, "status"), status);
        QCOMPARE(text(profile, "badge"), badge);
        QCOMPARE(text(profile, "quote"), "hello");
        QCOMPARE(profile->palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(card(profile)->grab().toImage().pixelColor(4, 4),
                 QColor::fromRgba(ProfileCard::cardColor));
        QCOMPARE(band(profile)->height(), ProfileCard::avatarBandHeight);
        QCOMPARE(band(profile)->width(), card(profile)->width());
    }

    void textFromTheServerIsPlain() {
        QJsonObject user = ann();
        user["nickname"] = "<b>ann</b>";
        user["quote"] = "<i>x</i> &amp;";
        ProfileCard *profile = show(user);
        QCOMPARE(text(profile, "title"), "@<b>ann</b>");
        // text() returns the raw string whatever the format, so the width decides: read as markup,
        // the quote would shrink to "x &" and need less room than its characters as typed.
        auto *quote = profile->findChild<QLabel *>("quote");
        QVERIFY(quote->sizeHint().width() >=
                quote->fontMetrics().horizontalAdvance("<i>x</i> &amp;"));
    }

    void quoteBandKeepsItsPlace_data() {
        QTest::addColumn<QJsonValue>("quote");
        QTest::newRow("empty") << QJsonValue("");
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("not text") << QJsonValue(42);
    }
    void quoteBandKeepsItsPlace() {
        QFETCH(QJsonValue, quote);
        // Taken as a number before the pop, since the first card isn't used after it. Both cards
        // are measured in a window of the same size, so the heights can be compared.
        const int withQuote = card(show(ann()))->height();
        _navigator->pop();
        QJsonObject user = ann();
        user.remove("quote");
        if (!quote.isUndefined())
            user.insert("quote", quote);
        ProfileCard *profile = show(user);
        QCOMPARE(text(profile, "quote"), QString());
        QCOMPARE(card(profile)->height(), withQuote);
    }

    void pictureBand_data() {
        QTest::addColumn<QString>("path"); // empty: no "fullavatar" at all
        QTest::addColumn<QString>("shows");
        QTest::newRow("fetched") << "/ann-full.png"
                                 << "picture";
        QTest::newRow("refused by the server") << "/missing.png"
                                               << "fallback";
        QTest::newRow("no key") << QString() << "fallback";
    }
    void pictureBand() {
        QFETCH(QString, path);
        QFETCH(QString, shows);
        QJsonObject user = ann();
        if (path.isEmpty())
            user.remove("fullavatar");
        else
            user["fullavatar"] = _server.url(path).toString();
        ProfileCard *profile = show(user);
        const QImage fallback(":/images/default_avatar.png");
        const QColor expected =
            shows == "picture" ? QColor(Qt::red) : fallback.pixelColor(fallback.rect().center());
        // The fetch is asynchronous, so the band is grabbed again until the colour fits or the
        // wait runs out.
        QTRY_VERIFY(near(bandMiddle(profile), expected));
        // Fitted whole: the band's corners show the card.
        QCOMPARE(card(profile)->grab().toImage().pixelColor(band(profile)->geometry().topLeft()),
                 QColor::fromRgba(ProfileCard::cardColor));
    }

    void loadingShowsTheRing() {
        // A path no other test uses, so neither an earlier fetch nor the shared cache directory
        // can supply the picture.
        _server.serve("/slow.png", {200, "image/png", "x", 1000, true});
        QJsonObject user = ann();
        user["fullavatar"] = _server.url("/slow.png").toString();
        ProfileCard *profile = show(user);
        const auto ringShown = [&] {
            const QImage shot = card(profile)->grab().toImage();
            const QRect area = band(profile)->geometry();
            // bottom() and right() are the last row and column inside the rectangle, hence <=: a
            // band with top 10 and height 5 is scanned from 10 to 14. One pixel of exactly the
            // progress colour is enough.
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    if (shot.pixelColor(x, y) == QColor::fromRgba(EntryStyle::progressColor))
                        return true;
                }
            }
            return false;
        };
        QTRY_VERIFY(ringShown());
        // The cache still answers Loading after the ring was seen, so the ring was drawn while the
        // picture was on its way.
        QCOMPARE(_images->request(user["fullavatar"].toString()), ImageCache::State::Loading);
    }
};

QTEST_MAIN(TestProfileCard)
#include "tst_profilecard.moc"
