#pragma once

#include <QCache>
#include <QDeadlineTimer>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

class QNetworkReply;

namespace chatdesk {

// Pictures fetched by URL (avatars, posted pictures) for every view that shows them. Views ask
// while painting and repaint when `resolved` names a URL they wait for; however many ask, a
// URL is fetched once. Fetched files also go to a disk cache, decoded pictures stay in memory
// up to a budget; a picture drawn small (an avatar) is decoded at the size it is drawn. A fetch
// that failed is tried again after a back-off, and at once when the connection comes back.
class ImageCache : public QObject {
    Q_OBJECT
public:
    enum class State { Loading, Ready, Failed };

    // The body of a picture larger than this is not fetched in full.
    static constexpr qint64 maxDownloadBytes = 10 * 1024 * 1024;
    static constexpr int maxSide = 8192;
    static constexpr int allocationLimitMiB = 64;
    static constexpr qint64 memoryBudgetBytes = 96 * 1024 * 1024;
    // The wait before a failed fetch may be tried again, doubling with each failure up to the
    // longest.
    static constexpr int firstRetryMs = 2000;
    static constexpr int longestRetryMs = 5 * 60 * 1000;
    static constexpr qint64 downloadedBudgetBytes = 32 * 1024 * 1024;
    // Files larger than this, or pictures of more pixels, are decoded on a worker thread, so
    // that the window stays live.
    static constexpr qint64 decodeOnWorkerBytes = 256 * 1024;
    static constexpr qint64 decodeOnWorkerPixels = 1024 * 1024;

    // Keeps the fetched files in the user's cache folder.
    explicit ImageCache(QObject *parent = nullptr);
    // Keeps the fetched files in `diskDirectory`, when it can be written.
    explicit ImageCache(const QString &diskDirectory, QObject *parent = nullptr);

    // Where the picture stands, starting its fetch when nothing is known of it yet (or when a
    // failed fetch has waited long enough). With a `drawnSize`, the picture is decoded to cover
    // that size and no larger.
    State request(const QString &url, QSize drawnSize = {});
    // The decoded picture; null unless request() says Ready.
    QImage image(const QString &url, QSize drawnSize = {}) const;
    // The largest picture of `url` decoded for any size, without fetching anything; null when
    // none is kept.
    QImage keptImage(const QString &url) const;
    // The file as it was fetched, for a picture that request() says is Ready; empty when it no
    // longer fits in memory.
    QByteArray downloaded(const QString &url) const;
    // Drops the picture decoded whole and its fetched file from memory, once nothing shows it:
    // a posted picture takes up to the allocation limit, and is seldom opened twice. The file
    // stays on disk, should it be.
    void release(const QString &url);
    // The connection is back: failed fetches may be tried again now. Each is announced through
    // `resolved`, so that views showing it ask again.
    void retryFailed();

Q_SIGNALS:
    // The fetch of `url` has ended, with a picture or without one.
    void resolved(const QString &url);

private:
    struct Failure {
        int count = 0;
        bool retryable = false;
        QDeadlineTimer retryAt;
    };

    void watch(QNetworkReply *reply, const QString &url, const QString &key, QSize drawnSize);
    void finish(QNetworkReply *reply, const QString &url, const QString &key, QSize drawnSize);
    void keep(const QString &url, const QString &key, const QByteArray &bytes, QImage picture,
              bool retryable);

    QNetworkAccessManager _network;
    QCache<QString, QImage> _memory;
    QCache<QString, QByteArray> _downloaded;
    QHash<QString, QNetworkReply *> _pending;
    // Fetched, and being decoded on a worker.
    QSet<QString> _decoding;
    QHash<QString, Failure> _failed;
};

} // namespace chatdesk
