#pragma once

#include "platform/playout/IPlayLogReader.h"

#include <QFile>
#include <QStringList>

namespace bftest {

// The plays of a day's play-log file, each line split into its fields (the header left out);
// nothing when there is no file.
inline QList<QStringList> PlayLogLines(const IPlayLogReader& log, qint32 day)
{
    QFile file(log.FileName(day));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        lines.removeFirst();
    QList<QStringList> plays;
    for (const QString& line : lines)
        plays << line.split('\t');
    return plays;
}

} // namespace bftest
