#pragma once

#include <QString>
#include <QtGlobal>

// INI values kept only when they differ from their defaults.
namespace modIniSettings {

// Writes Key=Value in Section of FileName, or deletes the key when Value equals Default
// (exact comparison), so a reader falls back to its default. Non-zero on success.
qint32 WriteINISetting(const QString& Section, const QString& Key, const QString& Value, const QString& FileName,
                       const QString& Default);

} // namespace modIniSettings

using modIniSettings::WriteINISetting;
