#pragma once

#include "platform/playout/IAudioFormat.h"

#include <QString>
#include <QStringList>

// The audiowall's own settings: the highest cart, import defaults (normalisation, CD and
// title look-up), cart picture size, content types and the numbered lists (list 7 holds
// the categories). Kept in the settings store; Load gives the defaults where nothing is
// stored.
class IAudiowallSettings {
public:
    static constexpr int kCategoryList = 7;

    IAudiowallSettings();

    // Reads the stored settings of the key (a settings store key of the local machine).
    void Load(const QString& key);
    // False when the settings store could not be written.
    bool Save(const QString& key) const;

    // Text of the highest cart number; also the widest a cart number can be.
    QString HighestCart() const { return mHighestCart; }
    void SetHighestCart(const QString& v) { mHighestCart = v; }
    qint32 HighestCartNumber() const { return mHighestCart.toInt(); }

    bool NormaliseByDefault() const { return mNormaliseByDefault; }
    void SetNormaliseByDefault(bool v) { mNormaliseByDefault = v; }
    // 0 peak, any other RMS.
    qint32 NormalisationMode() const { return mNormalisationMode; }
    void SetNormalisationMode(qint32 v) { mNormalisationMode = v; }
    qint32 DefaultNormaliseMode() const { return mDefaultNormaliseMode; }
    void SetDefaultNormaliseMode(qint32 v) { mDefaultNormaliseMode = v; }
    qint32 DefaultNormalisePercent() const { return mDefaultNormalisePercent; }
    void SetDefaultNormalisePercent(qint32 v) { mDefaultNormalisePercent = v; }
    bool NormaliseLocked() const { return mNormaliseLocked; }
    void SetNormaliseLocked(bool v) { mNormaliseLocked = v; }
    bool AutoExtroForced() const { return mAutoExtroForced; }
    void SetAutoExtroForced(bool v) { mAutoExtroForced = v; }
    // The level (percent of full scale) the cart editor's automatic extro finder is given: the
    // extro is where the audio last reaches it, so a fade into digital silence ends there.
    static constexpr qint32 kDefaultAutoExtroValue = 2;
    qint32 AutoExtroValue() const { return mAutoExtroValue; }
    void SetAutoExtroValue(qint32 v) { mAutoExtroValue = v; }
    bool CDAutoTopDefault() const { return mCDAutoTopDefault; }
    void SetCDAutoTopDefault(bool v) { mCDAutoTopDefault = v; }
    bool FreeDBEnabled() const { return mFreeDBEnabled; }
    void SetFreeDBEnabled(bool v) { mFreeDBEnabled = v; }
    bool FreeDBLookupAfterScan() const { return mFreeDBLookupAfterScan; }
    void SetFreeDBLookupAfterScan(bool v) { mFreeDBLookupAfterScan = v; }
    QString FreeDBServer() const { return mFreeDBServer; }
    void SetFreeDBServer(const QString& v) { mFreeDBServer = v; }
    QString FreeDBEmail() const { return mFreeDBEmail; }
    void SetFreeDBEmail(const QString& v) { mFreeDBEmail = v; }
    qint32 PictureWidth() const { return mPictureWidth; }
    void SetPictureWidth(qint32 v) { mPictureWidth = v; }
    qint32 PictureHeight() const { return mPictureHeight; }
    void SetPictureHeight(qint32 v) { mPictureHeight = v; }
    bool UseCategories() const { return mUseCategories; }
    void SetUseCategories(bool v) { mUseCategories = v; }

    // What the cart editor offers: the intro-mid point (hidden when not 0), the web look-up
    // address templates, the copyright warning before a picture search, the picture files'
    // type ("JPG", "GIF", else bitmaps) and the content type of a new cart.
    qint32 IntroMidHidden() const { return mIntroMidHidden; }
    void SetIntroMidHidden(qint32 v) { mIntroMidHidden = v; }
    // Whether the cart editor offers its time-stretch command.
    bool TimeStretchAllowed() const { return mTimeStretchAllowed; }
    void SetTimeStretchAllowed(bool v) { mTimeStretchAllowed = v; }
    QString ISRCSearchURL() const { return mISRCSearchURL; }
    void SetISRCSearchURL(const QString& v) { mISRCSearchURL = v; }
    QString ImageSearchURL() const { return mImageSearchURL; }
    void SetImageSearchURL(const QString& v) { mImageSearchURL = v; }
    bool ImageSearchWarning() const { return mImageSearchWarning; }
    void SetImageSearchWarning(bool v) { mImageSearchWarning = v; }
    QString ArtistSearchURL() const { return mArtistSearchURL; }
    void SetArtistSearchURL(const QString& v) { mArtistSearchURL = v; }
    QString TitleSearchURL() const { return mTitleSearchURL; }
    void SetTitleSearchURL(const QString& v) { mTitleSearchURL = v; }
    QString PictureFileType() const { return mPictureFileType; }
    void SetPictureFileType(const QString& v) { mPictureFileType = v; }
    qint32 DefaultContentType() const { return mDefaultContentType; }
    void SetDefaultContentType(qint32 v) { mDefaultContentType = v; }

    // Whether carts get peak files for their waveforms, and whether a finished recording
    // is scanned into its peak file at once (both must be on for that).
    bool WaveformOption() const { return mWaveformOption; }
    void SetWaveformOption(bool v) { mWaveformOption = v; }
    bool RecordingWaveformOption() const { return mRecordingWaveformOption; }
    void SetRecordingWaveformOption(bool v) { mRecordingWaveformOption = v; }

    // The audiowall's main audio format (asked with 0).
    IAudioFormat& AudioFormat(int which = 0) { return mFormat; }
    const IAudioFormat& AudioFormat(int which = 0) const { return mFormat; }

    // Content types by number (from 0) and by name (without regard to case; number -1
    // and False for a name the audiowall does not have).
    QString ContentTypeName(qint32 number) const;
    bool ContentTypeNumber(const QString& name, bool exact, qint32& number) const;
    QStringList ContentTypes() const { return mContentTypes; }
    void SetContentTypes(const QStringList& names) { mContentTypes = names; }

    // Category names of item type 7, by number and by name, as for content types.
    QString CategoryName(qint32 itemType, qint32 number) const;
    bool CategoryNumber(qint32 itemType, const QString& name, bool exact, qint32& number) const;

    // Numbered lists: entries 0 to the count inclusive (empty names are gaps), and the
    // entry chosen by default (the first named one when the stored default is a gap). Only
    // list 7 exists; others answer 0 and empty.
    void ListItemCount(qint32 list, qint32& count) const;
    void ListItemText(qint32 list, qint32 index, QString& text) const;
    void ListDefaultIndex(qint32 list, qint32& index) const;
    void SetList(qint32 list, const QStringList& names, qint32 defaultIndex);

private:
    QString mHighestCart = "99999";
    bool mNormaliseByDefault = true;
    qint32 mNormalisationMode = 0;
    qint32 mDefaultNormaliseMode = 0;
    qint32 mDefaultNormalisePercent = 98;
    bool mNormaliseLocked = false;
    bool mAutoExtroForced = false;
    qint32 mAutoExtroValue = kDefaultAutoExtroValue;
    bool mCDAutoTopDefault = true;
    bool mFreeDBEnabled = false;
    bool mFreeDBLookupAfterScan = false;
    QString mFreeDBServer;
    QString mFreeDBEmail;
    qint32 mPictureWidth = 64;
    qint32 mPictureHeight = 64;
    bool mUseCategories = true;
    qint32 mIntroMidHidden = 0;
    bool mTimeStretchAllowed = true;
    QString mISRCSearchURL;
    QString mImageSearchURL;
    bool mImageSearchWarning = true;
    QString mArtistSearchURL;
    QString mTitleSearchURL;
    QString mPictureFileType = "JPG";
    qint32 mDefaultContentType = 0;
    bool mWaveformOption = true;
    bool mRecordingWaveformOption = true;
    IAudioFormat mFormat;
    QStringList mContentTypes;
    QStringList mCategories;
    qint32 mDefaultCategory = 0;
};
