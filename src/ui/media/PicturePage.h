#pragma once

#include "core/MediaEntry.h"
#include "ui/media/MediaPage.h"

class QToolButton;

namespace chatdesk {

class ImageCache;
class Navigator;
class PictureView;
class SnackbarHost;

// The page of a picture entry: the picture, and "Save picture as…", which writes the file as it
// was fetched, without decoding and encoding it again.
class PicturePage : public MediaPage {
    Q_OBJECT
public:
    static void push(Navigator &navigator, const PictureEntry &entry, ImageCache &images,
                     SnackbarHost &snackbars);

    PicturePage(const QString &pictureUrl, ImageCache &images, SnackbarHost &snackbars,
                QWidget *parent = nullptr);

    PictureView *view() const { return _view; }
    QToolButton *saveControl() const { return _save; }
    // Asks where to save the picture, without blocking the chat behind.
    void savePictureAs();

private:
    void save(const QString &path);

    QString _url;
    SnackbarHost &_snackbars;
    PictureView *_view;
    QToolButton *_save;
};

} // namespace chatdesk
