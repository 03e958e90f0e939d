#include "support/ImageServer.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/AvatarPainter.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace chatdesk;

namespace {

QByteArray png(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return ImageServer::png(image);
}

quint32 crc32(const QByteArray &bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// A well-formed PNG header announcing a picture far larger than anything a chat should hold,
// followed by no pixel data at all.
QByteArray pngHeaderOnly(quint32 width, quint32 height) {
    QByteArray chunk = "IHDR";
    chunk += QByteArray(13, '\0');
    qToBigEndian(width, chunk.data() + 4);
    qToBigEndian(height, chunk.data() + 8);
    chunk[12] = 8; // bit depth
    chunk[13] = 6; // color type RGBA
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    QByteArray length(4, '\0');
    qToBigEndian(quint32(13), length.data());
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(chunk), crc.data());
    return bytes + length + chunk + crc;
}

} // namespace

class TestImageCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void oneFetchServesEveryAsker();
    void failedFetches_data();
    void failedFetches();
    void onlyWebAddressesAreFetched_data();
    void onlyWebAddressesAreFetched();
    void sideLimit_data();
    void sideLimit();
    void largeAvatarsAreDecodedSmallAndFetchedOnce();
    void failedFetchIsRetried();
    void aFolderThatCannotBeWrittenKeepsPicturesInMemory();

private:
    std::unique_ptr<QTemporaryDir> _disk;
};

void TestImageCache::init() {
    _disk = std::make_unique<QTemporaryDir>();
}

void TestImageCache::oneFetchServesEveryAsker() {
    ImageServer server;
    server.serve("/ann.png", {200, "image/png", png({20, 10}), {}, false});
    ImageCache cache(_disk->path());
    QSignalSpy resolved(&cache, &ImageCache::resolved);
    const QString url = server.url("/ann.png").toString();

    for (int row = 0; row < 5; ++row)
        QCOMPARE(cache.request(url), ImageCache::State::Loading);
    QVERIFY(cache.image(url).isNull());

    QVERIFY(resolved.wait());
    QCOMPARE(resolved.size(), 1);
    QCOMPARE(resolved.first().first().toString(), url);
    QCOMPARE(cache.request(url), ImageCache::State::Ready);
    QCOMPARE(cache.image(url).size(), QSize(20, 10));
    QCOMPARE(server.hits("/ann.png"), 1);
}

void TestImageCache::failedFetches_data() {
    QTest::addColumn<ImageServer::Response>("response");
    const QByteArray picture = png({8, 8});
    // Trailing bytes after a PNG's end are ignored by decoders, so only the size cap can refuse
    // these two.
    const QByteArray padded = picture + QByteArray(ImageCache::maxDownloadBytes + 1, '\0');
    QTest::newRow("not found") << ImageServer::Response{404, "image/png", picture, {}, false};
    QTest::newRow("not a picture")
        << ImageServer::Response{200, "image/png", "<html>hello</html>", {}, false};
    QTest::newRow("vector picture")
        << ImageServer::Response{200,
                                 "image/svg+xml",
                                 "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>",
                                 {},
                                 false};
    QTest::newRow("huge dimensions")
        << ImageServer::Response{200, "image/png", pngHeaderOnly(100000, 100000), {}, false};
    QTest::newRow("too large, with length")
        << ImageServer::Response{200, "image/png", padded, {}, false};
    QTest::newRow("too large, without length")
        << ImageServer::Response{200, "image/png", padded, -1, false};
    // The body never ends; only the announced length can end the wait.
    QTest::newRow("announced too large")
        << ImageServer::Response{200, "image/png", picture, ImageCache::maxDownloadBytes + 1, true};
}

void TestImageCache::failedFetches() {
    QFETCH(ImageServer::Response, response);
    ImageServer server;
    server.serve("/x", response);
    ImageCache cache(_disk->path());
    QSignalSpy resolved(&cache, &ImageCache::resolved);
    const QString url = server.url("/x").toString();

    QCOMPARE(cache.request(url), ImageCache::State::Loading);
    QVERIFY(resolved.wait());
    QCOMPARE(cache.request(url), ImageCache::State::Failed);
    QVERIFY(cache.image(url).isNull());
    // A failure is remembered rather than fetched again on every paint.
    QCOMPARE(server.hits("/x"), 1);
}

void TestImageCache::onlyWebAddressesAreFetched_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("empty") << QString();
    QTest::newRow("local file") << "file:///etc/hosts";
    QTest::newRow("ftp") << "ftp://127.0.0.1/a.png";
    QTest::newRow("inline data") << "data:image/png;base64,iVBORw0KGgo=";
    QTest::newRow("relative") << "/images/a.png";
    QTest::newRow("no host") << "http:///a.png";
}

void TestImageCache::onlyWebAddressesAreFetched() {
    QFETCH(QString, url);
    ImageCache cache(_disk->path());
    QSignalSpy resolved(&cache, &ImageCache::resolved);
    QCOMPARE(cache.request(url), ImageCache::State::Failed);
    QCOMPARE(cache.request(url), ImageCache::State::Failed);
    QVERIFY(resolved.isEmpty());
}

void TestImageCache::sideLimit_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("loads");
    // Thin enough that the allocation limit lets both through: only the side check decides.
    QTest::newRow("at the limit") << QSize(ImageCache::maxSide, 1) << true;
    QTest::newRow("just over the limit") << QSize(ImageCache::maxSide + 1, 1) << false;
    QTest::newRow("just over, upright") << QSize(1, ImageCache::maxSide + 1) << false;
}

void TestImageCache::sideLimit() {
    QFETCH(QSize, size);
    QFETCH(bool, loads);
    ImageServer server;
    server.serve("/x", {200, "image/png", png(size), {}, false});
    ImageCache cache(_disk->path());
    QSignalSpy resolved(&cache, &ImageCache::resolved);
    const QString url = server.url("/x").toString();
    QCOMPARE(cache.request(url), ImageCache::State::Loading);
    QVERIFY(resolved.wait());
    QCOMPARE(cache.request(url), loads ? ImageCache::State::Ready : ImageCache::State::Failed);
    QCOMPARE(cache.image(url).size(), loads ? size : QSize(0, 0));
}

// Three avatars of 4000 by 4000 at full size would not fit the memory budget together, and each
// fetch would push out another that is on view. Decoded at the size drawn they all stay.
void TestImageCache::largeAvatarsAreDecodedSmallAndFetchedOnce() {
    ImageServer server;
    const QByteArray large = png({4000, 4000});
    const QStringList paths{"/a.png", "/b.png", "/c.png"};
    for (const QString &path : paths)
        server.serve(path, {200, "image/png", large, {}, false});
    ImageCache cache(_disk->path());
    AvatarPainter avatars(cache);
    QImage frame(200, 60, QImage::Format_ARGB32_Premultiplied);
    const auto paintAll = [&] {
        QPainter painter(&frame);
        bool loading = false;
        for (int i = 0; i < paths.size(); ++i)
            loading |= avatars.paintEntryAvatar(painter, QRect(i * 50, 10, 40, 40),
                                                server.url(paths[i]).toString(), 0);
        return loading;
    };
    QTRY_VERIFY(!paintAll());
    for (int round = 0; round < 5; ++round)
        QVERIFY(!paintAll());
    for (const QString &path : paths) {
        QCOMPARE(server.hits(path), 1);
        QCOMPARE(cache.image(server.url(path).toString(), {40, 40}).size(), QSize(40, 40));
    }
    // Red where the circle is drawn: the picture, not the default avatar.
    QCOMPARE(frame.pixelColor(30, 30), QColor(Qt::red));
}

void TestImageCache::failedFetchIsRetried() {
    ImageServer server;
    server.serve("/x", {503, "text/plain", "busy", {}, false});
    ImageCache cache(_disk->path());
    QSignalSpy resolved(&cache, &ImageCache::resolved);
    const QString url = server.url("/x").toString();
    QCOMPARE(cache.request(url), ImageCache::State::Loading);
    QVERIFY(resolved.wait());
    QCOMPARE(cache.request(url), ImageCache::State::Failed);

    // After the back-off, the views showing it are told to ask again.
    server.serve("/x", {200, "image/png", png({8, 8}), {}, false});
    QVERIFY(resolved.wait(ImageCache::firstRetryMs + 5000));
    QCOMPARE(cache.request(url), ImageCache::State::Loading);
    QVERIFY(resolved.wait());
    QCOMPARE(cache.request(url), ImageCache::State::Ready);
    QCOMPARE(server.hits("/x"), 2);

    // A connection that comes back does not wait for the back-off.
    const QString other = server.url("/y").toString();
    server.serve("/y", {503, "text/plain", "busy", {}, false});
    QCOMPARE(cache.request(other), ImageCache::State::Loading);
    QVERIFY(resolved.wait());
    QCOMPARE(cache.request(other), ImageCache::State::Failed);
    server.serve("/y", {200, "image/png", png({8, 8}), {}, false});
    resolved.clear();
    cache.retryFailed();
    QCOMPARE(resolved.size(), 1);
    QCOMPARE(cache.request(other), ImageCache::State::Loading);
    QTRY_COMPARE(cache.request(other), ImageCache::State::Ready);
}

// A home folder that cannot be written (read-only, full, or with a file where the cache's folder
// would be) costs the cache its disk, not its pictures, and no warning for each of them.
void TestImageCache::aFolderThatCannotBeWrittenKeepsPicturesInMemory() {
    QFile blocker(_disk->filePath(QStringLiteral("cache")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    ImageServer server;
    server.serve("/ann.png", {200, "image/png", png({20, 10}), {}, false});
    ImageCache cache(blocker.fileName() + QStringLiteral("/images"));
    QSignalSpy resolved(&cache, &ImageCache::resolved);
    const QString url = server.url("/ann.png").toString();
    QCOMPARE(cache.request(url), ImageCache::State::Loading);
    QVERIFY(resolved.wait());
    QCOMPARE(cache.request(url), ImageCache::State::Ready);
    QCOMPARE(cache.image(url).size(), QSize(20, 10));
}

QTEST_MAIN(TestImageCache)
#include "tst_imagecache.moc"
