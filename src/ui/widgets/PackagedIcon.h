#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace chatdesk {

// An icon from a PNG file of the program's resources, decoded by the toolkit's own PNG reader.
// A reader left to find the format itself first loads every image format plugin to ask it,
// which cost the login window a good part of its start-up. The picture is decoded once and kept
// in the pixmap cache: the window icon and the login logo are the same.
QIcon packagedPngIcon(const QString &resource);

// The picture of that PNG file, decoded the same way, on any thread: start-up decodes it
// beside the GUI thread.
QImage packagedPng(const QString &resource);

// As packagedPngIcon(`resource`), from its picture decoded beforehand by packagedPng().
QIcon packagedPngIcon(const QString &resource, const QImage &picture);

} // namespace chatdesk
