#include "ImageCache.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QtConcurrent>

namespace chatdesk {

static_assert(qint64(ImageCache::allocationLimitMiB) * 1024 * 1024 < ImageCache::memoryBudgetBytes,
              "every picture that may be decoded must fit the memory budget, or it would be "
              "fetched again on every paint");

namespace {

constexpr qint64 diskBudgetBytes = 64 * 1024 * 1024;
constexpr int transferTimeoutMs = 30000;

bool isWebAddress(const QUrl &url) {
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// Formats with small, well-worn decoders; anything else a server sends is not a picture to us.
bool isAllowedFormat(const QByteArray &format) {
    static const QList<QByteArray> allowed{"png", "jpeg", "jpg", "gif", "webp", "bmp"};
    return allowed.contains(format.toLower());
}

// Reads the header first, so that a small file announcing a huge picture is refused before any
// pixel memory is taken.
QImage decode(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!isAllowedFormat(reader.format()))
        return {};
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > ImageCache::maxSide ||
        size.height() > ImageCache::maxSide)
        return {};
    // A picture too large to decode whole within the allocation limit is decoded at a half, a
    // quarter... of its size: the JPEG reader then decodes at that size directly, and the PNG
    // reader line by line, neither with a buffer of the full size.
    const qint64 maxPixels = qint64(ImageCache::allocationLimitMiB) * 1024 * 1024 / 4;
    QSize decoded = size;
    while (qint64(decoded.width()) * decoded.height() > maxPixels)
        decoded = QSize(std::max(1, decoded.width() / 2), std::max(1, decoded.height() / 2));
    if (decoded != size)
        reader.setScaledSize(decoded);
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

// What the file's header announces, without decoding it.
qint64 pixelsOf(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer).size();
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

} // namespace

ImageCache::ImageCache(QObject *parent)
    : ImageCache(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                     QStringLiteral("/images"),
                 parent) {}

ImageCache::ImageCache(const QString &diskDirectory, QObject *parent)
    : QObject(parent), _memory(memoryBudgetBytes), _downloaded(downloadedBudgetBytes) {
    // The limit is process-wide in Qt; every picture the program decodes from outside comes
    // through here, and the packaged ones are far below it.
    QImageReader::setAllocationLimit(allocationLimitMiB);
    auto *disk = new QNetworkDiskCache(&_network);
    disk->setCacheDirectory(diskDirectory);
    disk->setMaximumCacheSize(diskBudgetBytes);
    _network.setCache(disk);
}

ImageCache::State ImageCache::request(const QString &url) {
    if (_memory.contains(url))
        return State::Ready;
    if (_pending.contains(url) || _decoding.contains(url))
        return State::Loading;
    if (_failed.contains(url))
        return State::Failed;
    const QUrl address(url, QUrl::StrictMode);
    if (!isWebAddress(address)) {
        _failed.insert(url);
        return State::Failed;
    }
    QNetworkRequest request(address);
    // An avatar seldom changes under the same address; a copy on disk is good enough.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // A server that stops sending would otherwise leave the picture loading for the whole run.
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply *reply = _network.get(request);
    _pending.insert(url, reply);
    watch(reply, url);
    return State::Loading;
}

QImage ImageCache::image(const QString &url) const {
    const QImage *found = _memory.object(url);
    return found ? *found : QImage();
}

QByteArray ImageCache::downloaded(const QString &url) const {
    const QByteArray *found = _downloaded.object(url);
    return found && _memory.contains(url) ? *found : QByteArray();
}

void ImageCache::watch(QNetworkReply *reply, const QString &url) {
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxDownloadBytes)
            reply->abort();
    });
    // A server may leave the length out or understate it; the bytes that come are what counts.
    // Nothing is read before the end, so what is buffered is all that came.
    connect(reply, &QNetworkReply::readyRead, this, [reply] {
        if (reply->bytesAvailable() > maxDownloadBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { finish(reply, url); });
}

void ImageCache::finish(QNetworkReply *reply, const QString &url) {
    reply->deleteLater();
    _pending.remove(url);
    QByteArray bytes;
    if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() <= maxDownloadBytes)
        bytes = reply->readAll();
    if (bytes.size() <= decodeOnWorkerBytes && pixelsOf(bytes) <= decodeOnWorkerPixels) {
        keep(url, bytes, decode(bytes));
        return;
    }
    _decoding.insert(url);
    QtConcurrent::run(decode, bytes).then(this, [this, url, bytes](QImage picture) {
        _decoding.remove(url);
        keep(url, bytes, std::move(picture));
    });
}

void ImageCache::keep(const QString &url, const QByteArray &bytes, QImage picture) {
    if (picture.isNull()) {
        _failed.insert(url);
    } else {
        const qsizetype cost = picture.sizeInBytes();
        _memory.insert(url, new QImage(std::move(picture)), cost);
        if (bytes.size() <= downloadedBudgetBytes)
            _downloaded.insert(url, new QByteArray(bytes), bytes.size());
    }
    Q_EMIT resolved(url);
}

} // namespace chatdesk
