/*
 * Turns an audio file's path into the folder, file names and menu keys of its snapshots, and reads
 * them back. PathOf builds the names that List takes apart, so both must keep the same pattern.
 * The disk is read afresh for each path or list.
 */
#include "breakfill/cart_editor/CartSnapshots.h"

#include "platform/vmfunctions/cFileFunctions.h"

#include <QDir>
#include <QFileInfo>

namespace CartSnapshots {

QString SafeName(const QString& answer)
{
    QString name = answer;
    for (const char* c = kForbidden; *c; ++c)
        name.replace(QChar(*c), QChar(' '));
    // A leading dot would hide the snapshot from its own list.
    return cFileFunctions::SafeFileName(name);
}

bool IsUsableName(const QString& safeName) { return !safeName.trimmed().isEmpty(); }

QString ProposedName(const QDateTime& when) { return when.toString("yyyy-MM-dd hh-mm-ss"); }

QString FolderOf(const QString& audioFile)
{
    const QString folder = cFileFunctions::GetFolderFromPath(audioFile);
    QStringList found = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The written spelling wins when several spellings exist side by side.
    if (found.contains(kFolderName))
        return folder + "/" + kFolderName;
    for (const QString& name : found)
        if (name.compare(kFolderName, Qt::CaseInsensitive) == 0)
            return folder + "/" + name;
    // The folder may not exist yet; it is only named here, not created.
    return folder + "/" + kFolderName;
}

QString PathOf(const QString& audioFile, const QString& name)
{
    return FolderOf(audioFile) + "/" + cFileFunctions::GetFileBaseName(audioFile) + "." + name + "." +
           cFileFunctions::GetFileExtension(audioFile);
}

QList<tySnapshot> List(const QString& audioFile)
{
    QList<tySnapshot> list;
    if (audioFile.isEmpty())
        return list;
    const QString folder = FolderOf(audioFile);
    const QString head = cFileFunctions::GetFileBaseName(audioFile) + ".";
    // "<base>.<name>.<any extension>": a snapshot kept before the cart's format changed is
    // listed as well as one of the format it has now.
    for (const QString& file : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        // The dot in head keeps "12.wav" from claiming the snapshots of "123.wav".
        if (!file.startsWith(head, Qt::CaseInsensitive))
            continue;
        const QString rest = file.mid(head.size());
        // "12.v1.2.mp3" leaves "v1.2.mp3", and cutting at the last dot gives the name "v1.2". A
        // rest without a dot, or with nothing before it, is no snapshot.
        const qsizetype dot = rest.lastIndexOf('.');
        if (dot <= 0)
            continue;
        list.push_back({rest.left(dot), file, folder + "/" + file});
    }
    return list;
}

QString MenuKey(int number) { return QString(kRevertKey) + QString::number(number); }

int NumberOfKey(const QString& key)
{
    if (!key.startsWith(kRevertKey))
        return -1;
    // "revertsnapshot3" gives 3; the bare prefix has no number and gives -1.
    bool ok = false;
    const int n = key.mid(int(qstrlen(kRevertKey))).toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

QString RevertedAudioFile(const QString& audioFile, const QString& snapshotFile)
{
    // "D:/a/12.wav" with snapshot "12.old.mp3" gives "D:/a/12.mp3".
    return cFileFunctions::RemoveExtension(audioFile) + "." + cFileFunctions::GetFileExtension(snapshotFile);
}

} // namespace CartSnapshots
