/*
 * Keeps the audiowall's settings: loads them from a store key, saves them back and answers lookups
 * in the content type and category lists. A name's number is its position in its list, and the
 * default category is such a position, so reordering a list changes what stored numbers mean. An
 * empty name is a gap: it keeps its position but is not found by name. The constructor's lists
 * double as defaults, because loading builds a new object and falls back on its values. Lookups
 * that take a list number answer for the category list alone.
 */
#include "platform/playout/IAudiowallSettings.h"

#include "platform/registry/SettingsStore.h"

using platform::Hive;
using platform::SettingsStore;

namespace {
// Case is ignored in both modes; exact only decides whether blanks around the wanted name count.
// Among the built-in categories " rock " gives 2 when exact is false and -1 when it is true. Of
// two equal names the first wins, and an empty name finds nothing because gaps are skipped.
bool findName(const QStringList& names, const QString& name, bool exact, qint32& number)
{
    const QString wanted = exact ? name : name.trimmed();
    for (int i = 0; i < names.size(); ++i) {
        if (!names[i].isEmpty() && names[i].compare(wanted, Qt::CaseInsensitive) == 0) {
            number = i;
            return true;
        }
    }
    number = -1;
    return false;
}

// A Count that is missing or 0 gives the default list, so a list saved empty comes back as the
// default. A stored count too large for a signed number turns negative and does the same.
QStringList readList(const SettingsStore& s, const QString& key, const QStringList& def)
{
    const qint32 count = static_cast<qint32>(s.GetDword(Hive::LocalMachine, key, "Count", 0));
    if (count <= 0)
        return def;
    QStringList out;
    // One entry is added for each index, so a gap keeps its place and the names after it keep
    // their numbers.
    for (int i = 0; i < count; ++i)
        out << s.GetString(Hive::LocalMachine, key, QString("Item%1").arg(i));
    return out;
}

// The old list is removed first, so a shorter list leaves no items of a longer one behind. If that
// removal fails, nothing new is written; if a later write fails, the key is left with part of the
// new list.
bool writeList(SettingsStore& s, const QString& key, const QStringList& names)
{
    if (!s.DeleteTree(Hive::LocalMachine, key))
        return false;
    bool ok = s.SetDword(Hive::LocalMachine, key, "Count", static_cast<quint32>(names.size()));
    for (int i = 0; ok && i < names.size(); ++i)
        ok = s.SetString(Hive::LocalMachine, key, QString("Item%1").arg(i), names[i]);
    return ok;
}
} // namespace

// Category 0 is a gap on purpose of numbering: the names start at 1 with "Pop". The default of 0
// therefore names nothing, and ListDefaultIndex answers 1 for it.
IAudiowallSettings::IAudiowallSettings()
{
    mContentTypes = {"Unknown", "Music", "Jingle", "Advert", "Speech", "Sound Effect", "Bed", "Other"};
    mCategories = {"", "Pop", "Rock", "Dance", "Country", "Classical", "Jazz", "Easy Listening", "Speech"};
    mDefaultCategory = 0;
}

// Fallbacks come from the new object and not from the current one, so loading a second key does
// not keep values of the first.
void IAudiowallSettings::Load(const QString& key)
{
    const SettingsStore& s = SettingsStore::Instance();
    IAudiowallSettings d;
    auto dw = [&](const char* name, qint32 def) {
        return static_cast<qint32>(s.GetDword(Hive::LocalMachine, key, name, static_cast<quint32>(def)));
    };
    auto str = [&](const char* name, const QString& def) { return s.GetString(Hive::LocalMachine, key, name, def); };
    mHighestCart = str("HighestCart", d.mHighestCart);
    // toInt gives 0 for text that is no number, so an empty text, a word, 0 and a negative number
    // all bring back the default.
    if (mHighestCart.toInt() < 1)
        mHighestCart = d.mHighestCart;
    mNormaliseByDefault = dw("NormaliseByDefault", d.mNormaliseByDefault) != 0;
    mNormalisationMode = dw("NormalisationMode", d.mNormalisationMode);
    mDefaultNormaliseMode = dw("DefaultNormaliseMode", d.mDefaultNormaliseMode);
    mDefaultNormalisePercent = dw("DefaultNormalisePercent", d.mDefaultNormalisePercent);
    mNormaliseLocked = dw("NormaliseLocked", d.mNormaliseLocked) != 0;
    mAutoExtroForced = dw("AutoExtroForced", d.mAutoExtroForced) != 0;
    mAutoExtroValue = dw("AutoExtroValue", d.mAutoExtroValue);
    // Stores written before the level had a default hold 0, at which every sample, digital
    // silence too, would count as sound.
    if (mAutoExtroValue <= 0)
        mAutoExtroValue = d.mAutoExtroValue;
    mCDAutoTopDefault = dw("CDAutoTopDefault", d.mCDAutoTopDefault) != 0;
    mFreeDBEnabled = dw("FreeDBEnabled", d.mFreeDBEnabled) != 0;
    mFreeDBLookupAfterScan = dw("FreeDBLookupAfterScan", d.mFreeDBLookupAfterScan) != 0;
    mFreeDBServer = str("FreeDBServer", d.mFreeDBServer);
    mFreeDBEmail = str("FreeDBEmail", d.mFreeDBEmail);
    mPictureWidth = dw("PictureWidth", d.mPictureWidth);
    mPictureHeight = dw("PictureHeight", d.mPictureHeight);
    mUseCategories = dw("UseCategories", d.mUseCategories) != 0;
    // A refused text would leave the earlier format in place, so it is replaced by the plain
    // default: PCM WAV, 44100 Hz, 16 bit, stereo.
    if (!mFormat.SetFormatSettings(str("AudioFormat", {})))
        mFormat = IAudioFormat();
    mContentTypes = readList(s, key + "\\ContentTypes", d.mContentTypes);
    mCategories = readList(s, key + "\\Categories", d.mCategories);
    // Taken as stored, even when it lies outside the list just read; ListDefaultIndex deals with
    // that when asked.
    mDefaultCategory = dw("DefaultCategory", d.mDefaultCategory);
    mIntroMidHidden = dw("IntroMidHidden", d.mIntroMidHidden);
    mTimeStretchAllowed = dw("TimeStretchAllowed", d.mTimeStretchAllowed) != 0;
    mISRCSearchURL = str("ISRCSearchURL", d.mISRCSearchURL);
    mImageSearchURL = str("ImageSearchURL", d.mImageSearchURL);
    mImageSearchWarning = dw("ImageSearchWarning", d.mImageSearchWarning) != 0;
    mArtistSearchURL = str("ArtistSearchURL", d.mArtistSearchURL);
    mTitleSearchURL = str("TitleSearchURL", d.mTitleSearchURL);
    mPictureFileType = str("PictureFileType", d.mPictureFileType);
    mDefaultContentType = dw("DefaultContentType", d.mDefaultContentType);
    mWaveformOption = dw("WaveformOption", d.mWaveformOption) != 0;
    mRecordingWaveformOption = dw("RecordingWaveformOption", d.mRecordingWaveformOption) != 0;
}

// The value names have to match those in Load, or a saved value would be read back as its default.
// The chain stops at the first failed write, and what was written before it stays in the store, so
// false can mean a partly updated key.
bool IAudiowallSettings::Save(const QString& key) const
{
    SettingsStore& s = SettingsStore::Instance();
    auto dw = [&](const char* name, qint32 v) {
        return s.SetDword(Hive::LocalMachine, key, name, static_cast<quint32>(v));
    };
    auto str = [&](const char* name, const QString& v) { return s.SetString(Hive::LocalMachine, key, name, v); };
    return str("HighestCart", mHighestCart) && dw("NormaliseByDefault", mNormaliseByDefault)
        && dw("NormalisationMode", mNormalisationMode) && dw("DefaultNormaliseMode", mDefaultNormaliseMode)
        && dw("DefaultNormalisePercent", mDefaultNormalisePercent) && dw("NormaliseLocked", mNormaliseLocked)
        && dw("AutoExtroForced", mAutoExtroForced) && dw("AutoExtroValue", mAutoExtroValue)
        && dw("CDAutoTopDefault", mCDAutoTopDefault)
        && dw("FreeDBEnabled", mFreeDBEnabled) && dw("FreeDBLookupAfterScan", mFreeDBLookupAfterScan)
        && str("FreeDBServer", mFreeDBServer) && str("FreeDBEmail", mFreeDBEmail)
        && dw("PictureWidth", mPictureWidth) && dw("PictureHeight", mPictureHeight)
        && dw("UseCategories", mUseCategories) && str("AudioFormat", mFormat.FormatSettings())
        && dw("DefaultCategory", mDefaultCategory) && writeList(s, key + "\\ContentTypes", mContentTypes)
        && writeList(s, key + "\\Categories", mCategories) && dw("IntroMidHidden", mIntroMidHidden)
        && dw("TimeStretchAllowed", mTimeStretchAllowed)
        && str("ISRCSearchURL", mISRCSearchURL) && str("ImageSearchURL", mImageSearchURL)
        && dw("ImageSearchWarning", mImageSearchWarning) && str("ArtistSearchURL", mArtistSearchURL)
        && str("TitleSearchURL", mTitleSearchURL) && str("PictureFileType", mPictureFileType)
        && dw("DefaultContentType", mDefaultContentType) && dw("WaveformOption", mWaveformOption)
        && dw("RecordingWaveformOption", mRecordingWaveformOption);
}

// An empty result means either a number outside the list or a gap in it.
QString IAudiowallSettings::ContentTypeName(qint32 number) const
{
    return number >= 0 && number < mContentTypes.size() ? mContentTypes[number] : QString();
}

bool IAudiowallSettings::ContentTypeNumber(const QString& name, bool exact, qint32& number) const
{
    return findName(mContentTypes, name, exact, number);
}

// Another list, a number out of range and a gap all give an empty text, so callers can test for a
// usable category with isEmpty alone. With the nine built-in entries, 8 gives "Speech" while 0 and
// 9 give nothing.
QString IAudiowallSettings::CategoryName(qint32 itemType, qint32 number) const
{
    if (itemType != kCategoryList || number < 0 || number >= mCategories.size())
        return {};
    return mCategories[number];
}

bool IAudiowallSettings::CategoryNumber(qint32 itemType, const QString& name, bool exact, qint32& number) const
{
    if (itemType != kCategoryList) {
        number = -1;
        return false;
    }
    return findName(mCategories, name, exact, number);
}

// Gives the highest index, not the number of entries: the nine built-in ones give 8, which matches
// names numbered 1 to 8 after the gap at 0. An empty list would give -1 and is raised to 0.
void IAudiowallSettings::ListItemCount(qint32 list, qint32& count) const
{
    count = list == kCategoryList ? static_cast<qint32>(mCategories.size()) - 1 : 0;
    if (count < 0)
        count = 0;
}

void IAudiowallSettings::ListItemText(qint32 list, qint32 index, QString& text) const
{
    text = CategoryName(list, index);
}

// Checks the default through CategoryName, so a number outside the list is treated like a gap.
// With "", "Pop", "Rock" and a default of 0 or 7 the answer is 1; with a default of 2 it stays 2.
void IAudiowallSettings::ListDefaultIndex(qint32 list, qint32& index) const
{
    index = 0;
    if (list != kCategoryList)
        return;
    index = mDefaultCategory;
    // A default that names a gap is none: the first category named stands in, so a new cart
    // of music has one to be saved with.
    if (!CategoryName(list, index).isEmpty())
        return;
    // If no category has a name, the loop finds nothing and index keeps the stored default.
    for (qint32 i = 0; i < mCategories.size(); ++i)
        if (!mCategories[i].isEmpty()) {
            index = i;
            return;
        }
}

// Names and default are replaced together because the default is a position in these very names.
// The change is in memory only until Save writes it.
void IAudiowallSettings::SetList(qint32 list, const QStringList& names, qint32 defaultIndex)
{
    if (list != kCategoryList)
        return;
    mCategories = names;
    mDefaultCategory = defaultIndex;
}
