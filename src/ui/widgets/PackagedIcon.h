#pragma once

#include <QIcon>
#include <QString>

namespace chatdesk {

// An icon from a PNG file of the program's resources, decoded by the toolkit's own PNG reader.
// A reader left to find the format itself first loads every image format plugin to ask it,
// which cost the login window a good part of its start-up. The picture is decoded once and kept
// in the pixmap cache: the window icon and the login logo are the same.
QIcon packagedPngIcon(const QString &resource);

} // namespace chatdesk
