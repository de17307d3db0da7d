/*
 * Decodes text, makes temporary files and folders, lists folder trees, renames files, asks for a
 * folder and remembers which files are marked temporary. Both makers of temporary names share the
 * folder choice and the name pattern, and claim a name by creating it instead of testing for it
 * first. The marks live in one set in memory, guarded by a mutex; they end with the process and
 * nothing is written to the file itself. Trace calls that indent are paired with one that outdents
 * on each way out, which a new early return must keep up.
 */
#include "services/modFiles.h"

#include "services/modDebug.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cerrno>
#include <set>

namespace modFiles {

namespace {

// Lets callers append a name directly. An empty folder would turn into "/", the root, so callers
// turn empty folders away before they get here.
QString withSlash(QString folder)
{
    if (!folder.endsWith('/') && !folder.endsWith('\\'))
        folder += '/';
    return folder;
}

QString tempPrefix()
{
    // Blanks go before the cut, so the title "My Player" gives "MYP"; a title with fewer letters
    // gives a shorter prefix.
    return cGeneralFunctions::AppTitle().toUpper().remove(' ').left(3);
}

// The folder for a temporary name; empty (after the message) when none can be had.
QString tempFolderOr(const QString& folder)
{
    // A folder named by the caller is returned unchecked; whether it exists shows when the name is
    // created in it.
    if (!folder.isEmpty())
        return folder;
    QString temp = cFileFunctions::GetTempFolder().trimmed();
    if (temp.isEmpty() || !QFileInfo(temp).isDir()) {
        platform::Ui().MsgBox("Error getting a temporary file name :" + QString::number(errno),
                              platform::vbCritical | platform::vbOKOnly, cGeneralFunctions::AppTitle());
        return {};
    }
    return temp;
}

QString uniqueName(const QString& folder)
{
    // The number runs from 0 to FFFF and is written without leading zeros: prefix "MYP" and 171 in
    // "/tmp" give "/tmp/MYPAB". The name may already be taken, so callers create it and draw again
    // on failure.
    return withSlash(folder) + tempPrefix() + QString::number(QRandomGenerator::system()->bounded(0x10000u), 16).toUpper();
}

// Creates the file only when no file of the name exists, so the name is ours alone.
QString createUnique(const QString& folder, const QString& extension)
{
    if (!QFileInfo(folder).isDir())
        return {};
    // The limit makes a folder crowded with such names end in failure instead of an endless loop.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        QFile file(uniqueName(folder) + "." + extension);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Narrows access to the owner. The file is closed, still empty, when the QFile goes
            // out of scope on return.
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return file.fileName();
        }
        // A name already taken shows as an open error in a writable folder and is worth another
        // number; other failures would only repeat, so they end the tries.
        if (file.error() != QFileDevice::OpenError || !QFileInfo(folder).isWritable())
            return {};
    }
    return {};
}

// The mutex must be held for each access to the set, whose entries are paths made by keyOf.
struct Marks {
    QMutex mutex;
    std::set<QString> files;
};

Marks& marks()
{
    // Built on first use; the language makes other threads wait until that construction is done.
    static Marks m;
    return m;
}

QString keyOf(const QString& fileName)
{
    // A relative name and its full path give the same key while the current folder stays the same.
    // Symbolic links are not resolved, so a link and its target carry separate marks.
    return QFileInfo(fileName).absoluteFilePath();
}

// Does the work of both public setters. The result tells whether the file ends up in the asked
// state, so it is true as well when nothing had to change.
bool changeMark(const QString& fileName, bool set)
{
    const QString name = set ? "SetTemporaryFileAttribute" : "ClearTemporaryFileAttribute";
    DebugTrace("Start " + name + ": " + fileName, 5, vmIndent);
    if (fileName.isEmpty()) {
        DebugTrace("Finish " + name + " -  empty filename", 5, vmOutdent);
        return false;
    }
    if (!cFileFunctions::FileExists(fileName)) {
        DebugTrace("Finish " + name + " -  file does not exist", 5, vmOutdent);
        return false;
    }
    {
        // The lock covers both the test and the change, so no other thread can alter the mark
        // between them.
        QMutexLocker lock(&marks().mutex);
        std::set<QString>& files = marks().files;
        const QString key = keyOf(fileName);
        const bool marked = files.count(key) > 0;
        if (marked == set) {
            DebugTrace(set ? "Nothing to do - T attribute already set" : "Nothing to do - T attribute is not set", 5,
                       vmNone);
        } else {
            if (set)
                files.insert(key);
            else
                files.erase(key);
            DebugTrace("Succeeded", 5, vmNone);
        }
    }
    DebugTrace("Finish " + name, 5, vmOutdent);
    return true;
}

// Goes depth first. The folder must end with a slash because names are joined straight to it, and
// one list is passed down through the levels, which puts a sub-folder's entries right behind it.
void walk(const QString& folder, const QRegularExpression& pattern, bool includeFolders, QStringList& out)
{
    // Hidden and system entries have to be asked for by name; leaving out "." and ".." keeps the
    // recursion from entering the same folder again or climbing to its parent.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        // The pattern also decides about folders: with "*.txt" a folder "docs" is passed over with
        // all it holds, while "*.*" enters it.
        if (!pattern.match(name).hasMatch())
            continue;
        DebugTrace("Found File: " + name, 5, vmNone);
        if (entry.isDir()) {
            // A link to a folder is neither listed nor entered: it may lead anywhere,
            // even back up the tree.
            if (entry.isSymLink())
                continue;
            if (includeFolders)
                out << folder + name;
            walk(folder + name + "/", pattern, includeFolders, out);
        } else {
            out << folder + name;
        }
    }
}

QRegularExpression wildcard(const QString& pattern)
{
    // "*.*" matches every name, with or without a point, as on Windows.
    if (pattern == "*.*" || pattern == "*")
        return QRegularExpression(".*", QRegularExpression::DotMatchesEverythingOption);
    // The converted expression is anchored at both ends, so "*.txt" takes "A.TXT" but not
    // "a.txt.bak".
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

// A blank line gives an empty string just as the end of the file does, so a reading loop should
// stop on the device's atEnd() and not on an empty result.
QString ReadTextFileLine(QIODevice* File)
{
    if (!File || !File->isOpen() || !File->isReadable() || File->atEnd())
        return {};
    // Bytes are gathered first and decoded as a whole line, because one UTF-8 character can span
    // several bytes.
    QByteArray line;
    char c = 0;
    while (!File->atEnd()) {
        if (!File->getChar(&c))
            return {};
        if (c == '\n')
            break;
        // A CR is dropped wherever it stands, so "a\r\nb" reads as "a" and then "b", but text with
        // CR alone as its line end comes back as one line.
        if (c != '\r')
            line += c;
    }
    return DecodeText(line);
}

QString DecodeText(const QByteArray& Bytes)
{
    // Stateless, so a character cut off at the end counts as an error at once instead of waiting
    // for more bytes. The bytes of "caf" followed by E9 fail here and become "café" in the next
    // step.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(Bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder ansi("windows-1252");
    // A decoder asked for by name may not be available on the platform, hence the test.
    if (ansi.isValid()) {
        text = ansi.decode(Bytes);
        if (!ansi.hasError())
            return text;
    }
    // Latin-1 has a character for each byte value, so this last step cannot fail.
    return QString::fromLatin1(Bytes);
}

QString GetTempFile(const QString& Folder, const QString& Extension)
{
    DebugTrace("Start GetTempFile", 5, vmIndent);
    const QString folder = tempFolderOr(Folder);
    if (folder.isEmpty()) {
        DebugTrace("Exit GetTempFile - no temporary folder", 5, vmOutdent);
        return {};
    }
    // Extension comes without its point: "tmp" gives a name such as "MYPAB.tmp". The file stays on
    // disk until the caller removes it.
    const QString name = createUnique(folder, Extension);
    if (name.isEmpty()) {
        DebugTrace("Exit GetTempFile - no name could be had in " + folder, 5, vmOutdent);
        return {};
    }
    DebugTrace("End GetTempFile", 5, vmOutdent);
    return name;
}

QString TempFilePrefix()
{
    return tempPrefix();
}

QString GetTempFolderName(const QString& Folder)
{
    const QString folder = tempFolderOr(Folder);
    if (folder.isEmpty())
        return {};
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString name = uniqueName(folder);
        // mkdir fails when the name exists, so the folder is ours alone.
        if (QDir().mkdir(name))
            return name;
        // Only a vanished parent folder ends the tries early; after any other failure a new number
        // is drawn until the thousand are used up.
        if (!QFileInfo(folder).isDir())
            break;
    }
    return {};
}

QStringList GetFolderTree(const QString& Folder, const QString& Pattern, bool IncludeFolders)
{
    DebugTrace("Started GetFolderTree: " + Folder + ", " + Pattern + ", " + (IncludeFolders ? "True" : "False"), 5,
               vmIndent);
    if (Folder.isEmpty()) {
        DebugTrace("Exit : No Path", 5, vmOutdent);
        return {};
    }
    QString folder = Folder;
    // One kind of separator throughout, since walk joins its names with "/".
    folder.replace('\\', '/');
    QStringList out;
    walk(withSlash(folder), wildcard(Pattern.isEmpty() ? "*.*" : Pattern), IncludeFolders, out);
    DebugTrace("Finish GetFolderTree", 5, vmOutdent);
    return out;
}

void CloseFindHandle(int& Handle)
{
    // 0 stands for no open search, so a second call with the same handle does nothing.
    if (Handle != 0)
        cFileFunctions::FindClose(Handle);
    Handle = 0;
}

qint32 RenameFile(const QString& Source, const QString& Destination)
{
    const QString start = "Could not rename '" + Source + "' to '" + Destination + "' as ";
    // A bare name such as "a.txt" is refused on either side, before anything on disk is touched.
    if (cFileFunctions::GetFolderFromPath(Source).isEmpty() || cFileFunctions::GetFolderFromPath(Destination).isEmpty()) {
        platform::Ui().MsgBox(start + "there was no folder path information included.",
                              platform::vbExclamation | platform::vbOKOnly, cGeneralFunctions::AppTitle());
        return -1;
    }
    // Tested ahead of the move, so MoveFile is not asked to replace something already found at the
    // destination.
    if (cFileFunctions::PathExists(Destination)) {
        platform::Ui().MsgBox(start + "the destination file already exists..",
                              platform::vbExclamation | platform::vbOKOnly, cGeneralFunctions::AppTitle());
        return -1;
    }
    return cFileFunctions::MoveFile(Source, Destination, "Renaming File...");
}

QString BrowseForFolder(QWidget*, const QString& Title, const QString& StartFolder, qint32)
{
    platform::FileRequest request;
    request.mode = platform::FileRequest::Folder;
    request.title = Title;
    request.folder = StartFolder.isEmpty() ? QDir::currentPath() : StartFolder;
    request.allowMissingFolder = true;
    QString path;
    for (;;) {
        const QStringList chosen = platform::Ui().ChooseFiles(request);
        if (chosen.isEmpty())
            return {};
        path = chosen.first();
        // An existing path is taken at once, and so is one that does not start with "/"; the
        // question below is only for a missing absolute path.
        if (!QDir::isAbsolutePath(path) || !path.startsWith('/') || QFileInfo::exists(path))
            break;
        // A typed folder that is not there may be made; otherwise the choice starts again.
        const int answer = platform::Ui().MsgBox("The folder '" + path + "' cannot be found\n\nDo you want it to be created for you?",
                                                 platform::vbYesNo | platform::vbQuestion, cGeneralFunctions::AppTitle());
        // Answering No, or a folder that could not be made, opens the chooser again with the same
        // start folder; cancelling the chooser is the way out.
        if (answer == platform::vbYes && cFileFunctions::CreateFolder(path, false))
            break;
    }
    // A drive root loses its closing separator; "/" alone stays.
    if (path.endsWith(":\\") || path.endsWith(":/"))
        path.chop(1);
    else if (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

bool ClearTemporaryFileAttribute(const QString& FileName)
{
    return changeMark(FileName, false);
}

bool SetTemporaryFileAttribute(const QString& FileName)
{
    return changeMark(FileName, true);
}

bool HasTemporaryFileAttribute(const QString& FileName)
{
    // Takes the same lock as the setters. The disk is not consulted, so the answer depends only on
    // the mark.
    QMutexLocker lock(&marks().mutex);
    return marks().files.count(keyOf(FileName)) > 0;
}

bool IsPlainFolderName(const QString& Name)
{
    if (Name.trimmed().isEmpty() || Name.contains('/') || Name.contains('\\') || Name.contains(QChar(0)))
        return false;
    // ".." is refused anywhere in the name: "My Show" passes, while "x..y" and "." do not.
    return Name != "." && !Name.contains("..");
}

} // namespace modFiles
