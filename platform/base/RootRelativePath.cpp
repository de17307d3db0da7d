#include "platform/base/RootRelativePath.h"

#include "platform/base/DataRoot.h"

#include <QDir>

namespace platform::RootRelativePath {

namespace {

// A stored folder that names no place of its own: not from the file system's root, no drive,
// share or address.
bool relativeToRoot(const QString& folder)
{
    return !folder.isEmpty() && !folder.startsWith('/') && !folder.startsWith('\\') && !folder.contains(':');
}

} // namespace

QString ToStored(const QString& path)
{
    const QString root = QDir::cleanPath(DataRoot::Path());
    const QString given = path.trimmed();
    if (given.startsWith('/')) {
        const QString clean = QDir::cleanPath(given);
        if (clean == root)
            return QStringLiteral(".");
        if (clean.startsWith(root + '/'))
            return clean.mid(root.size() + 1);
    }
    return path;
}

QString FromStored(const QString& stored)
{
    const QString trimmed = stored.trimmed();
    if (!relativeToRoot(trimmed))
        return stored;
    return QDir::cleanPath(DataRoot::Path() + '/' + trimmed);
}

} // namespace platform::RootRelativePath
