/*
 * Holds the settings of a dialog as keyed rows and writes them back to the object they came from.
 * Each page's constructor reads the current values and passes them to add, which also keeps a copy
 * of how they opened. Edits arrive through SetValue, and Store calls the page's write only if some
 * row differs from its copy. The keys are the one link between a constructor and its write, so
 * both must spell them alike. Throughout, an empty text means success and other text is the reason
 * for failure.
 */
#include "breakfill/shell/cSettingsPageModel.h"

#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabaseSettings.h"
#include "platform/stationdb/StationDatabaseSettings.h"
#include "platform/ui/UiService.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

// The pointer leads into the row vector, so a later add may leave it dangling.
const tySettingRow* cSettingsPageModel::Row(const QString& key) const
{
    for (const tySettingRow& r : mRows)
        if (r.Key == key)
            return &r;
    return nullptr;
}

bool cSettingsPageModel::SetValue(const QString& key, const QVariant& value)
{
    for (tySettingRow& r : mRows) {
        if (r.Key != key)
            continue;
        // The value is converted to the row's kind, so that Changed compares like with like: the
        // text "true" given to a check row is held as a bool.
        switch (r.Kind) {
        case tySettingRow::skCheck: r.Value = value.toBool(); break;
        // Text that is no number converts to 0 and is then limited: for a range of 1 to 16, "abc"
        // gives 1 and 40 gives 16.
        case tySettingRow::skNumber: r.Value = std::clamp(value.toInt(), r.Minimum, r.Maximum); break;
        default: r.Value = value.toString(); break;
        }
        return true;
    }
    return false;
}

// Compares by position, relying on add to fill both vectors together. A value changed and then put
// back counts as unchanged. The opening values are not renewed by Store, so a second Store writes
// again.
bool cSettingsPageModel::Changed() const
{
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].Value != mOpened[i])
            return true;
    return false;
}

QString cSettingsPageModel::Store()
{
    // Cleared first, so that a No given to an earlier Store does not colour this one's result.
    mDeclined = false;
    // The checks inside write are skipped as well when nothing changed, so a page that opened with
    // an empty folder stores without complaint.
    return Changed() ? write() : QString();
}

// The text must not be empty, as that would read as stored. Callers tell this case from a real
// failure by Declined.
QString cSettingsPageModel::declined()
{
    mDeclined = true;
    return QStringLiteral("Not stored: the question was answered No");
}

void cSettingsPageModel::add(tySettingRow row)
{
    // The copy is taken before the row is moved from; the other way round it would read a value
    // already moved away.
    mOpened.push_back(row.Value);
    mRows.push_back(std::move(row));
}

// This and the two readers below give false, 0 or empty text for an unknown key, so a misspelt key
// in a write goes unnoticed and stores that value.
bool cSettingsPageModel::boolOf(const QString& key) const
{
    const tySettingRow* r = Row(key);
    return r && r->Value.toBool();
}

qint32 cSettingsPageModel::numberOf(const QString& key) const
{
    const tySettingRow* r = Row(key);
    return r ? r->Value.toInt() : 0;
}

QString cSettingsPageModel::textOf(const QString& key) const
{
    const tySettingRow* r = Row(key);
    return r ? r->Value.toString() : QString();
}

// --- audio settings ------------------------------------------------------------------------

cAudioSettingsModel::cAudioSettingsModel(IAudioSettings& settings) : mSettings(settings)
{
    using R = tySettingRow;
    // The last two numbers are the limits, which SetValue applies and add does not: a profile that
    // holds 20 players opens showing 20.
    add({"NumberPlayers", "Number of cart players:", R::skNumber, settings.NumberPlayers(), 1, 16});
    add({"PlayerVolume", "Volume of the players (%):", R::skNumber, int(settings.PlayerVolume()), 0, 100});
    add({"OtherFormatsAllowed", "Allow audio in formats other than the default", R::skCheck,
         settings.OtherFormatsAllowed()});
    add({"PlayerButtonsDoubleHeight", "Show double-height player buttons", R::skCheck,
         settings.PlayerButtonsDoubleHeight()});
    add({"MatchAudiowallFormat", "Use the Audiowall's audio format as the default format", R::skCheck,
         settings.MatchAudiowallFormat()});
    add({"AskForAudioFormat", "Ask which format to use when audio is converted", R::skCheck,
         settings.AskForAudioFormat()});
}

QString cAudioSettingsModel::write()
{
    mSettings.SetNumberPlayers(numberOf("NumberPlayers"));
    // The row's limits of 0 to 100 fit easily in 16 bits.
    mSettings.SetPlayerVolume(static_cast<qint16>(numberOf("PlayerVolume")));
    mSettings.SetOtherFormatsAllowed(boolOf("OtherFormatsAllowed"));
    mSettings.SetPlayerButtonsDoubleHeight(boolOf("PlayerButtonsDoubleHeight"));
    mSettings.SetMatchAudiowallFormat(boolOf("MatchAudiowallFormat"));
    mSettings.SetAskForAudioFormat(boolOf("AskForAudioFormat"));
    // Comes after the setters, so that one save covers every value of the page.
    if (!mSettings.SaveProfile())
        return "The Audio Settings could not be saved for the profile '" + mSettings.ProfileName() + "'";
    return {};
}

// --- global audiowall settings -------------------------------------------------------------

cAudiowallSettingsModel::cAudiowallSettingsModel(IPlayoutSystemAudio& audio) : mAudio(audio)
{
    using R = tySettingRow;
    const IAudiowallSettings& s = audio.AudiowallSettings();
    add({"NormaliseByDefault", "Normalise imported audio by default", R::skCheck, s.NormaliseByDefault()});
    // The mode is a number shown as a tick: 0 is unticked and anything else ticked. On writing, a
    // tick becomes 1 and no tick 0.
    add({"NormaliseRMS", "Normalise by RMS level instead of peak level", R::skCheck, s.DefaultNormaliseMode() != 0});
    add({"DefaultNormalisePercent", "Level to normalise to (%):", R::skNumber, s.DefaultNormalisePercent(), 1, 100});
    add({"NormaliseLocked", "Users may not change the normalisation", R::skCheck, s.NormaliseLocked()});
    add({"AutoExtroForced", "Always set the Extro of imported audio automatically", R::skCheck, s.AutoExtroForced()});
    add({"CDAutoTopDefault", "Trim the silence from the start of CD tracks", R::skCheck, s.CDAutoTopDefault()});
    add({"FreeDBEnabled", "Look up the titles of CDs online", R::skCheck, s.FreeDBEnabled()});
    add({"FreeDBServer", "Server of the CD titles:", R::skText, s.FreeDBServer()});
    add({"UseCategories", "Give carts categories", R::skCheck, s.UseCategories()});
    // The cart editor's web searches; a search without an address is not offered.
    add({"TitleSearchURL", "Title search address:", R::skText, s.TitleSearchURL()});
    add({"ArtistSearchURL", "Artist search address:", R::skText, s.ArtistSearchURL()});
    add({"ImageSearchURL", "Picture search address:", R::skText, s.ImageSearchURL()});
    add({"ImageSearchWarning", "Warn about copyright before a picture search", R::skCheck, s.ImageSearchWarning()});
    add({"ISRCSearchURL", "ISRC search address:", R::skText, s.ISRCSearchURL()});
}

QString cAudiowallSettingsModel::write()
{
    IAudiowallSettings& s = mAudio.AudiowallSettings();
    s.SetNormaliseByDefault(boolOf("NormaliseByDefault"));
    s.SetDefaultNormaliseMode(boolOf("NormaliseRMS") ? 1 : 0);
    s.SetDefaultNormalisePercent(numberOf("DefaultNormalisePercent"));
    s.SetNormaliseLocked(boolOf("NormaliseLocked"));
    s.SetAutoExtroForced(boolOf("AutoExtroForced"));
    s.SetCDAutoTopDefault(boolOf("CDAutoTopDefault"));
    s.SetFreeDBEnabled(boolOf("FreeDBEnabled"));
    s.SetFreeDBServer(textOf("FreeDBServer").trimmed());
    s.SetUseCategories(boolOf("UseCategories"));
    // Trimming drops blanks around a pasted address and turns blanks alone into empty text, which
    // counts as having no address.
    s.SetTitleSearchURL(textOf("TitleSearchURL").trimmed());
    s.SetArtistSearchURL(textOf("ArtistSearchURL").trimmed());
    s.SetImageSearchURL(textOf("ImageSearchURL").trimmed());
    s.SetImageSearchWarning(boolOf("ImageSearchWarning"));
    s.SetISRCSearchURL(textOf("ISRCSearchURL").trimmed());
    if (!mAudio.SaveAudiowallSettings())
        return QStringLiteral("The Audiowall Settings could not be saved");
    return {};
}

// --- file locations ------------------------------------------------------------------------

namespace {

// Number selects the path in the playout system and Key its row. Caption must end in one closing
// character, as write cuts it off for its message: "Data folder:" is named as 'Data folder'.
struct tyLocation {
    qint32 Number;
    const char* Key;
    const char* Caption;
};

// The folders a user may move; the server connection is not shown, as it may hold a login.
constexpr tyLocation kLocations[] = {
    {IPlayoutSystem::pdpMain, "DataPath1", "Main data folder:"},
    {IPlayoutSystem::pdpData, "DataPath4", "Data folder:"},
    {IPlayoutSystem::pdpShared, "DataPath5", "Shared folder (saved Report settings):"},
    {IPlayoutSystem::pdpStationDatabases, "DataPath6", "Station Databases folder:"},
};

} // namespace

cFileLocationsModel::cFileLocationsModel(IPlayoutSystem& system) : mSystem(system)
{
    // Shown with the platform's own separators; write turns them back before comparing.
    for (const tyLocation& l : kLocations)
        add({l.Key, l.Caption, tySettingRow::skFolder, QDir::toNativeSeparators(system.DataPath(l.Number))});
}

QString cFileLocationsModel::write()
{
    // All folders are checked before the second loop hands over the first, so an empty last one
    // leaves no path pending.
    for (const tyLocation& l : kLocations) {
        const QString path = textOf(l.Key).trimmed();
        if (path.isEmpty())
            return QString("You must give a folder for the '%1'").arg(QString(l.Caption).chopped(1));
    }
    for (const tyLocation& l : kLocations) {
        const QString path = QDir::fromNativeSeparators(textOf(l.Key).trimmed());
        // Both sides are cleaned, so that "/data/" against "/data" is no change. The path is
        // handed over as typed, apart from outer blanks and separators.
        if (QDir::cleanPath(path) != QDir::cleanPath(mSystem.DataPath(l.Number)))
            mSystem.SetPendingDataPath(l.Number, path);
    }
    return {};
}

// --- station database settings -------------------------------------------------------------

cStationDatabaseSettingsModel::cStationDatabaseSettingsModel(IStationDatabaseSettings& settings) : mSettings(settings)
{
    using R = tySettingRow;
    add({"AdvertsLogsDirectory", "Advert Logs Directory:", R::skFolder,
         QDir::toNativeSeparators(settings.AdvertsLogsDirectory())});
    add({"AdvertLogsPrefix", "Advert Log names begin with:", R::skText, settings.AdvertLogsPrefix()});
    add({"AdvertLogsTemplate", "Date in Advert Log names:", R::skText, settings.AdvertLogsTemplate()});
    add({"AdvertItemType", "Item type of advert lines:", R::skText, settings.AdvertItemType()});
    add({"CartOffset", "Added to advert log cart numbers:", R::skNumber, settings.CartOffset(), 0, 99999999});
    add({"MinimumHourLength", "Shortest hour to push (seconds):", R::skNumber, settings.MinimumHourLength(), 0, 3600});
    // The upper limit of 3650 also keeps the number within the 16 bits it is cast to when written.
    add({"HistorySpan", "Days of history for the reports:", R::skNumber, int(settings.HistorySpan()), 0, 3650});
}

QString cStationDatabaseSettingsModel::write()
{
    // An empty folder lets the next scheduling run choose the usual one.
    const QString folder = QDir::fromNativeSeparators(textOf("AdvertsLogsDirectory").trimmed());
    // Lower-cased before the test, so "YYYYMMDD" is accepted and stored as "yyyymmdd".
    const QString dateForm = textOf("AdvertLogsTemplate").trimmed().toLower();
    // Tested ahead of the folder question, so that a wrong date form is refused before any folder
    // is made. The setters follow all the checks, so a refusal leaves the settings as they were.
    if (!platform::StationDatabaseSettings::IsKnownTemplate(dateForm))
        return QStringLiteral("The date in Advert Log names must be one of yyyymmdd, yymmdd, yyddmm, ddmmyy or mmddyy");
    // A folder that is not there yet may be made here, once the user says so.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString shown = QDir::toNativeSeparators(folder);
        // Something that exists here but is no folder must be a file in the way, so offering to
        // create the folder would be pointless.
        if (QFileInfo::exists(folder))
            return "The Advert Logs Directory '" + shown + "' is a file, not a folder";
        // No is the default button, and every answer but Yes goes through declined, which lets the
        // caller stay silent.
        if (platform::Ui().MsgBox("The Advert Logs Directory '" + shown + "' does not exist\n\nDo you want to create it?",
                                  platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2, QString())
            != platform::vbYes)
            return declined();
        // Missing parent folders are made too, and the result is looked at again rather than
        // relying on the return value alone.
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
            return "The Advert Logs Directory '" + shown + "' could not be created";
    }
    mSettings.SetAdvertsLogsDirectory(folder);
    // The prefix and the item type are stored as typed, blanks included, unlike the folder and the
    // date form.
    mSettings.SetAdvertLogsPrefix(textOf("AdvertLogsPrefix"));
    mSettings.SetAdvertLogsTemplate(dateForm);
    mSettings.SetAdvertItemType(textOf("AdvertItemType"));
    mSettings.SetCartOffset(numberOf("CartOffset"));
    mSettings.SetMinimumHourLength(numberOf("MinimumHourLength"));
    mSettings.SetHistorySpan(static_cast<qint16>(numberOf("HistorySpan")));
    // The one step here that can fail after the setters have run; the new values are then already
    // in the settings object.
    if (!mSettings.Save())
        return QStringLiteral("The Station Database Settings could not be saved");
    return {};
}
