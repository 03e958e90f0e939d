#pragma once

#include "ui/services/ImageCache.h"

#include <QBuffer>
#include <QImage>
#include <QMovie>
#include <QWidget>

#include <memory>
#include <optional>

namespace chatdesk {

class ImageCache;
class ProgressRing;

// A posted picture, fetched through the image cache: the loading ring while it comes, the
// not-a-picture image when it cannot be had, else the picture whole at its own shape, centred,
// scaled down to fit and never up. Ctrl+wheel and +/- zoom, 0 or a double click fit it again,
// dragging pans a zoomed picture; animated pictures play.
class PictureView : public QWidget {
    Q_OBJECT
public:
    enum class Look { Loading, Picture, NotAPicture };
    static constexpr double zoomStep = 1.25;
    static constexpr double maxZoom = 16.0;

    PictureView(ImageCache &images, const QString &url, QWidget *parent = nullptr);
    ~PictureView() override;

    Look look() const { return _look; }
    // Where the picture (or the not-a-picture image) is drawn, in the view.
    QRectF pictureRect() const;
    // The fetched file, as it came; empty until the picture is shown.
    QByteArray downloaded() const;
    void zoomBy(double factor, QPointF around);
    void fit();

Q_SIGNALS:
    void lookChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void showState(ImageCache::State state);
    QSizeF shownSize() const;
    double fitScale() const;
    void keepInView();

    ImageCache &_images;
    QString _url;
    Look _look = Look::Loading;
    QImage _picture;
    ProgressRing *_ring;
    std::unique_ptr<QBuffer> _movieBytes;
    std::unique_ptr<QMovie> _movie;
    // Unset while the picture is fitted to the view.
    std::optional<double> _zoom;
    // How far the picture's centre lies from the view's centre.
    QPointF _pan;
    QPointF _dragFrom;
};

} // namespace chatdesk
