/*
 * Stores a setting through IniFile, refusing an empty file name, section or key, and answers 1 for
 * success, 0 for refusal or failure.
 */
#include "services/modIniSettings.h"

#include "platform/registry/IniFile.h"

namespace modIniSettings {

qint32 WriteINISetting(const QString& Section, const QString& Key, const QString& Value, const QString& FileName,
                       const QString& Default)
{
    if (FileName.isEmpty() || Section.isEmpty() || Key.isEmpty())
        return 0;
    return platform::IniFile::WriteStringOrDelete(FileName, Section, Key, Value, Default) ? 1 : 0;
}

} // namespace modIniSettings
