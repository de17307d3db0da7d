#pragma once

#include "platform/vmfunctions/tyDateTime.h"

#include <QString>
#include <QStringList>

// The file helper object of the outside helper library. Paths use "/"; "\" in a path
// from the program's own texts is accepted wherever a path is taken apart.
//
// Special folders (GetSpecialFolder), Windows numbers to folders:
//   5, 46   documents: the user's documents folder when there is one, else
//           <data root>/Documents
//   26      application data: <data root>/AppData
//   28      local application data: <data root>/LocalAppData
//   35      common (all users) application data: <data root>/CommonAppData
//   36      the Windows folder: <data root>/Windows
//   37      the system folder: <data root>/Windows/System32
//   38      program files: <data root>/Program Files
//   43      common program files: <data root>/Program Files/Common Files
//   other   empty
// The data root plays the part of the system drive (GetSystemDrive): where the program
// takes "the drive of the Windows folder" (its first two characters) use GetSystemDrive().
// The folders are created on first use.
class cFileFunctions {
public:
    // --- tests and sizes ----------------------------------------------------------------
    static bool FileExists(const QString& path);   // an existing file (not a folder)
    static bool FolderExists(const QString& path); // an existing folder
    static bool PathExists(const QString& path);   // either
    // The length in bytes; -1 when the file does not exist (0 for an empty one).
    static double GetFileLength(const QString& path);
    static double FileLength(const QString& path) { return GetFileLength(path); }
    // Created, last accessed and last written, in universal time; false (records empty)
    // when the file does not exist.
    static bool GetFileTimes(const QString& path, tyDateTime& created, tyDateTime& accessed, tyDateTime& written);
    // Free bytes of the path's volume in two halves; selector is kept for callers (2 =
    // bytes free to this user). False when the volume cannot be asked.
    static bool FileTimes(const QString& path, tyDateTime& created, tyDateTime& accessed, tyDateTime& written)
    {
        return GetFileTimes(path, created, accessed, written);
    }
    static bool GetDiskFreeSpace(const QString& path, int selector, quint32& low, quint32& high);
    static qint64 FreeBytes(const QString& path);

    // --- parts of a path ----------------------------------------------------------------
    // Extension without the point ("" when none); "a/b.tar.gz" gives "gz".
    static QString GetFileExtension(const QString& path);
    static QString ExtensionPart(const QString& path) { return GetFileExtension(path); }
    // Name with extension, without the folder.
    static QString GetFileNameFromPath(const QString& path);
    static QString FileNamePart(const QString& path) { return GetFileNameFromPath(path); }
    // Name without folder and without its last extension.
    static QString GetFileBaseName(const QString& path);
    // The folder part without a trailing separator ("" for a bare name; "/" for a file in /).
    static QString GetFolderFromPath(const QString& path, bool option = false);
    static QString FolderPart(const QString& path, bool option = false) { return GetFolderFromPath(path, option); }
    // The path without its last extension.
    static QString RemoveExtension(const QString& path);
    // A name a user gave, fit to be one file or folder name: path separators and control
    // characters dropped, and no leading dot, which would hide it from every listing (or
    // make it "." or ".."). Empty when nothing is left. Callers apply their own rule first.
    static QString SafeFileName(const QString& name);
    // The same for a name whose file or folder must be its own (a profile's folder): a name
    // that had to change gets a short fingerprint of the whole name, so "a/b" and "ab" never
    // share one. A name that is already safe stays as it is.
    static QString DistinctFileName(const QString& name);

    // A path shortened for display to at most maxChars, "..." replacing the middle folders.
    static QString ShortenPath(const QString& path, int maxChars = 60);

    // --- folders ------------------------------------------------------------------------
    // Creates the folder and its parents; true when it exists afterwards.
    static bool CreateFolder(const QString& path, bool option = false);
    static QString GetSpecialFolder(int folder);
    static QString GetSystemDrive();
    // This user's temporary folder, <data root>/Temp/<user>, created when missing.
    static QString GetTempFolder();
    static QString WindowsTempFolder() { return GetTempFolder(); }
    // Creates a new empty file with a unique name in folder (the temporary folder when
    // empty), named prefix + unique part + "." + extension; the file is created atomically
    // so two callers never get the same name. Empty on failure.
    static QString CreateTempFile(const QString& folder = QString(), const QString& prefix = "tmp",
                                  const QString& extension = "tmp");

    // --- finding files ------------------------------------------------------------------
    // The first name (no folder) matching the pattern's last part ("folder/*.wav",
    // wildcards "*" and "?", without regard to case), in sorted order; handle identifies
    // the search for FindNext. Empty (and handle 0) when nothing matches. attributes: 0
    // files only, 16 folders too.
    static QString FindFirst(const QString& pathWithPattern, int attributes, int& handle);
    // The next name; empty at the end (the search is then closed).
    static QString FindNext(int& handle);
    static void FindClose(int& handle);

    // --- moving and writing -------------------------------------------------------------
    // 0 on success, else an error code: 2 source missing, 5 cannot be written, 80 the
    // destination exists. The caption is for a progress window (none is shown).
    static int MoveFile(const QString& source, const QString& destination, const QString& caption = QString());
    // 0 on success; overwrite replaces an existing destination (through a temporary name).
    static int CopyFile(const QString& source, const QString& destination, const QString& caption = QString(),
                        bool overwrite = true);
    // Writes the text (UTF-8) through a temporary name; true when the file holds it.
    static bool WriteTextFile(const QString& path, const QString& text);
    // Reads a text file (UTF-8, else Windows-1252); empty when missing.
    static QString ReadTextFile(const QString& path, bool* ok = nullptr);

    // Error codes of MoveFile and CopyFile.
    static constexpr int ErrorFileNotFound = 2;
    static constexpr int ErrorAccessDenied = 5;
    static constexpr int ErrorFileExists = 80;
};
