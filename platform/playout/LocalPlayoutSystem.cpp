/*
 * Runs the playout system of one computer on top of the settings store, which holds its data
 * paths, its own system number and a numbered table of computers. Opening the system builds an
 * audiowall in the data folder and keeps it only once it has opened; until then the system counts
 * as not open, though paths, numbers and computers can already be read and set. Station databases
 * made here look their carts up in the audiowall that was current when they were made. Action
 * reports are passed on to the attached listeners.
 */
#include "platform/playout/LocalPlayoutSystem.h"

#include "platform/base/DataRoot.h"
#include "platform/base/TraceHook.h"
#include "platform/registry/SettingsStore.h"
#include "platform/stationdb/SqlStationDatabase.h"
#include "platform/stationdb/StationDatabaseList.h"
#include "platform/ui/UiService.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <algorithm>

namespace platform {

namespace {
// Holds the Count value and one numbered subkey per computer, so computer 3 lies under
// Computers\3.
QString computersKey()
{
    return QString(LocalPlayoutSystem::SettingsKey) + "\\Computers";
}

// Takes off every closing slash or backslash, so "/a/b//" becomes "/a/b", while a path of one
// character such as "/" is kept.
QString withoutClosingSeparator(QString path)
{
    while (path.size() > 1 && (path.endsWith('/') || path.endsWith('\\')))
        path.chop(1);
    return path;
}
} // namespace

LocalPlayoutSystem::LocalPlayoutSystem(bool inMemoryAudio) : mInMemoryAudio(inMemoryAudio) {}

LocalPlayoutSystem::~LocalPlayoutSystem() = default;

// Guards reading and writing alike: a number outside this set reads as empty text and cannot be
// stored.
bool LocalPlayoutSystem::hasPath(qint32 number)
{
    return number == pdpMain || number == pdpData || number == pdpShared || number == pdpStationDatabases
        || number == pdpServer;
}

// The server entry has no default and falls to the empty text, as does an unknown number.
QString LocalPlayoutSystem::DefaultDataPath(qint32 number)
{
    const QString base = DataRoot::Path() + "/Playout";
    switch (number) {
    case pdpMain: return base;
    case pdpData: return base + "/Data";
    case pdpShared: return base + "/Shared";
    case pdpStationDatabases: return base + "/Databases";
    default: return {};
    }
}

// Reads the settings store at each call, so a changed path shows at once. Reading a folder path
// also creates the folder when it is not there yet.
QString LocalPlayoutSystem::DataPath(qint32 number) const
{
    if (!hasPath(number))
        return {};
    const QString stored = SettingsStore::Instance().GetString(Hive::LocalMachine, SettingsKey,
                                                               QString("DataPath%1").arg(number));
    // The server entry is handed back as plain text, neither cleaned as a path nor created as a
    // folder.
    if (number == pdpServer)
        return stored.trimmed();
    QString path = stored.trimmed().isEmpty() ? DefaultDataPath(number) : QDir::cleanPath(stored.trimmed());
    path = withoutClosingSeparator(path);
    // A folder that cannot be made is only traced; the caller still gets the path and meets the
    // failure when it uses it.
    if (!QDir().mkpath(path))
        TraceHook::Write("LocalPlayoutSystem: data path " + QString::number(number) + " '" + path
                         + "' cannot be created");
    return path;
}

// Stores the text as given, since DataPath trims and cleans it on reading. Blank text brings the
// default back. An audiowall already open stays in its old folder until OpenSystem is called
// again.
bool LocalPlayoutSystem::SetDataPath(qint32 number, const QString& path)
{
    if (!hasPath(number))
        return false;
    return SettingsStore::Instance().SetString(Hive::LocalMachine, SettingsKey, QString("DataPath%1").arg(number),
                                               path);
}

// Gives 1 when opened and 0 on failure, with the reason in LastError. The new audiowall is built
// in a local pointer and takes over only after it has opened, so a failed call leaves the former
// one and its profile in use. The open flags and both switches have no effect here.
qint32 LocalPlayoutSystem::OpenSystem(const QString& profileName, qint32, bool, bool)
{
    mLastError.clear();
    if (!IAudioSettings::IsUsableProfileName(profileName)) {
        mLastError = "The profile name '" + profileName + "' cannot be used";
        return 0;
    }
    auto audio = std::make_shared<SqlitePlayoutSystemAudio>(DataPath(pdpData) + "/" + AudiowallFolderName,
                                                            mInMemoryAudio);
    if (!audio->Open()) {
        mLastError = audio->LastError();
        TraceHook::Write("LocalPlayoutSystem: " + mLastError);
        return 0;
    }
    // A reopened system keeps the audio settings object in use so far; without this the new
    // audiowall would start with fresh ones.
    if (mAudio)
        audio->SetAudioSettings(mAudio->AudioSettings());
    mAudio = audio;
    mProfileName = profileName;
    return 1;
}

// Does no work of its own: it succeeds exactly when OpenSystem has succeeded before.
bool LocalPlayoutSystem::StartSystem(QObject*, qint32)
{
    return IsOpen();
}

IStationDatabasePtr LocalPlayoutSystem::NewStationDatabase() const
{
    auto db = std::make_shared<SqlStationDatabase>();
    // The items look their carts up in this system's audiowall; a weak link, so a
    // database kept longer than the system finds no carts rather than a dangling one.
    std::weak_ptr<SqlitePlayoutSystemAudio> audio = mAudio;
    // The lookup is tied to the audiowall current at this call. After OpenSystem has replaced that
    // one and its last owner has let go, lock gives null and the lookup finds no carts.
    db->SetCartLookup([audio](const QString& cart) -> std::shared_ptr<IHardDiskItem> {
        auto a = audio.lock();
        return a ? a->HardDiskItem(cart, 3) : nullptr;
    });
    return db;
}

IStationDatabaseListPtr LocalPlayoutSystem::NewStationDatabaseList() const
{
    return std::make_shared<StationDatabaseList>();
}

std::shared_ptr<IPlayLogReader> LocalPlayoutSystem::NewPlayLogReader() const
{
    return std::make_shared<IPlayLogReader>(DataPath(pdpData) + "/PlayLogs");
}

// A null or already attached listener is ignored, so each hears an action once. The pointers are
// not owned: a listener must detach before it is destroyed.
void LocalPlayoutSystem::AttachCallback(IPlaySysCallback* callback)
{
    if (callback && std::find(mCallbacks.begin(), mCallbacks.end(), callback) == mCallbacks.end())
        mCallbacks.push_back(callback);
}

void LocalPlayoutSystem::DetachCallback(IPlaySysCallback* callback)
{
    mCallbacks.erase(std::remove(mCallbacks.begin(), mCallbacks.end(), callback), mCallbacks.end());
}

void LocalPlayoutSystem::LogAction(qint32 category, qint32 eventType, const QString& action, const QString& area,
                                   qint32 success)
{
    // Works on a copy because a listener may attach or detach during its call, which would upset a
    // loop over the member itself. The check against the live list skips one that has been
    // detached meanwhile.
    const auto listeners = mCallbacks;
    for (IPlaySysCallback* cb : listeners) {
        if (std::find(mCallbacks.begin(), mCallbacks.end(), cb) != mCallbacks.end())
            cb->LogAction(category, eventType, action, area, success);
    }
}

// Gives 0 while no number has been stored.
qint32 LocalPlayoutSystem::SystemNumber() const
{
    return static_cast<qint32>(SettingsStore::Instance().GetDword(Hive::LocalMachine, SettingsKey, "SystemNumber", 0));
}

bool LocalPlayoutSystem::SetSystemNumber(qint32 number)
{
    // A negative number is stored as 0, because the cast to unsigned would turn -1 into
    // 4294967295.
    return SettingsStore::Instance().SetDword(Hive::LocalMachine, SettingsKey, "SystemNumber",
                                              static_cast<quint32>(std::max(number, 0)));
}

// Tries the number passed in, then the table of computers, then the user. Gives 0 when no number
// is found, the user cancels or enters no number from 1 up, or the found number cannot be stored.
qint32 LocalPlayoutSystem::CheckSystemNumber(qint32 current, bool silent)
{
    if (current >= 1)
        return current;
    // A computer of the table under this computer's own name gives its number.
    const QString host = QSysInfo::machineHostName();
    for (qint32 n = 1; n <= ComputerCount(); ++n) {
        const QStringList rec = Computer(n);
        if (!rec.isEmpty() && rec[0].compare(host, Qt::CaseInsensitive) == 0)
            return SetSystemNumber(n) ? n : 0;
    }
    if (silent)
        return 0;
    const auto answer = Ui().InputBox("Enter the system number of this computer (1 or more):", "System Number", "1");
    if (!answer)
        return 0;
    bool ok = false;
    const qint32 n = answer->trimmed().toInt(&ok);
    if (!ok || n < 1)
        return 0;
    return SetSystemNumber(n) ? n : 0;
}

qint32 LocalPlayoutSystem::ComputerCount() const
{
    return static_cast<qint32>(SettingsStore::Instance().GetDword(Hive::LocalMachine, computersKey(), "Count", 0));
}

// Gives name and description in that order, or an empty list for a number outside 1 to the count.
QStringList LocalPlayoutSystem::Computer(qint32 number) const
{
    if (number < 1 || number > ComputerCount())
        return {};
    const QString key = computersKey() + "\\" + QString::number(number);
    const SettingsStore& s = SettingsStore::Instance();
    return {s.GetString(Hive::LocalMachine, key, "Name"), s.GetString(Hive::LocalMachine, key, "Description")};
}

// Gives the new computer's number, or 0 for a blank name or a failed write. With 4 computers the
// new one is 5; if the count cannot be raised, the next call takes 5 again and overwrites what was
// left there.
qint32 LocalPlayoutSystem::AddComputer(const QString& name, const QString& description)
{
    if (name.trimmed().isEmpty())
        return 0;
    SettingsStore& s = SettingsStore::Instance();
    const qint32 n = ComputerCount() + 1;
    const QString key = computersKey() + "\\" + QString::number(n);
    // The count goes up last, so a failed write leaves the table as it was.
    if (!s.SetString(Hive::LocalMachine, key, "Name", name.trimmed())
        || !s.SetString(Hive::LocalMachine, key, "Description", description)
        || !s.SetDword(Hive::LocalMachine, computersKey(), "Count", static_cast<quint32>(n)))
        return 0;
    return n;
}

bool LocalPlayoutSystem::SetComputer(qint32 number, const QString& name, const QString& description)
{
    if (number < 1 || number > ComputerCount() || name.trimmed().isEmpty())
        return false;
    SettingsStore& s = SettingsStore::Instance();
    const QString key = computersKey() + "\\" + QString::number(number);
    return s.SetString(Hive::LocalMachine, key, "Name", name.trimmed())
        && s.SetString(Hive::LocalMachine, key, "Description", description);
}

// Number and name are changed only when a computer is chosen; on cancel, or with an empty table,
// they stay as passed in.
bool LocalPlayoutSystem::ChooseComputer(qint32& number, QString& name)
{
    const qint32 count = ComputerCount();
    if (count < 1) {
        Ui().MsgBox("No computers are registered with the playout system, so there is none to choose.",
                    vbExclamation, "Computers");
        return false;
    }
    QStringList lines;
    for (qint32 n = 1; n <= count; ++n)
        lines << QString("%1: %2").arg(n).arg(Computer(n).value(0));
    QString preset = number >= 1 ? QString::number(number) : QString("1");
    // A number not listed is said and asked again, until one is given or the box is cancelled.
    for (;;) {
        const auto answer = Ui().InputBox("Enter the number of the computer:\n" + lines.join('\n'), "Computers", preset);
        if (!answer)
            return false;
        bool ok = false;
        const qint32 n = answer->trimmed().toInt(&ok);
        if (ok && n >= 1 && n <= count) {
            number = n;
            name = Computer(n).value(0);
            return true;
        }
        Ui().MsgBox(QString("'%1' is not the number of a computer: enter a number from 1 to %2.")
                        .arg(answer->trimmed())
                        .arg(count),
                    vbExclamation, "Computers");
        // The box opens again with the rejected text, so the user can correct it.
        preset = *answer;
    }
}

QStringList LocalPlayoutSystem::SupportFiles(qint32 flags) const
{
    QStringList files;
    if (flags & psfGeneral) {
        // The settings hives hold the paths, the computers and the profiles' audio settings.
        const QDir settings(DataRoot::Path() + "/Settings");
        for (const QFileInfo& f : settings.entryInfoList(QDir::Files, QDir::Name))
            files << f.absoluteFilePath();
    }
    // An audiowall kept in memory has no database file to offer.
    if ((flags & psfAudiowall) && mAudio && !mInMemoryAudio) {
        const QString db = mAudio->Folder() + "/" + SqlitePlayoutSystemAudio::DatabaseFileName;
        if (QFileInfo(db).isFile())
            files << db;
    }
    files.sort();
    return files;
}

} // namespace platform
