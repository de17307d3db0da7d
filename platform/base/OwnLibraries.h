#pragma once

#include <QString>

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

} // namespace platform
