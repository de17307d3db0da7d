#pragma once

#include "core/settings/CrvCoreTypes.h"
#include "core/settings/cCrvCore4Settings.h"

#include <QObject>
#include <QString>
#include <memory>

class IDirectory;
class IHardDiskItem;
class IPlayoutSystem;

// The playout-core object a host of the playout family creates: its settings profile, the
// start-up check of the data folder and system number, the settings dialog, the "View"
// menu items, the cart-edit test and the recently-played test.
class cCrvCore4 : public QObject {
    Q_OBJECT

public:
    // The maker's web site, the default View menu's last item.
    static constexpr const char* MakerWebsite = "https://www.velmora.example/";

    explicit cCrvCore4(QObject* parent = nullptr);
    ~cCrvCore4() override;

    cCrvCore4Settings& Settings() { return *mSettings; }
    const cCrvCore4Settings& Settings() const { return *mSettings; }

    qint32 DebugMode() const;
    void SetDebugMode(qint32 level);
    bool DebugCommandLine() const;
    void SetDebugCommandLine(bool value);

    std::shared_ptr<IDirectory> VMDirectory() const { return mDirectory; }
    void SetVMDirectory(std::shared_ptr<IDirectory> directory) { mDirectory = std::move(directory); }
    std::shared_ptr<IPlayoutSystem> PlayoutSystem() const { return mPlayoutSystem; }
    void SetPlayoutSystem(std::shared_ptr<IPlayoutSystem> system) { mPlayoutSystem = std::move(system); }

    // Makes sure the View items file and "HTMLDocs" of the chosen source exist, then checks
    // this computer's system number. False without a playout system, or when the number
    // check fails.
    bool CheckCoreSettings(bool& SilentMode);
    // The settings window with its rights check; on OK the profile is checked, the change
    // recorded and the profile stored. False when refused, cancelled or not stored.
    bool DisplaySettings();
    bool CanEditHDItem(const QString& HDReference, bool Prompt);
    tyViewItemList ViewMenuItems() const;
    bool CheckHDPlayedRecently(const IHardDiskItem* HDItem) const;

signals:
    // Declared for hosts; never raised.
    void ProcessCommand(const QString& Command, bool SilentMode, bool& bSuccess);

private:
    bool LogActionToDirectory(qint32 ActionCode, const QString& Action, const QString& Notes, qint32 Success);
    void writeDefaultViewItems(const QString& dataFolder);

    std::unique_ptr<cCrvCore4Settings> mSettings;
    std::shared_ptr<IDirectory> mDirectory;
    std::shared_ptr<IPlayoutSystem> mPlayoutSystem;
};
