/*
 * Runs an image cache against a local server that counts its hits. A request for a web address
 * starts as Loading, one resolved signal ends the wait, and later requests get the remembered
 * outcome, Ready or Failed, without another fetch. Addresses that cannot be fetched fail within
 * the request itself and send no signal. Every case builds its own cache on the directory that
 * init() has just replaced, so a picture stored by one case cannot answer for the next.
 */
#include "ImageCache.h"
#include "ImageServer.h"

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

// The CRC-32 that ends a PNG chunk, taken bit by bit. The mask 0u - (crc & 1) is all ones when the
// low bit is set and zero otherwise, so the polynomial is mixed in without a branch.
quint32 crc32(const QByteArray &bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise widen to a
        // negative number and flip the upper 24 bits as well.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// A well-formed PNG header announcing a picture far larger than anything a chat should hold,
// followed by no pixel data at all.
QByteArray pngHeaderOnly(quint32 width, quint32 height) {
    // The CRC covers the chunk's type and data but not its length, so these are built as one
    // piece. The 13 data bytes start at offset 4: width at 4, height at 8, then single bytes from
    // 12 on.
    QByteArray chunk = "IHDR";
    chunk += QByteArray(13, '\0');
    qToBigEndian(width, chunk.data() + 4);
    qToBigEndian(height, chunk.data() + 8);
    chunk[12] = 8; // bit depth
    chunk[13] = 6; // color type RGBA
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    QByteArray length(4, '\0');
    // The length counts the data alone, 13, not the 17 bytes that include the type.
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

private:
    std::unique_ptr<QTemporaryDir> _disk;
};

void TestImageCache::init() {
    // Replacing the pointer destroys the previous QTemporaryDir, which removes its directory from
    // disk.
    _disk = std::make_unique<QTemporaryDir>();
}

void TestImageCache::oneFetchServesEveryAsker() {
    ImageServer server;
    server.serve("/ann.png", {200, "image/png", png({20, 10}), {}, false});
    ImageCache cache(_disk->path());
    QSignalSpy resolved(&cache, &ImageCache::resolved);
    const QString url = server.url("/ann.png").toString();

    // All five requests are made before the event loop runs, so none can find a finished picture:
    // they must share one pending fetch, as the single hit at the end shows.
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
    // The body is a valid picture, so the status alone must make this fail.
    QTest::newRow("not found") << ImageServer::Response{404, "image/png", picture, {}, false};
    QTest::newRow("not a picture")
        << ImageServer::Response{200, "image/png", "<html>hello</html>", {}, false};
    QTest::newRow("vector picture")
        << ImageServer::Response{200,
                                 "image/svg+xml",
                                 "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>",
                                 {},
                                 false};
    // At four bytes a pixel, 100000 by 100000 would need 40 GB once decoded, while the download
    // itself is a few dozen bytes and passes the size cap.
    QTest::newRow("huge dimensions")
        << ImageServer::Response{200, "image/png", pngHeaderOnly(100000, 100000), {}, false};
    QTest::newRow("too large, with length")
        << ImageServer::Response{200, "image/png", padded, {}, false};
    // With -1 the server announces no length, so the excess shows only as the bytes arrive.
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
    // The refusal is the return value itself, so a caller must not wait for a signal here. Asking
    // twice shows that the first refusal leaves no pending entry behind.
    QCOMPARE(cache.request(url), ImageCache::State::Failed);
    QCOMPARE(cache.request(url), ImageCache::State::Failed);
    QVERIFY(resolved.isEmpty());
}

QTEST_MAIN(TestImageCache)
#include "tst_imagecache.moc"
