/*
 * Shows a PictureView and saves the bytes it fetched. The save button follows the view, enabled by
 * lookChanged once downloaded() has bytes. From a click, savePictureAs asks for a path, the
 * dialog's fileSelected hands it to save, and a snackbar reports the outcome.
 */
#include "ui/media/PicturePage.h"

#include "core/MediaEntry.h"
#include "ui/media/PictureView.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/SnackbarHost.h"

#include <QFileDialog>
#include <QSaveFile>
#include <QShortcut>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace chatdesk {

namespace {} // namespace

void PicturePage::push(Navigator &navigator, const PictureEntry &entry, ImageCache &images,
                       SnackbarHost &snackbars) {
    auto *page = new PicturePage(entry.source(), images, snackbars);
    TitleBar bar = headerBar(QStringLiteral("Posted by @") + entry.nickname());
    bar.actions = page->_save;
    page->pushOn(navigator, bar);
}

PicturePage::PicturePage(const QString &pictureUrl, ImageCache &images, SnackbarHost &snackbars,
                         QWidget *parent)
    : MediaPage(parent), _url(pictureUrl), _snackbars(snackbars),
      _view(new PictureView(images, pictureUrl)), _save(new QToolButton) {
    auto *column = new QVBoxLayout(this);
    column->addWidget(_view);
    // Focus given to the page goes to the view, which handles the zoom keys.
    setFocusProxy(_view);

    _save->setObjectName(QStringLiteral("savePicture"));
    _save->setText(QStringLiteral("Save picture as…"));
    _save->setAutoRaise(true);
    _save->setEnabled(false);
    connect(_save, &QToolButton::clicked, this, &PicturePage::savePictureAs);
    connect(_view, &PictureView::lookChanged, this,
            [this] { _save->setEnabled(!_view->downloaded().isEmpty()); });
    // The view may reach its final look inside its own constructor, before the connection above
    // exists, so the state is also read once here.
    _save->setEnabled(!_view->downloaded().isEmpty());
    auto *saveKey = new QShortcut(QKeySequence::Save, this);
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    // Going through click() keeps the shortcut under the button's state: a disabled button ignores
    // it.
    connect(saveKey, &QShortcut::activated, _save, &QToolButton::click);
}

void PicturePage::savePictureAs() {
    if (_view->downloaded().isEmpty())
        return;
    auto *dialog = new QFileDialog(this, QStringLiteral("Save picture as…"));
    dialog->setObjectName(QStringLiteral("saveDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    // The name the server gave the file, without any path it may carry.
    const QString name = QUrl(_url).fileName();
    // A path such as /cats/tom.png?w=200 suggests tom.png; one ending in a slash has no file name,
    // so nothing is suggested.
    if (!name.isEmpty())
        dialog->selectFile(name);
    connect(dialog, &QFileDialog::fileSelected, this, &PicturePage::save);
    // open() returns at once; the choice arrives later through fileSelected, and cancelling saves
    // nothing.
    dialog->open();
}

void PicturePage::save(const QString &path) {
    QSaveFile file(path);
    const QByteArray bytes = _view->downloaded();
    // The chain stops at the first failure. QSaveFile replaces the target only in commit(), so a
    // failed or short write leaves an existing file as it was.
    const bool saved = !bytes.isEmpty() && file.open(QIODevice::WriteOnly) &&
                       file.write(bytes) == bytes.size() && file.commit();
    simpleSnackbar(_snackbars,
                   saved ? QStringLiteral("Picture saved")
                         : QStringLiteral("Couldn't save the picture"),
                   QColor::fromRgba(saved ? Palette::successNotice : Palette::failureNotice));
}

} // namespace chatdesk
