#pragma once

#include <QIcon>
#include <QString>

// The library's own pictures of the profile location kinds and of the manager's buttons,
// drawn rather than loaded so nothing has to ship beside the library.
namespace ProfilePicturesFN {

// A picture for a location kind ("local", "network", "localdrive", "networkdrive",
// "server", "lt"); an unknown key gives the local drive.
QIcon KindPicture(const QString& kind, int size = 32);
// "add", "rename" or "delete".
QIcon CommandPicture(const QString& command, int size = 16);

} // namespace ProfilePicturesFN
