/*
 * Reads and changes profiles in the registry through one shared settings store, and tells what
 * kind of place a profile's data lies in. That takes two steps: LocationText finds the first
 * non-empty location under a registry key or in a settings file, then ClassifyLocation sorts the
 * text, asking IsOnNetworkFileSystem only about local paths. Profile names handed in are checked
 * with IsProfileKey before they become part of a key. The replaceable network probe is shared by
 * all callers.
 */
#include "controls/profiles/ProfilesFN.h"

#include "platform/registry/IniFile.h"
#include "platform/registry/SettingsStore.h"
#include "platform/vmfunctions/InstanceLock.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>

using platform::Hive;
using platform::SettingsStore;

namespace ProfilesFN {

namespace {

SettingsStore& store() { return SettingsStore::Instance(); }

QString keyOf(const QString& parent, const QString& child) { return parent + "\\" + child; }

// Empty until SetNetworkPathProbe fills it; a function static, so it exists by its first use
// whatever the start-up order.
NetworkPathProbe& probe()
{
    static NetworkPathProbe p;
    return p;
}

// File systems reached over the network, as the kernel names them.
bool isNetworkType(const QByteArray& type)
{
    static const QList<QByteArray> types = {
        "nfs", "nfs4", "cifs", "smb", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs",
        "9p", "davfs", "fuse.sshfs", "sshfs", "fuse.davfs2", "fuse.glusterfs", "fuse.cephfs",
        "fuse.rclone", "lustre", "gpfs", "beegfs"};
    // The list is in lower case, so the reported type is lowered before the comparison. A type not
    // listed counts as local.
    return types.contains(type.toLower());
}

bool askMountedFileSystems(const QString& path)
{
    // The nearest folder that exists decides: a location may name a file not yet made.
    QFileInfo info(path);
    QString probePath = info.absoluteFilePath();
    // Climbs until something exists: if only /mnt/a is there, /mnt/a/b/c.db is judged by /mnt/a.
    // The root is its own parent, so the comparison inside stops an endless loop.
    while (!probePath.isEmpty() && !QFileInfo::exists(probePath)) {
        QString parent = QFileInfo(probePath).absolutePath();
        if (parent == probePath)
            break;
        probePath = parent;
    }
    QStorageInfo storage(probePath);
    return storage.isValid() && isNetworkType(storage.fileSystemType());
}

// A local path named by a location text, or empty when the text names none.
QString localPathOf(const QString& text)
{
    if (text.startsWith("file://", Qt::CaseInsensitive))
        return QUrl(text).toLocalFile();
    if (text.startsWith('/'))
        return text;
    return {};
}

// The data location names a folder rather than a registry key.
bool isFolderLocation(const QString& location)
{
    // A leading double backslash, a leading slash or a drive such as C: means a folder;
    // SOFTWARE\Velmora matches none of these and is read as a registry key. The size test must
    // precede the index.
    return location.startsWith("\\\\") || location.startsWith('/') ||
           (location.size() >= 2 && location[1] == ':');
}

} // namespace

QStringList PictureKeys()
{
    return {KindLocal, KindNetwork, KindLocalDrive, KindNetworkDrive, KindServer, KindLt};
}

bool IsPlainName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        const ushort u = c.unicode();
        // Explicit ranges keep this to ASCII; a general letter test would also accept é.
        const bool plain = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!plain)
            return false;
    }
    return true;
}

// "My Studio-1" becomes "MyStudio1". The result can be empty, which IsPlainName rejects, so check
// it before creating a profile.
QString ReduceToPlainName(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (IsPlainName(QString(c)))
            out += c;
    return out;
}

bool IsProfileKey(const QString& name)
{
    return platform::ProfileUse::IsProfileName(name);
}

QString ProfileFolderName(const QString& profile)
{
    return platform::ProfileUse::FolderName(profile);
}

bool MultipleEnabled()
{
    // Any non-zero number counts as on, though SetMultipleEnabled writes only 1 or 0.
    return store().GetDword(Hive::LocalMachine, ProfileRoot, MultipleValue, 0) != 0;
}

bool SetMultipleEnabled(bool on)
{
    return store().SetDword(Hive::LocalMachine, ProfileRoot, MultipleValue, on ? 1 : 0);
}

QStringList ProfileNames()
{
    QStringList out;
    // Subkeys whose names fail IsProfileKey are left out, so the other functions here accept each
    // name returned.
    for (const QString& name : store().SubKeys(Hive::LocalMachine, ProfileRoot))
        if (IsProfileKey(name))
            out << name;
    return out;
}

// Can write to the registry: when no usable profile name is found, storing the description is what
// creates the default profile's key.
QStringList ProfileNamesEnsuringDefault()
{
    QStringList names = ProfileNames();
    if (names.isEmpty()) {
        store().SetString(Hive::LocalMachine, keyOf(ProfileRoot, DefaultProfile), DescriptionValue,
                          DefaultDescription);
        names << DefaultProfile;
    }
    return names;
}

QString StoredDescription(const QString& profile)
{
    if (!IsProfileKey(profile))
        return {};
    return store().GetString(Hive::LocalMachine, keyOf(ProfileRoot, profile), DescriptionValue).trimmed();
}

QString DisplayCaption(const QString& profile)
{
    const QString description = StoredDescription(profile);
    // A blank description trims to empty, so "Prod1" is then shown as "Prod1 Profile".
    return description.isEmpty() ? profile + " Profile" : description;
}

bool WriteDescription(const QString& profile, const QString& description)
{
    if (!IsProfileKey(profile))
        return false;
    return store().SetString(Hive::LocalMachine, keyOf(ProfileRoot, profile), DescriptionValue, description);
}

// True only if all three trees report success. The name is checked first because it completes the
// path of each tree to delete.
bool DeleteProfile(const QString& profile)
{
    if (!IsProfileKey(profile))
        return false;
    bool ok = store().DeleteTree(Hive::LocalMachine, keyOf(ProfileRoot, profile));
    // The call stands before "&& ok" so that it runs even after an earlier deletion failed; the
    // other way round, short-circuiting would skip it.
    ok = store().DeleteTree(Hive::LocalMachine, keyOf(AudiowallProfiles, profile)) && ok;
    ok = store().DeleteTree(Hive::LocalMachine, keyOf(CorvaneProfiles, profile)) && ok;
    return ok;
}

// The order matters only for registry locations. With both DatabaseConnect and SQLServerConnect
// filled under FileLocations, Chooser returns the latter and Manager the former.
QString LocationText(const QString& dataLocation, const QString& profile, LookupOrder order)
{
    if (!IsProfileKey(profile))
        return {};
    if (!isFolderLocation(dataLocation)) {
        const QString profileKey = keyOf(dataLocation, profile);
        const QString locationsKey = keyOf(profileKey, "FileLocations");
        QList<QPair<QString, QString>> lookups;
        if (order == LookupOrder::Chooser)
            lookups = {{locationsKey, "SQLServerConnection"}, {locationsKey, "SQLServerConnect"},
                       {locationsKey, "DatabaseConnect"}};
        else
            lookups = {{locationsKey, "DatabaseConnect"}, {locationsKey, "SQLServerConnection"},
                       {locationsKey, "SQLServerConnect"}};
        // These come after the connection entries in either order, so a path is used only when no
        // connection text is stored there.
        lookups += {{profileKey, "DatabaseConnect"}, {profileKey, "DatabasePath"},
                    {profileKey, "AudioLocation1"}, {locationsKey, "Data"}};
        for (const auto& [key, name] : lookups) {
            // Trimmed before the test, so a value of blanks does not hide a later entry.
            const QString text = store().GetString(Hive::LocalMachine, key, name).trimmed();
            if (!text.isEmpty())
                return text;
        }
        return {};
    }
    QString folder = dataLocation;
    // Avoids doubled separators. A plain "/" becomes empty, and the slash added below makes the
    // path rooted again.
    while (folder.endsWith('/') || folder.endsWith('\\'))
        folder.chop(1);
    const QString file = folder + "/" + ProfileFolderName(profile) + "/Settings.ini";
    const QList<QPair<QString, QString>> lookups = {
        {"Database", "Connect"}, {"Database", "Location"}, {"FileLocations", "Data"}};
    for (const auto& [section, key] : lookups) {
        const QString text = platform::IniFile::ReadString(file, section, key);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// The first match wins: a text starting with two backslashes is a network location even if it also
// contains "server=". A drive path such as C:\Data reaches the final return without asking the
// probe, because localPathOf knows only file URLs and rooted paths.
QString ClassifyLocation(const QString& text)
{
    if (text.isEmpty())
        return KindLocalDrive;
    if (text.startsWith("\\\\"))
        return KindNetwork;
    if (text.contains("{sql", Qt::CaseInsensitive) || text.contains("server=", Qt::CaseInsensitive) ||
        text.contains("Data Source=", Qt::CaseInsensitive))
        return KindServer;
    const QString path = localPathOf(text);
    if (!path.isEmpty() && IsOnNetworkFileSystem(path))
        return KindNetworkDrive;
    return KindLocalDrive;
}

QString LocationKind(const QString& dataLocation, const QString& profile, LookupOrder order)
{
    // A rejected profile name gives an empty text, and so the local drive kind.
    return ClassifyLocation(LocationText(dataLocation, profile, order));
}

void SetNetworkPathProbe(NetworkPathProbe p)
{
    probe() = std::move(p);
}

bool IsOnNetworkFileSystem(const QString& path)
{
    // An empty function tests as false, so installing nullptr brings the mounted file system check
    // back.
    if (probe())
        return probe()(path);
    return askMountedFileSystems(path);
}

} // namespace ProfilesFN
