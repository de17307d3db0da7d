#pragma once

#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"

#include <vector>

namespace platform {

// The playout system on this computer: data folders under the data root (each can be
// moved in the settings store), the audiowall in the data folder's "Audiowall", station
// databases through the station database layer.
class LocalPlayoutSystem : public IPlayoutSystem {
public:
    static constexpr const char* SettingsKey = "SOFTWARE\\Velmora\\Corvane v3\\Playout";
    static constexpr const char* AudiowallFolderName = "Audiowall";

    // InMemoryAudio keeps the carts in memory (tests, trial runs).
    explicit LocalPlayoutSystem(bool inMemoryAudio = false);
    ~LocalPlayoutSystem() override;

    qint32 OpenSystem(const QString& profileName, qint32 openFlags, bool a = true, bool b = true) override;
    bool StartSystem(QObject* application, qint32 openFlags) override;
    bool IsOpen() const override { return mAudio != nullptr; }
    QString ProfileName() const override { return mProfileName; }
    QString LastError() const override { return mLastError; }

    QString DataPath(qint32 number) const override;
    bool SetDataPath(qint32 number, const QString& path) override;
    // The folder a number has when nothing is configured ("" for 8).
    static QString DefaultDataPath(qint32 number);

    std::shared_ptr<IPlayoutSystemAudio> PlayoutSystemAudio() const override { return mAudio; }
    IStationDatabasePtr NewStationDatabase() const override;
    IStationDatabaseListPtr NewStationDatabaseList() const override;
    // Over the data folder's "PlayLogs".
    std::shared_ptr<IPlayLogReader> NewPlayLogReader() const override;

    void AttachCallback(IPlaySysCallback* callback) override;
    void DetachCallback(IPlaySysCallback* callback) override;
    void LogAction(qint32 category, qint32 eventType, const QString& action, const QString& area,
                   qint32 success) override;

    qint32 SystemNumber() const override;
    bool SetSystemNumber(qint32 number) override;
    qint32 CheckSystemNumber(qint32 current, bool silent) override;

    qint32 ComputerCount() const override;
    QStringList Computer(qint32 number) const override;
    qint32 AddComputer(const QString& name, const QString& description) override;
    bool SetComputer(qint32 number, const QString& name, const QString& description) override;
    bool ChooseComputer(qint32& number, QString& name) override;
    QStringList SupportFiles(qint32 flags) const override;

private:
    static bool hasPath(qint32 number);

    bool mInMemoryAudio = false;
    QString mProfileName;
    QString mLastError;
    std::shared_ptr<SqlitePlayoutSystemAudio> mAudio;
    std::vector<IPlaySysCallback*> mCallbacks;
};

} // namespace platform
