#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace bftest {

// Where a screenshot test saves its pictures: the folder BREAKFILL_SHOT_DIR names (a
// tests/screenshot-*.sh script sets it), else the test's own temporary folder.
inline QString ShotFolder(const QTemporaryDir& fallback)
{
    const QString wanted = qEnvironmentVariable("BREAKFILL_SHOT_DIR");
    if (wanted.isEmpty())
        return fallback.path();
    QDir().mkpath(wanted);
    return wanted;
}

} // namespace bftest
