#include "ui/services/ImageCache.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>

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

// A picture known by its address and the size it is decoded for.
QString keyOf(const QString &url, QSize drawnSize) {
    if (drawnSize.isEmpty())
        return url;
    return url + QStringLiteral("\n%1x%2").arg(drawnSize.width()).arg(drawnSize.height());
}

// Reads the header first, so that a small file announcing a huge picture is refused before any
// pixel memory is taken. A picture drawn small is decoded small: an avatar of 4000 by 4000
// pixels drawn as a 40 px circle would take 64 MiB at full size.
QImage decode(const QByteArray &bytes, QSize drawnSize) {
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
    if (!drawnSize.isEmpty()) {
        const QSize covering = size.scaled(drawnSize, Qt::KeepAspectRatioByExpanding);
        if (covering.width() < decoded.width())
            decoded = covering;
    }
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
    // Where the folder cannot be written (a read-only or full home), the pictures are kept in
    // memory only: a disk cache there would fail, and say so, for every picture.
    if (!QDir().mkpath(diskDirectory) || !QFileInfo(diskDirectory).isWritable())
        return;
    auto *disk = new QNetworkDiskCache(&_network);
    disk->setCacheDirectory(diskDirectory);
    disk->setMaximumCacheSize(diskBudgetBytes);
    _network.setCache(disk);
}

ImageCache::State ImageCache::request(const QString &url, QSize drawnSize) {
    const QString key = keyOf(url, drawnSize);
    if (_memory.contains(key))
        return State::Ready;
    if (_pending.contains(key) || _decoding.contains(key))
        return State::Loading;
    if (const auto failed = _failed.constFind(key);
        failed != _failed.cend() && !(failed->retryable && failed->retryAt.hasExpired()))
        return State::Failed;
    const QUrl address(url, QUrl::StrictMode);
    if (!isWebAddress(address)) {
        _failed.insert(key, Failure{1, false, QDeadlineTimer::Forever});
        return State::Failed;
    }
    QNetworkRequest request(address);
    // An avatar seldom changes under the same address; a copy on disk is good enough.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // A server that stops sending would otherwise leave the picture loading for the whole run.
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply *reply = _network.get(request);
    _pending.insert(key, reply);
    watch(reply, url, key, drawnSize);
    return State::Loading;
}

QImage ImageCache::image(const QString &url, QSize drawnSize) const {
    const QImage *found = _memory.object(keyOf(url, drawnSize));
    return found ? *found : QImage();
}

QImage ImageCache::keptImage(const QString &url) const {
    const QString sizedKey = url + u'\n';
    QImage largest;
    const QList<QString> keys = _memory.keys();
    for (const QString &key : keys) {
        if (key != url && !key.startsWith(sizedKey))
            continue;
        const QImage *found = _memory.object(key);
        if (found &&
            qint64(found->width()) * found->height() > qint64(largest.width()) * largest.height())
            largest = *found;
    }
    return largest;
}

QByteArray ImageCache::downloaded(const QString &url) const {
    const QByteArray *found = _downloaded.object(url);
    return found && _memory.contains(url) ? *found : QByteArray();
}

void ImageCache::release(const QString &url) {
    _memory.remove(url);
    _downloaded.remove(url);
}

void ImageCache::retryFailed() {
    QStringList due;
    for (auto failed = _failed.begin(); failed != _failed.end(); ++failed) {
        if (failed->retryable && !failed->retryAt.hasExpired()) {
            failed->retryAt = QDeadlineTimer(0);
            due.append(failed.key().section(u'\n', 0, 0));
        }
    }
    due.removeDuplicates();
    for (const QString &url : std::as_const(due))
        Q_EMIT resolved(url);
}

void ImageCache::watch(QNetworkReply *reply, const QString &url, const QString &key,
                       QSize drawnSize) {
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
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, url, key, drawnSize] { finish(reply, url, key, drawnSize); });
}

void ImageCache::finish(QNetworkReply *reply, const QString &url, const QString &key,
                        QSize drawnSize) {
    reply->deleteLater();
    _pending.remove(key);
    // A failed exchange may be a passing hiccup; a body that is too large or no picture will not
    // change by asking again.
    const bool retryable = reply->error() != QNetworkReply::NoError &&
                           reply->error() != QNetworkReply::OperationCanceledError;
    QByteArray bytes;
    if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() <= maxDownloadBytes)
        bytes = reply->readAll();
    if (bytes.size() <= decodeOnWorkerBytes && pixelsOf(bytes) <= decodeOnWorkerPixels) {
        keep(url, key, bytes, decode(bytes, drawnSize), retryable);
        return;
    }
    _decoding.insert(key);
    QtConcurrent::run(decode, bytes, drawnSize)
        .then(this, [this, url, key, bytes, retryable](QImage picture) {
            _decoding.remove(key);
            keep(url, key, bytes, std::move(picture), retryable);
        });
}

void ImageCache::keep(const QString &url, const QString &key, const QByteArray &bytes,
                      QImage picture, bool retryable) {
    if (picture.isNull()) {
        Failure &failure = _failed[key];
        ++failure.count;
        failure.retryable = retryable;
        const int wait = int(std::min<qint64>(
            qint64(firstRetryMs) << std::min(failure.count - 1, 16), longestRetryMs));
        failure.retryAt =
            retryable ? QDeadlineTimer(wait) : QDeadlineTimer(QDeadlineTimer::Forever);
        if (retryable) {
            // Views showing the picture ask again once the wait is over.
            QTimer::singleShot(wait, this, [this, key, url] {
                const auto failed = _failed.find(key);
                if (failed == _failed.end())
                    return;
                // A coarse timer may fire a little before the deadline it was set for.
                failed->retryAt = QDeadlineTimer(0);
                Q_EMIT resolved(url);
            });
        }
    } else {
        _failed.remove(key);
        const qsizetype cost = picture.sizeInBytes();
        _memory.insert(key, new QImage(std::move(picture)), cost);
        if (bytes.size() <= downloadedBudgetBytes)
            _downloaded.insert(key, new QByteArray(bytes), bytes.size());
    }
    Q_EMIT resolved(url);
}

} // namespace chatdesk
