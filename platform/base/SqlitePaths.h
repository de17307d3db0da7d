#pragma once

#include <QString>

namespace platform {

// The longest path of a database file the file engine (SQLite) opens: its path buffer holds
// 512 bytes, and the journal's name ("-journal", "-wal") must fit in it beside the file's.
constexpr qsizetype kLongestDatabasePath = 504;

// Why the engine cannot open a database file at Path because its absolute path is too long
// (in bytes as the file system takes them); empty when it is short enough. Extra: bytes the
// caller adds to the name for a while (a temporary name while the file is built).
QString DatabasePathTooLong(const QString& path, qsizetype extra = 0);

// The program holding the write lock of the database file at Path ("sqlite3, process 4711"),
// from the system's table of file locks; empty when it cannot be told. Nothing is opened: a
// file of the database closed in this process would drop the engine's own locks on it.
QString SqliteWriteLockHolder(const QString& path);

} // namespace platform
