#pragma once

#include <QString>

namespace platform {

// Names and files of station databases. A name is outside input (command line, settings,
// the chooser): only plain names are accepted, so a name can never reach another folder
// or another server database.
class StationDatabaseNames {
public:
    // File databases are "<name>.mdb" in the database folder, as the callers expect; the
    // file itself is SQLite.
    static constexpr const char* FileExtension = ".mdb";
    static constexpr int MaxNameLength = 48;

    // Letters, digits, blank, "_" and "-", starting with a letter or digit, at most
    // MaxNameLength characters. No separators, no "..", no ":" or quotes.
    static bool IsValidName(const QString& name);
    // Name with a trailing ".mdb" (any case) removed and blanks trimmed.
    static QString StripExtension(const QString& name);
    // Folder "/" name ".mdb".
    static QString FilePath(const QString& folder, const QString& name);
    // True when the file starts with the SQLite header.
    static bool IsSqliteFile(const QString& path);
};

} // namespace platform
