#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// Snapshots of a cart's audio: copies kept beside the audio file in its "SnapShots" folder,
// named "<base>.<snapshot name>.<extension>" after the audio file "<base>.<extension>".
// Names, paths and the list of a cart's snapshots; no window and no questions here.
namespace CartSnapshots {

// The folder spelling written; an existing folder is found whatever its case ("Snapshots").
constexpr const char* kFolderName = "SnapShots";
// What a snapshot name may not hold; each is replaced by a blank.
constexpr const char* kForbidden = "\\/*:?|<>\"";
// The menu entries of the snapshots begin with this, followed by the entry's number from 0.
constexpr const char* kRevertKey = "revertsnapshot";

struct tySnapshot {
    QString Name;     // as the user gave it (after SafeName)
    QString FileName; // without folder
    QString Path;     // folder and file name
};

// The answer with every forbidden character replaced by a blank (not trimmed), and without
// the leading dots that would hide its file.
QString SafeName(const QString& answer);
// A safe name whose trimmed form is not empty.
bool IsUsableName(const QString& safeName);
// The name offered for a new snapshot: "yyyy-mm-dd hh-nn-ss".
QString ProposedName(const QDateTime& when);

// The audio file's snapshot folder: an existing one of any case, else "<folder>/SnapShots".
QString FolderOf(const QString& audioFile);
// Where the snapshot named Name of the audio file is kept.
QString PathOf(const QString& audioFile, const QString& name);
// The audio file's snapshots, whatever their extension, sorted by file name.
QList<tySnapshot> List(const QString& audioFile);
// The menu key of the entry with the number (from 0).
QString MenuKey(int number);
// The entry number a menu key names; -1 for a key that is not a snapshot's.
int NumberOfKey(const QString& key);

// The cart's audio file once a snapshot is put back: the snapshot's extension after the
// audio file's path without extension.
QString RevertedAudioFile(const QString& audioFile, const QString& snapshotFile);

} // namespace CartSnapshots
