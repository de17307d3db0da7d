#pragma once

#include "platform/playout/IAudioCallback.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IAudiowallSettings.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IHardDiskSearch.h"
#include "platform/playout/TransportProgress.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QObject;

// The playout system's audio object: the audiowall of carts, each known by its number
// held as text. A cart number is usable when it is all digits (leading zeros allowed) and
// lies from 1 to the audiowall's highest cart; "0042" and "42" name the same cart, and
// the object answers with the plain form "42".
class IPlayoutSystemAudio {
public:
    // Capability bits.
    enum Capability : qint32 {
        pscBackgroundSearch = 0x100, // a background search can be started
        pscNumericCarts = 0x1000,    // cart numbers are digits only
    };
    // Flag bits of CheckCart.
    enum CheckFlags : qint32 {
        ccMustBeValid = 0x1,
        ccMustBeEmpty = 0x4000, // the cart may not hold audio already
    };
    // Result codes of SaveItem.
    enum SaveResult : qint32 { srSaved = 0, srBadCart = 1, srStoreFailed = 2, srNoItem = 3 };

    virtual ~IPlayoutSystemAudio() = default;

    virtual qint32 CapabilityBits() const = 0;
    virtual IAudiowallSettings& AudiowallSettings() = 0;
    // Writes the audiowall settings back where they were read from; false when it cannot.
    virtual bool SaveAudiowallSettings() = 0;
    virtual std::shared_ptr<IAudioSettings> AudioSettings() const = 0;
    virtual void SetAudioSettings(std::shared_ptr<IAudioSettings> settings) = 0;

    virtual bool IsValidCartNumber(const QString& text) const = 0;
    // True when the cart may take an import under the flags (16385: usable and empty).
    virtual bool CheckCart(const QString& cart, qint32 flags) const = 0;
    // Whether the cart lies from First to Last, both included.
    virtual bool CartInRange(const QString& cart, const QString& first, const QString& last) const = 0;
    // Where the cart lies in the range, 0 to 100 after limiting.
    virtual qint32 CartRangePosition(const QString& cart, const QString& first, const QString& last) const = 0;
    // True when the cart holds an item.
    virtual bool CartExists(const QString& cart) const = 0;

    // Cart numbers as text, "" when there is none: the first usable cart at or after From
    // (the empty text gives the audiowall's first), the audiowall's highest cart, the
    // first free cart at or after From, the cart after and before one.
    virtual QString FirstCart(const QString& from = {}) const = 0;
    virtual QString LastCart(const QString& from = {}) const = 0;
    virtual QString NextFreeCart(const QString& from = {}, qint32 mode = 0) const = 0;
    virtual QString NextCart(const QString& cart) const = 0;
    virtual QString PreviousCart(const QString& cart) const = 0;
    // The audiowall's neighbour of a cart that holds an item: the nearest one after it (Next)
    // or before it; "" when there is none.
    virtual QString NeighbourCart(const QString& cart, bool next) const = 0;
    // The carts from First to Last that hold an item, in number order.
    virtual QStringList UsedCarts(const QString& first = {}, const QString& last = {}) const = 0;

    // The cart's item, or nothing when the number is not usable or no item is stored.
    // Mode and Flag are accepted as callers pass them.
    virtual std::shared_ptr<IHardDiskItem> HardDiskItem(const QString& cart, qint32 mode, qint32& flag) const = 0;
    std::shared_ptr<IHardDiskItem> HardDiskItem(const QString& cart, qint32 mode = 3) const
    {
        qint32 flag = 0;
        return HardDiskItem(cart, mode, flag);
    }
    // The list of items that a cart without audio holds, or nothing. The carts of this
    // audiowall hold audio only, so none holds a list.
    virtual std::shared_ptr<IHardDiskItemList> ItemList(const IHardDiskItem& item) const
    {
        Q_UNUSED(item);
        return nullptr;
    }
    // Stores the item in the cart (its reference becomes the cart). Result 0 when stored,
    // else one of SaveResult; the store is then unchanged.
    virtual bool SaveItem(const QString& cart, const IHardDiskItem& item, qint32 mode, qint32& result) = 0;
    // Deletes the cart's item with its audio files and pictures; false, and nothing
    // changed, when the cart holds no item.
    virtual bool DeleteItem(const QString& cart) = 0;

    // The path of the cart's audio file in a format (a format code; -1 the item's own
    // type, or WAV for an empty cart). Empty for a number that is not usable.
    virtual QString CartAudioFileName(const QString& cart, qint32 fileType) const = 0;
    // Pictures 1 to the count; the resized one is the bitmap scaled to the audiowall's
    // picture size. A path is given whether or not its file exists yet.
    virtual qint16 CartPictureCount(const QString& cart) const = 0;
    virtual QString CartPictureFile(const QString& cart, qint32 number, bool resized) const = 0;
    // Copies a picture file in as the cart's picture Number (1 to count + 1).
    virtual bool SetCartPicture(const QString& cart, qint32 number, const QString& sourceFile) = 0;

    // Transport archives: the cart's item, audio and pictures in one ZIP file. The owner
    // window is accepted for callers' sake. False, and nothing changed, on any failure.
    // Progress, when given, is told how far the archive and its file in hand have come.
    virtual bool ExportCartToZip(QObject* owner, const QString& cart, const QString& path,
                                 const TransportProgress& progress = {}) = 0;
    virtual bool ImportTransportArchive(const QString& cart, const QString& path, qint32 flags = 0,
                                        const TransportProgress& progress = {}) = 0;
    // Why the last import or export that failed did so, in words a user can read.
    virtual QString LastError() const { return {}; }

    // Copies the source cart's item and audio into the destination, or moves them there
    // (the source is emptied once the destination holds the copy). False, with the
    // destination as it was and the source kept, when the destination cannot be written.
    bool CopyCart(const QString& source, const QString& destination);
    bool MoveCart(const QString& source, const QString& destination);
    // Flags of an audio file's import (ImportFlags).
    enum ImportFlags : qint32 {
        ifReplaceAudio = 4,  // the file becomes the cart's audio (every import gives it)
        ifAnyFormat = 8,     // a format the audiowall does not play as it is is taken too
                             // (decoded at play); without it only WAV, MP3, MP2, Ogg and WMA
        ifKeepDetails = 256, // a cart that holds an item keeps its details; without it the
                             // cart is made afresh, titled by the file's name
    };
    // Copies an audio file FFmpeg reads into the cart as its audio, with the item's length
    // and format from the file, under the flags. False, with Why saying why and the cart as it
    // was, when the file cannot be read or taken or the cart written. Without flags: any
    // format, and a cart's details are kept.
    bool ImportAudioFile(const QString& cart, const QString& fileName, qint32 flags, QString& why);
    bool ImportAudioFile(const QString& cart, const QString& fileName);
    // Copies an audio file an import brings in to To (a new name its caller puts in place),
    // telling the attached listeners how far it has come in reports of kind kImportProgress
    // with Text: a start, one as each whole percent is passed, an end. False, and no file at
    // To, when the copy fails or a listener cancels it.
    bool CopyImportedAudio(const QString& from, const QString& to, const QString& text);

    // A new search of the carts (see IHardDiskSearch); it uses this object, which must
    // outlive it.
    virtual std::shared_ptr<IHardDiskSearch> NewHardDiskSearch() const = 0;

    // Writes the information of every cart into a new backup file in each audiowall location
    // (in Folder instead when given); with Report a failure is told to the user. False when a
    // backup could not be written.
    virtual bool BackupCartInformation(bool report, const QString& folder, qint32 flags)
    {
        Q_UNUSED(report);
        Q_UNUSED(folder);
        Q_UNUSED(flags);
        return false;
    }
    // Reads every cart and writes back in the store's present form each one stored otherwise;
    // with Report a failure is told to the user. False when a cart cannot be read or written.
    virtual bool VerifyAllCarts(bool report)
    {
        Q_UNUSED(report);
        return false;
    }

    // Listeners hear of saved and deleted carts while attached.
    virtual void AttachCallback(IAudioCallback* callback) = 0;
    virtual void DetachCallback(IAudioCallback* callback) = 0;
    // Tells each attached listener in turn; one may detach itself meanwhile.
    virtual void ForEachCallback(const std::function<void(IAudioCallback&)>& tell) { Q_UNUSED(tell); }
};
