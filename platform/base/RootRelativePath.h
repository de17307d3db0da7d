#pragma once

#include <QString>

namespace platform {

// Paths kept in settings so that a data root copied elsewhere keeps working: a path inside
// the data root is stored relative to it ("." for the root itself), any other as given.
namespace RootRelativePath {

// The text to store for the path.
QString ToStored(const QString& path);
// The path a stored text names: a relative one is read under the data root the program runs on.
QString FromStored(const QString& stored);

} // namespace RootRelativePath

} // namespace platform
