#include "ui/widgets/PackagedIcon.h"

#include <QPixmap>
#include <QPixmapCache>
#include <QStringList>
#include <QTest>

#include <future>

#include <link.h>

using namespace chatdesk;

namespace {
// The image format plugins loaded into the process so far.
QStringList loadedImageFormatPlugins() {
    QStringList plugins;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *found) {
            const QString name = QString::fromLocal8Bit(info->dlpi_name);
            if (name.contains(QStringLiteral("/imageformats/")))
                static_cast<QStringList *>(found)->append(name);
            return 0;
        },
        &plugins);
    return plugins;
}
} // namespace

class TestPackagedIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The login window shows the icon: it must come without loading every image format plugin,
    // and be the same picture as the one decoded the ordinary way.
    void decodesTheIconWithoutImageFormatPlugins() {
        const QString resource = QStringLiteral(":/images/ic_launcher.png");
        QCOMPARE(loadedImageFormatPlugins(), QStringList());
        const QIcon icon = packagedPngIcon(resource);
        QCOMPARE(loadedImageFormatPlugins(), QStringList());

        // The ordinary way does load them, as the check above would have seen.
        const QImage expected(resource);
        QVERIFY(!loadedImageFormatPlugins().isEmpty());
        QCOMPARE(expected.size(), QSize(192, 192));
        // 16 bits a channel cost several times as much to decode, for a picture shown at 8.
        QCOMPARE_LE(expected.depth(), 32);
        QCOMPARE(icon.availableSizes(), QList<QSize>{expected.size()});
        QCOMPARE(icon.pixmap(expected.size()).toImage(), QPixmap::fromImage(expected).toImage());
    }

    // The window icon and the login logo are the same picture: it is decoded once.
    void theSecondIconSharesTheFirstOnesPicture() {
        const QString resource = QStringLiteral(":/images/ic_launcher.png");
        const QSize size(192, 192);
        const QPixmap first = packagedPngIcon(resource).pixmap(size);
        QVERIFY(!first.isNull());
        QCOMPARE(packagedPngIcon(resource).pixmap(size).cacheKey(), first.cacheKey());
    }

    // Start-up decodes the picture on another thread and hands it over: the icon is the same,
    // and the one the pixmap cache then gives the login logo.
    void aPictureDecodedOnAnotherThreadIsTheIcon() {
        const QString resource = QStringLiteral(":/images/ic_launcher.png");
        const QSize size(192, 192);
        QPixmapCache::clear();
        const QImage expected = packagedPngIcon(resource).pixmap(size).toImage();
        QPixmapCache::clear();
        const QImage picture =
            std::async(std::launch::async, [&resource] { return packagedPng(resource); }).get();
        const QPixmap handed = packagedPngIcon(resource, picture).pixmap(size);
        QCOMPARE(handed.toImage(), expected);
        QCOMPARE(packagedPngIcon(resource).pixmap(size).cacheKey(), handed.cacheKey());
    }
};

QTEST_MAIN(TestPackagedIcon)
#include "tst_packagedicon.moc"
