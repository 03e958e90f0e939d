#pragma once

#include <QIcon>
#include <QString>

namespace chatdesk {

// An icon from a PNG file of the program's resources, decoded by the toolkit's own PNG reader.
// A reader left to find the format itself first loads every image format plugin to ask it,
// which cost the login window a good part of its start-up.
QIcon packagedPngIcon(const QString &resource);

} // namespace chatdesk
