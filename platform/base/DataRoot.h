#pragma once

#include <QString>

namespace platform {

// The one folder under which everything the system keeps on disk lives: settings hives,
// profiles, databases, logs and trace files. BREAKFILL_DATA_ROOT moves it, so tests and
// trial runs never touch a user's files.
class DataRoot {
public:
    static constexpr const char* EnvironmentVariable = "BREAKFILL_DATA_ROOT";

    // The root folder, without a trailing "/". Created on first use.
    static QString Path();

    // A folder below the root ("Settings", "Temp", ...), created when missing.
    static QString SubFolder(const QString& name);

    // Whether a file can be written in the root (tried with a temporary one); Why then says
    // what stopped it.
    static bool CanWrite(QString* why = nullptr);

    // A path as a store keeps it: inside the root it is relative to the root (the root itself
    // "."), so a copied root finds its own files; any other path stays as given.
    static QString StoredPath(const QString& path);
    // The path a stored one stands for: a relative one lies under the root, any other as given.
    static QString ResolvedPath(const QString& stored);

    // Forgets the cached root so the environment variable is read again (tests).
    static void Reset();
};

} // namespace platform
