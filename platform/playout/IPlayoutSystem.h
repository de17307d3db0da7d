#pragma once

#include "platform/playout/IPlayLogReader.h"
#include "platform/playout/IPlaySysCallback.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/IStationDatabaseList.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class QObject;

// The playout system: its data folders by number, its audio object, the station database
// factory and list, the host's callback, this computer's system number and the table of
// the station's computers.
class IPlayoutSystem {
public:
    // Data path numbers.
    enum DataPathNumber : qint32 {
        pdpMain = 1,          // main data location; the older adverts databases lie in its "Adverts"
        pdpData = 4,          // data folder
        pdpShared = 5,        // the folder whose "Settings" holds saved report settings and hotlists
        pdpStationDatabases = 6, // the station database files
        pdpServer = 8,        // the server connection text; empty for file databases
    };

    virtual ~IPlayoutSystem() = default;

    // The trace level tool start-up hands over.
    qint32 DebugMode() const { return mDebugMode; }
    void SetDebugMode(qint32 level) { mDebugMode = level; }

    // Opens the system for a profile. Non-zero when open; 0 (and nothing opened) when the
    // profile name is unusable or the audio store cannot be opened.
    virtual qint32 OpenSystem(const QString& profileName, qint32 openFlags, bool a = true, bool b = true) = 0;
    // The second start-up call, with the host's application object; false when not open.
    virtual bool StartSystem(QObject* application, qint32 openFlags) = 0;
    virtual bool IsOpen() const = 0;
    virtual QString ProfileName() const = 0;
    // A short text of what went wrong last.
    virtual QString LastError() const = 0;

    // The folder (without a closing separator) or, for 8, the connection text; empty for
    // a number that is not configured. The folders are created when missing.
    virtual QString DataPath(qint32 number) const = 0;
    // Stores a data path in the settings; false for a number without a path.
    virtual bool SetDataPath(qint32 number, const QString& path) = 0;

    // The file-locations dialog's changes wait here until they are taken over for a
    // configuration profile, which stores them (the paths are the same for every profile
    // here). False when one could not be stored; those stored before it stay. Nothing
    // waiting is nothing to do: true.
    void SetPendingDataPath(qint32 number, const QString& path) { mPending[number] = path; }
    bool HasPendingDataPaths() const { return !mPending.empty(); }
    bool TakeOverDataPaths(const QString& profileName, bool now)
    {
        (void)profileName;
        (void)now;
        bool ok = true;
        for (const auto& [number, path] : mPending)
            ok = SetDataPath(number, path) && ok;
        mPending.clear();
        return ok;
    }
    // What a host tells the system after it changed settings: &H100 the audiowall's,
    // &HFFFF the file locations and everything else.
    enum ChangeCode : qint32 { pccAudiowallSettings = 0x100, pccEverything = 0xFFFF };
    virtual void ChangeNotice(QObject* application, qint32 changeCode)
    {
        (void)application;
        mLastChangeNotice = changeCode;
        ++mChangeNotices;
    }
    qint32 LastChangeNotice() const { return mLastChangeNotice; }
    qint32 ChangeNotices() const { return mChangeNotices; }

    // The audio object; nothing until the system is open.
    virtual std::shared_ptr<IPlayoutSystemAudio> PlayoutSystemAudio() const = 0;
    // A new, unopened station database whose items find their carts here.
    virtual IStationDatabasePtr NewStationDatabase() const = 0;
    virtual IStationDatabaseListPtr NewStationDatabaseList() const = 0;
    // A reader (and writer) of the play logs.
    virtual std::shared_ptr<IPlayLogReader> NewPlayLogReader() const = 0;

    virtual void AttachCallback(IPlaySysCallback* callback) = 0;
    virtual void DetachCallback(IPlaySysCallback* callback) = 0;
    // Tells every attached host of an action.
    virtual void LogAction(qint32 category, qint32 eventType, const QString& action, const QString& area,
                           qint32 success) = 0;

    // This computer's system number; below 1 means none.
    virtual qint32 SystemNumber() const = 0;
    virtual bool SetSystemNumber(qint32 number) = 0;
    // The number to use (the current one when it is usable, else one the user gives unless
    // Silent), or 0 for failure.
    virtual qint32 CheckSystemNumber(qint32 current, bool silent) = 0;

    // The computers table, numbered from 1: a record's first field is the computer's name,
    // the second its description. Empty for a number without a record.
    virtual qint32 ComputerCount() const = 0;
    virtual QStringList Computer(qint32 number) const = 0;
    virtual qint32 AddComputer(const QString& name, const QString& description) = 0;
    // Renames and redescribes an existing record; false for a number without one, an empty
    // name or a failed write.
    virtual bool SetComputer(qint32 number, const QString& name, const QString& description) = 0;
    // Lets the user choose a computer (through the UI service); false when cancelled.
    virtual bool ChooseComputer(qint32& number, QString& name) = 0;

    // Support file flags.
    enum SupportFileFlags : qint32 { psfGeneral = 1, psfAudiowall = 256 };
    // The paths of the system's own files worth sending with a support request, sorted.
    virtual QStringList SupportFiles(qint32 flags) const = 0;

private:
    qint32 mDebugMode = 0;
    std::map<qint32, QString> mPending;
    qint32 mLastChangeNotice = 0;
    qint32 mChangeNotices = 0;
};
