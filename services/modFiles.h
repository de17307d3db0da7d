#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QIODevice;
class QWidget;

// File-system procedures shared by the program: text lines read character by character,
// temporary names, folder trees, renaming with the refusals worded for the user, the
// folder chooser and the "temporary" mark of a file.
namespace modFiles {

// The next line of an open file without its line end (CR dropped, LF ends it). Empty for
// no device, at the end, or on a read error (what was read of the line is dropped).
QString ReadTextFileLine(QIODevice* File);
// Text of a file's bytes: UTF-8, or Windows-1252 when they are not valid UTF-8.
QString DecodeText(const QByteArray& Bytes);

// A new empty file in Folder (this user's temporary folder when empty), named from the
// application's title (upper case, no blanks, first three characters), a unique part,
// "." and Extension. The file is created atomically, so the name cannot be taken by
// anyone else before the caller writes it. Empty on failure.
QString GetTempFile(const QString& Folder, const QString& Extension);
// How the names GetTempFile makes start (the title part).
QString TempFilePrefix();
// A new empty folder of the same kind of name (callers that unpack into a folder).
QString GetTempFolderName(const QString& Folder);

// Full paths of the entries of Folder matching Pattern ("*.*" when empty, without regard
// to case), each matching sub-folder's own entries directly after it; folders themselves
// only with IncludeFolders. Links to folders are not followed.
QStringList GetFolderTree(const QString& Folder, const QString& Pattern, bool IncludeFolders);
// Ends a search of the file helper and sets the handle to 0.
void CloseFindHandle(int& Handle);

// 0 success, -1 refused with a message (a path without a folder, an existing
// destination), else the file helper's move error code.
qint32 RenameFile(const QString& Source, const QString& Destination);

// The folder chooser; the chosen folder, or empty when cancelled. Flags are kept for
// callers (-1 the default).
QString BrowseForFolder(QWidget* OwnerWindow, const QString& Title, const QString& StartFolder, qint32 Flags = -1);

// The "temporary" mark (the Windows file attribute &H100), kept by us per file.
bool ClearTemporaryFileAttribute(const QString& FileName);
bool SetTemporaryFileAttribute(const QString& FileName);
bool HasTemporaryFileAttribute(const QString& FileName);

// True for a name that can stand as one folder below another: not empty, no "/" or "\",
// no "..", no NUL. Profile names and other outside text pass this before becoming paths.
bool IsPlainFolderName(const QString& Name);

} // namespace modFiles

using modFiles::BrowseForFolder;
using modFiles::ClearTemporaryFileAttribute;
using modFiles::CloseFindHandle;
using modFiles::GetFolderTree;
using modFiles::GetTempFile;
using modFiles::ReadTextFileLine;
using modFiles::RenameFile;
using modFiles::SetTemporaryFileAttribute;
