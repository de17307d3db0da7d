/*
 * Checks, trims and locates database names, so that typed text and file names can be compared as
 * the same plain name. Callers strip the extension before validating, since '.' fails the pattern.
 */
#include "platform/stationdb/StationDatabaseNames.h"

#include <QFile>
#include <QRegularExpression>

namespace platform {

bool StationDatabaseNames::IsValidName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9 _-]*$"));
    if (name.isEmpty() || name.size() > MaxNameLength)
        return false;
    // Needed beside the pattern, which lets a trailing blank through.
    if (name.trimmed() != name)
        return false;
    return re.match(name).hasMatch();
}

QString StationDatabaseNames::StripExtension(const QString& name)
{
    QString n = name.trimmed();
    const QString ext = QString::fromLatin1(FileExtension);
    if (n.endsWith(ext, Qt::CaseInsensitive))
        n.chop(ext.size());
    return n.trimmed();
}

QString StationDatabaseNames::FilePath(const QString& folder, const QString& name)
{
    QString f = folder;
    while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\'))))
        f.chop(1);
    return f + QLatin1Char('/') + name + QString::fromLatin1(FileExtension);
}

bool StationDatabaseNames::IsSqliteFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(16);
    // The explicit length keeps the closing zero byte in the comparison; a shorter file yields
    // fewer bytes and does not match.
    return head == QByteArray("SQLite format 3\0", 16);
}

} // namespace platform
