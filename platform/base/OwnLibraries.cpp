/*
 * Asks the dynamic linker which file holds this code, looks for the wanted library in that file's
 * folder and then in the "../lib" next to it, and resolves functions from what it loads there. The
 * folder is worked out afresh for each path asked for, while loaded libraries stay in one table
 * keyed by file name and guarded by a mutex.
 */
#include "platform/base/OwnLibraries.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <cstdio>

#include <dlfcn.h>

namespace platform {

namespace {

// The folder of the file that holds this code: a shared library, or the program itself.
QString codeFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&codeFolder), &info) || !info.dli_fname)
        return QString();
    const QFileInfo file(QString::fromLocal8Bit(info.dli_fname));
    // The program itself is named as it was started (no folder when found on the PATH).
    if (file.isAbsolute())
        return file.absolutePath();
    return QFileInfo(QFileInfo("/proc/self/exe").symLinkTarget()).absolutePath();
}

} // namespace

QString LibraryFolderFor(const QString& codeFolder, const QString& fileName)
{
    if (codeFolder.isEmpty() || QFileInfo::exists(QDir(codeFolder).filePath(fileName)))
        return codeFolder;
    // Code in /opt/app/bin gives /opt/app/lib: cleanPath takes out the ".." as text.
    const QString beside = QDir::cleanPath(QDir(codeFolder).absoluteFilePath("../lib"));
    return QFileInfo::exists(QDir(beside).filePath(fileName)) ? beside : codeFolder;
}

QString OwnLibraryFolder(const QString& fileName)
{
    return LibraryFolderFor(codeFolder(), fileName);
}

QString OwnLibraryPath(const QString& fileName)
{
    return QDir(OwnLibraryFolder(fileName)).filePath(fileName);
}

QFunctionPointer OwnLibraryFunction(const QString& fileName, const char* function, const char* what)
{
    static QMutex guard;
    static QHash<QString, QLibrary*> libraries;
    const QMutexLocker lock(&guard);
    // A reference into the table: a new name starts as a null entry, which the assignment below
    // fills.
    QLibrary*& library = libraries[fileName];
    if (!library) {
        library = new QLibrary(OwnLibraryPath(fileName));
        // A library that failed to load keeps its entry, so later calls return null without trying
        // or reporting again.
        if (!library->load())
            std::fprintf(stderr, "%s: %s\n", what, qPrintable(library->errorString()));
    }
    if (!library->isLoaded())
        return nullptr;
    const QFunctionPointer fn = library->resolve(function);
    if (!fn)
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(library->errorString()));
    return fn;
}

} // namespace platform
