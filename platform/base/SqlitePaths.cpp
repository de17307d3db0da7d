#include "platform/base/SqlitePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

QString DatabasePathTooLong(const QString& path, qsizetype extra)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const qsizetype bytes = QFile::encodeName(absolute).size();
    if (bytes + extra <= kLongestDatabasePath)
        return {};
    return QStringLiteral("its path '%1' is too long: %2 bytes, and the database engine takes at most %3")
        .arg(QDir::toNativeSeparators(absolute))
        .arg(bytes)
        .arg(kLongestDatabasePath - extra);
}

} // namespace platform
