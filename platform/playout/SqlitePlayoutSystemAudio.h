#pragma once

#include "platform/playout/IPlayoutSystemAudio.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>
#include <vector>

namespace platform {

// The audiowall kept in one SQLite file ("Audiowall.db", one row per cart holding the
// whole item) beside an "Audio" folder of the carts' audio files and a "Pictures" folder.
// With InMemory the rows live only as long as the object (tests and trial runs); the
// folders are still used for file names.
class SqlitePlayoutSystemAudio : public IPlayoutSystemAudio {
public:
    static constexpr const char* DatabaseFileName = "Audiowall.db";
    static constexpr const char* AudioFolderName = "Audio";
    static constexpr const char* PictureFolderName = "Pictures";

    explicit SqlitePlayoutSystemAudio(const QString& folder, bool inMemory = false);
    ~SqlitePlayoutSystemAudio() override;
    SqlitePlayoutSystemAudio(const SqlitePlayoutSystemAudio&) = delete;
    SqlitePlayoutSystemAudio& operator=(const SqlitePlayoutSystemAudio&) = delete;

    // Opens (creating when missing) the store and loads the audiowall settings from
    // SettingsKey. False, with LastError set and the file left as it was, when the file
    // is not an audiowall store.
    bool Open(const QString& settingsKey = DefaultSettingsKey());
    void Close();
    bool IsOpen() const;
    QString LastError() const override { return mLastError; }
    QString Folder() const { return mFolder; }
    bool InMemory() const { return mInMemory; }
    QString SettingsKey() const { return mSettingsKey; }
    QString AudioFolder() const;
    QString PictureFolder() const;
    static QString DefaultSettingsKey() { return "SOFTWARE\\Velmora\\Corvane v3\\Audiowall"; }
    // Writes the audiowall settings back to the key Open used.
    bool SaveAudiowallSettings() override;
    static constexpr const char* BackupFolderName = "Backups";
    // In the store's folder's "Backups" folder (or Folder): "Audiowall Backup <date time>.json",
    // every cart's number and item record.
    bool BackupCartInformation(bool report, const QString& folder, qint32 flags) override;
    bool VerifyAllCarts(bool report) override;

    // The plain form of a usable cart number ("0042" -> "42"), "" otherwise.
    QString NormaliseCart(const QString& text) const;

    qint32 CapabilityBits() const override { return pscNumericCarts | pscBackgroundSearch; }
    IAudiowallSettings& AudiowallSettings() override { return mAudiowall; }
    std::shared_ptr<IAudioSettings> AudioSettings() const override { return mAudioSettings; }
    void SetAudioSettings(std::shared_ptr<IAudioSettings> settings) override { mAudioSettings = std::move(settings); }

    bool IsValidCartNumber(const QString& text) const override;
    bool CheckCart(const QString& cart, qint32 flags) const override;
    bool CartInRange(const QString& cart, const QString& first, const QString& last) const override;
    qint32 CartRangePosition(const QString& cart, const QString& first, const QString& last) const override;
    bool CartExists(const QString& cart) const override;

    QString FirstCart(const QString& from = {}) const override;
    QString LastCart(const QString& from = {}) const override;
    QString NextFreeCart(const QString& from = {}, qint32 mode = 0) const override;
    QString NextCart(const QString& cart) const override;
    QString PreviousCart(const QString& cart) const override;
    QString NeighbourCart(const QString& cart, bool next) const override;
    QStringList UsedCarts(const QString& first = {}, const QString& last = {}) const override;

    using IPlayoutSystemAudio::HardDiskItem;
    std::shared_ptr<IHardDiskItem> HardDiskItem(const QString& cart, qint32 mode, qint32& flag) const override;
    bool SaveItem(const QString& cart, const IHardDiskItem& item, qint32 mode, qint32& result) override;
    bool DeleteItem(const QString& cart) override;

    QString CartAudioFileName(const QString& cart, qint32 fileType) const override;
    qint16 CartPictureCount(const QString& cart) const override;
    QString CartPictureFile(const QString& cart, qint32 number, bool resized) const override;
    bool SetCartPicture(const QString& cart, qint32 number, const QString& sourceFile) override;

    bool ExportCartToZip(QObject* owner, const QString& cart, const QString& path,
                         const TransportProgress& progress = {}) override;
    bool ImportTransportArchive(const QString& cart, const QString& path, qint32 flags = 0,
                                const TransportProgress& progress = {}) override;

    std::shared_ptr<IHardDiskSearch> NewHardDiskSearch() const override
    {
        return std::make_shared<IHardDiskSearch>(*this);
    }

    void AttachCallback(IAudioCallback* callback) override;
    void DetachCallback(IAudioCallback* callback) override;
    void ForEachCallback(const std::function<void(IAudioCallback&)>& tell) override;

private:
    // The cart number, or 0 when the text is not a usable cart.
    qint32 cartNumber(const QString& text) const;
    void notify(qint32 reason, const QString& cart1, const QString& cart2 = {});
    void reportProblem(bool report, const QString& text);
    bool verifySchema();
    // A cart's audio file as kept in its record, and the file a kept name stands for here.
    static QString storedAudioPath(const QString& path);
    QString resolvedAudioPath(const QString& stored) const;

    QString mFolder;
    bool mInMemory = false;
    QString mConnectionName;
    QString mSettingsKey;
    QString mLastError;
    IAudiowallSettings mAudiowall;
    std::shared_ptr<IAudioSettings> mAudioSettings;
    std::vector<IAudioCallback*> mCallbacks;
    // A cart's item read, prepared once while the store is open: a scheduling run asks for
    // a thousand carts.
    mutable std::unique_ptr<QSqlQuery> mItemQuery;
};

} // namespace platform
