#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// Where the libraries the programs load at run time (the convertor, the web page view) are
// found: beside this code's own library, or, in a program that has our libraries built into
// it, in the library folder beside the program's folder ("../lib").
QString OwnLibraryFolder(const QString& fileName);

// The full path of one such library; the first place tried when it is nowhere.
QString OwnLibraryPath(const QString& fileName);

// The choice itself, for code living in CodeFolder: CodeFolder when the file is there or
// nowhere, else CodeFolder/../lib when the file is there.
QString LibraryFolderFor(const QString& codeFolder, const QString& fileName);

// A function of one such library, loaded at the first call for any of its functions and kept
// loaded (the objects it makes live on its code); null when the library or the function cannot
// be had, which is said once on standard error after What ("The sound card cannot be used").
QFunctionPointer OwnLibraryFunction(const QString& fileName, const char* function, const char* what);

} // namespace platform
