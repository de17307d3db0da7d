// The CD side of the import wizard: the grabber, the scan, the title look-up and the rip run.
#include "breakfill/audio_import/ImportAudioWizard.h"

#include "breakfill/audio_files/MultimediaAPI.h"
#include "breakfill/audio_files/cCopyAudioFileKRV.h"
#include "breakfill/audio_import/FreeDBLookup.h"
#include "services/modCommandLine.h"
#include "services/modDebug.h"
#include "services/modErrors.h"
#include "services/modFiles.h"
#include "platform/audio/PcmWave.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

int msg(const QString& text, int style)
{
    return platform::Ui().MsgBox(text, style, cGeneralFunctions::AppTitle());
}

// The text is built by feeding the result of each SetNamedValue call into the next, so the values
// are added in the order of the list.
QString pairs(std::initializer_list<std::pair<const char*, QString>> values)
{
    QString t;
    for (const auto& [name, value] : values)
        t = cGeneralFunctions::SetNamedValue(t, name, value, "=", true, " ");
    return t;
}

// A WAV file of CD audio written as it is read; its sizes are set when it is closed.
class CDWavWriter {
public:
    // A header with size 0 is written first to hold the place of the real one, so the audio data
    // starts behind its 44 bytes. False when the file can't be opened or the header is not written
    // whole.
    bool Create(const QString& path)
    {
        mFile.setFileName(path);
        return mFile.open(QIODevice::WriteOnly | QIODevice::Truncate) && mFile.write(header(0)) == 44;
    }
    // The byte count kept here is what Close puts into the header. After a false result the file
    // is not to be used; ripNextCDTrack then removes it.
    bool Write(const QByteArray& data)
    {
        mBytes += data.size();
        return mFile.write(data) == data.size();
    }
    // Goes back to the start and writes the header again over the first one, now with the real
    // size. It must run before anything else reads the file, and the file is closed even when the
    // header could not be written.
    bool Close()
    {
        const bool ok = mFile.seek(0) && mFile.write(header(mBytes)) == 44;
        mFile.close();
        return ok;
    }

private:
    static QByteArray header(qint64 bytes)
    {
        // 44,100 samples of 2 channels at 2 bytes each make 176,400 bytes a second, the figure the
        // scan and the rip use to turn bytes into time.
        return platform::PcmWave::Header(44100, 2, 16, quint32(bytes));
    }
    QFile mFile;
    qint64 mBytes = 0;
};

} // namespace

// Any grabber already open is replaced first. After a failure there is no grabber at all, which is
// what ScanCD, QueryFreeDB and ripNextCDTrack test for before they touch the disc.
bool cImportAudioWizard::OpenCD(const QString& drivePath)
{
    cdGrabber = std::make_unique<cCDGrabber>();
    cdGrabber->SetDrivePath(drivePath);
    if (!cdGrabber->OpenDevice()) {
        // With no drive on the computer there is no name to give, nor anything to check.
        if (cdGrabber->DrivePath().isEmpty())
            ReportProblem("opening the CD Drive", cdGrabber->LastError() + " on this computer", false);
        else
            ReportError("opening the CD Drive " + cdGrabber->DrivePath() +
                            ", you should check that it is not in use by another application",
                        0, false);
        // Let go only now, because the messages above still read the grabber's path and last
        // error.
        cdGrabber.reset();
        return false;
    }
    return true;
}

// Showing the panel always emits the signal, even when it is already visible, so that a new
// caption gets drawn. Callers that hide it pass the present caption back, which leaves the text as
// it was.
void cImportAudioWizard::setCDStatus(const QString& caption, bool visible)
{
    // The look-up hides the panel, and the scan around it hides it once more.
    if (!visible && !CDQueryStatusVisible)
        return;
    CDQueryStatus = caption;
    CDQueryStatusVisible = visible;
    emit CDStatusChanged();
}

// Builds one row for each track of the disc with stand-by titles, then lets the look-up replace
// them if the settings ask for it. The page's controls are off meanwhile and come back only if the
// disc is ready. Without a grabber from OpenCD nothing happens, and the old rows stay.
void cImportAudioWizard::ScanCD()
{
    if (!cdGrabber)
        return;
    emit CDControlsChanged(false);
    lvwCDTracks.Clear();
    DebugTrace("Accessing Drive", dbmNormal);
    platform::Ui().SetWaitCursor(true);
    FreeDBPictureShown = false;
    setCDStatus("Scanning CD...", true);
    cdGrabber->PrepareScan(0);
    cdGrabber->RefreshDisc();
    const qint32 count = cdGrabber->TrackCount();
    for (qint32 n = 1; n <= count; ++n) {
        // The grabber counts tracks from 0, while the rows and their keys count from 1.
        cdGrabber->SelectTrack(n - 1);
        const bool data = cdGrabber->IsDataTrack();
        const qint32 bytes = cdGrabber->TrackBlockCount() * cdGrabber->BlockSize();
        // Bytes divided by the CD audio rate: 31,752,000 bytes give 180 seconds, a track of three
        // minutes.
        const double seconds = double(bytes) / 176400.0;
        // ripNextCDTrack finds the row again by this key, "CD" and the track number without
        // padding, to show the track's title.
        tyImportRow& r = lvwCDTracks.Add("CD" + QString::number(n), pairs({{"Title", "Track " + QString::number(n)}}));
        r.Cells["TRACK"] = QString("%1").arg(n, 2, 10, QChar('0'));
        r.Cells["TITLE"] = "Track " + QString::number(n);
        for (const char* k : {"ARTIST", "DESC", "CUTID", "CUTIDSORT", "CONTENTTYPE", "CATEGORY", "INTROSTART",
                              "INTROEND", "EXTRO", "ENDTYPE", "AUDIOSTART", "AUDIOEND", "HOOKSTART", "HOOKEND",
                              "LASTMODIFIED"})
            r.Cells[k] = QString();
        r.Cells["LENGTH"] = cTimeFunctions::FormatTime(seconds, 202).trimmed();
        r.Cells["TYPE"] = data ? "Data " : "Audio";
    }
    // An automatic look-up stays quiet when the disc is not found, but a missing email address is
    // still reported.
    if (mAudio.AudiowallSettings().FreeDBLookupAfterScan())
        QueryFreeDB(true);
    CountList(lvwCDTracks);
    platform::Ui().SetWaitCursor(false);
    emit CDControlsChanged(cdGrabber && cdGrabber->DiscReady());
    // Does nothing more if the look-up has already hidden the panel.
    setCDStatus(CDQueryStatus, false);
}

// Asks the CDDB server for the disc's titles and puts them into the rows that ScanCD made, then
// picks separators, album choices, content type and category from the answer. Automatic only
// suppresses the message for a disc that was not found. The checks at the top return before any
// status is shown, so they have nothing to undo.
void cImportAudioWizard::QueryFreeDB(bool Automatic)
{
    IAudiowallSettings& aw = mAudio.AudiowallSettings();
    if (!aw.FreeDBEnabled())
        return;
    if (aw.FreeDBEmail().isEmpty()) {
        LogEvent(2, 11, "CDDB Queried", "No email address", 0);
        msg("You must specify your email address in the CDDB Configuration", platform::vbExclamation);
        return;
    }
    if (!cdGrabber || !cdGrabber->DiscReady())
        return;
    mCdQueryMark = true;
    FreeDBPictureShown = true;
    setCDStatus("Connecting...", true);
    cFreeDBLookup look;
    look.ClientName = QCoreApplication::applicationName().isEmpty() ? cGeneralFunctions::AppTitle()
                                                                    : QCoreApplication::applicationName();
    if (!QCoreApplication::applicationVersion().isEmpty())
        look.ClientVersion = QCoreApplication::applicationVersion();
    look.EmailAddress = aw.FreeDBEmail();
    look.ServerName = FreeDBServerOverride.isEmpty() ? aw.FreeDBServer() : FreeDBServerOverride;
    const auto frames = cdGrabber->TrackFrameOffsets();
    // Set before the answer is known, so the identifier is there even for a disc the server
    // doesn't list; ripNextCDTrack writes it into each item's original file name.
    msDiscID = cFreeDBLookup::GetDiscID(frames, cdGrabber->LeadOutFrame());
    // The server may take its time: the look-up runs beside the windows, which keep painting.
    const qint32 leadOut = cdGrabber->LeadOutFrame();
    qint32 result = 0;
    // The work captures local variables by reference and result is read straight afterwards, so
    // this relies on the call returning only once the look-up is done. Track offsets and lead-out
    // were read beforehand, which keeps the grabber out of the work.
    cGeneralFunctions::RunWhileWaiting([&] { result = look.QueryDisc(frames, leadOut); }, cGeneralFunctions::wiRepaintOnly);
    if (result == 0) {
        if (!Automatic)
            msg("There is no information available for this CD", platform::vbExclamation);
        mCdQueryMark = false;
        // The rows still hold the "Track n" texts of the scan, and the titles are worked out from
        // those.
        UpdateCDTrackTitles();
        LogEvent(2, 11, "CDDB Queried", "CD not found", 0);
        setCDStatus(CDQueryStatus, false);
        return;
    }
    const tyFreeDBDiscInfo& info = look.DiscInfo();
    const QStringList candidates = {",", "-", "_", "/", "\\"};
    // A candidate survives only if every titled track contains it. With "A / B-C" and "D / E" the
    // "-" is dropped at the second title and "/" remains. Tracks without a title don't change the
    // outcome.
    std::vector<bool> keep(candidates.size(), true);
    LogEvent(2, 11, "CDDB Queried", info.AlbumName + (info.AlbumArtist.isEmpty() ? "" : " (" + info.AlbumArtist + ")"), 1);
    setCDStatus("Reading...", true);
    // The list and the server's answer may differ in length; only the tracks both have are filled,
    // and further rows keep the text of the scan.
    const qsizetype N = std::min<qsizetype>(lvwCDTracks.Count(), info.NumTracks);
    for (qsizetype i = 0; i < N; ++i) {
        // A track with an artist of its own is titled as the disc lists it, "Artist / Song",
        // for the separators to part again as the page's order says.
        const QString song = info.TrackTitles.value(i);
        const QString artist = info.TrackArtists.value(i).trimmed();
        const QString title = song.isEmpty() || artist.isEmpty() ? song : artist + " / " + song;
        QString text;
        if (!title.isEmpty()) {
            text = pairs({{"Title", title}, {"AlbumName", info.AlbumName}, {"AlbumYear", info.Year}, {"AlbumNotes", ""},
                          {"AlbumArtist", info.AlbumArtist}, {"AlbumGenre", info.Genre}});
            for (qsizetype c = 0; c < candidates.size(); ++c)
                if (!title.contains(candidates[c]))
                    keep[size_t(c)] = false;
        } else {
            text = pairs({{"Title", "Track: " + QString::number(i + 1)}});
        }
        // Only the row's text changes here. UpdateCDTrackTitles has to wait until the separators
        // and the album choices below are settled.
        lvwCDTracks.Rows()[size_t(i)].Text = text;
    }
    // The order of the candidates is their rank, and at most two are taken. If only "/" survived,
    // it becomes the first separator and the second keeps its former value.
    int k = 0;
    for (qsizetype c = 0; c < candidates.size() && k < 2; ++c)
        if (keep[size_t(c)])
            comboCdTitleSeparator[k++] = candidates[c];
    // Both lists offer the same album values in a different order, since the first entry becomes
    // the choice: the album name for the title, the album artist for the artist. Empty values are
    // left out, so the next one moves up; if all are empty, the choice is an empty text.
    comboCDTitleItems.clear();
    comboCDArtistItems.clear();
    for (const QString& s : {info.AlbumName, info.AlbumArtist, info.Year})
        if (!s.isEmpty())
            comboCDTitleItems << s;
    for (const QString& s : {info.AlbumArtist, info.AlbumName, info.Year})
        if (!s.isEmpty())
            comboCDArtistItems << s;
    comboCDTitle = comboCDTitleItems.value(0);
    comboCDArtist = comboCDArtistItems.value(0);
    if (!info.Genre.isEmpty()) {
        qint32 music = -1;
        // The number is turned back into a name, so the choice carries the name held in the
        // settings.
        if (aw.ContentTypeNumber("Music", false, music) && music >= 0)
            comboCDContentType = aw.ContentTypeName(music);
        if (aw.UseCategories()) {
            // A semicolon takes precedence over commas: "Rock;Pop, Soul" is split into "Rock" and
            // "Pop, Soul". The first part that matches a category wins.
            const QStringList parts = info.Genre.split(info.Genre.contains(';') ? ';' : ',');
            for (const QString& p : parts) {
                qint32 n = -1;
                if (aw.CategoryNumber(IAudiowallSettings::kCategoryList, p, true, n) && n >= 0) {
                    comboCDCategory = aw.CategoryName(IAudiowallSettings::kCategoryList, n);
                    break;
                }
            }
        }
    }
    mCdQueryMark = false;
    setCDStatus("Updating...", true);
    UpdateCDTrackTitles();
    setCDStatus(CDQueryStatus, false);
}

// Rips the rows of the summary one after another with ripNextCDTrack. The first failure ends the
// run, while tracks already imported stay in their carts. True only when no track failed and no
// stop was asked for.
bool cImportAudioWizard::RipCDTracksRun()
{
    mlTotalCount = static_cast<qint32>(lvwSummary.Count());
    // Entry 0 is unused so that the index runs from 1 like the track count: three rows give four
    // entries, and entry i belongs to summary row i - 1.
    maRipTracks.assign(size_t(mlTotalCount) + 1, 0);
    for (qint32 i = 1; i <= mlTotalCount; ++i)
        maRipTracks[size_t(i)] = static_cast<qint16>(cGeneralFunctions::Val(lvwSummary.Rows()[size_t(i - 1)].Text));
    if (mlTotalCount == 0) {
        msg("You must select a CD Track to Rip first", platform::vbExclamation);
        return false;
    }
    txtResults.clear();
    mbImporting = true;
    platform::Ui().SetWaitCursor(true);
    platform::Ui().DoEvents();
    CancelEnabled = true;
    // Cleared once for the whole run; from here on a stop holds for the tracks still to come as
    // well.
    mbCancel = false;
    prgCurrent = 0;
    mbRipConvert = false;
    if (!mclsDestFormat)
        mclsDestFormat = std::make_shared<IAudioFormat>(mAudio.AudiowallSettings().AudioFormat());
    if (AudioFormatChoice == AudioFormatDefault)
        if (auto as = mAudio.AudioSettings())
            mclsDestFormat->SetFormatSettings(as->DefaultAudioFormat().FormatSettings());
    // A rip is read as CD audio WAV (44,100 Hz, 16 bits, stereo); any other destination,
    // another sample rate included, goes through the copy.
    const bool plainWav = mclsDestFormat->FormatType() == afcWAV && mclsDestFormat->BitsPerSample() == 16 &&
                          mclsDestFormat->FormatTag() == 1 && mclsDestFormat->Channels() == 2 &&
                          mclsDestFormat->SampleRate() == 44100;
    // Normalising changes the samples, so it needs the copy even when the destination is the same
    // WAV format the disc is read into.
    if (!plainWav || chkNormalise)
        mbRipConvert = true;
    if (!mbRipConvert) {
        clsCompress.reset();
    } else {
        lblCurrentStatus = "Creating Converters";
        clsCompress = std::make_unique<cCopyAudioFileKRV>();
        connectCopyEvents();
        if (chkNormalise) {
            clsCompress->SetNormalise(true);
            // 0 and 1 are taken as chosen; anything else, such as the default of -1, falls back on
            // the audiowall's own mode.
            clsCompress->SetNormalisationMode(NormalisationModeData == 0   ? 0
                                              : NormalisationModeData == 1 ? 1
                                                                           : mAudio.AudiowallSettings().NormalisationMode());
            clsCompress->SetNormalisePercentage(static_cast<float>(cGeneralFunctions::Val(txtNormalise)));
        }
        if (optRipCD && chkCDAutoTop) {
            clsCompress->SetAutoTop(true);
            clsCompress->SetAutoTopThreshold(0.5f);
        }
    }
    lblCurrentStatus = "Queueing first track to rip...";
    prgOverall = 0;
    mlImportedCount = 0;
    bool anyFailed = false;
    for (qint32 i = 1; i <= mlTotalCount; ++i) {
        // This catches a stop between two tracks. A stop while a track is being read makes
        // ripNextCDTrack return false instead, and the loop ends through the failure below.
        if (mbCancel) {
            AddResultLine("Cancelled - " + QString::number(mlImportedCount) + " of " + QString::number(mlTotalCount) +
                              " tracks ripped, the others were left as they were",
                          true);
            break;
        }
        if (!ripNextCDTrack(i)) {
            anyFailed = true;
            break;
        }
        ++mlImportedCount;
    }
    lblCurrentStatus = "Finished!";
    AddResultLine("Finished!", true);
    // Must be cleared before the waiting device changes are applied, as those are held back for as
    // long as a run is busy.
    mbImporting = false;
    platform::Ui().SetWaitCursor(false);
    applyPendingDeviceChanges();
    if (mbCancel || anyFailed) {
        QString m;
        if (chkCZImport)
            m = "(Note: Any Songs or Links that have not fully imported will be displayed after you close the Wizard)\n\n";
        msg(m + "Some tracks were not ripped", platform::vbExclamation);
        return false;
    }
    prgCurrent = prgOverall = 100;
    return true;
}

// Takes one track all the way: checks the cart, reads the disc into a temporary WAV, converts that
// if the run needs it, imports the file and fills in the item's details. The index counts from 1.
// Each failure past the first range check leaves a line in the results, and mbRipImporting is off
// again on every return.
bool cImportAudioWizard::ripNextCDTrack(qint32 index)
{
    if (index > mlTotalCount)
        return false;
    const tyImportRow& row = lvwSummary.Rows()[size_t(index - 1)];
    const QString cart = row.Cell("DEST").trimmed();
    // For failures with no temporary file to clear away: before one exists, or after the import
    // has taken it over. While the rip file is still there, failTrack is the one to use.
    auto refuse = [&](const QString& why) {
        AddResultLine("Couldn't import CD track " + row.Text + " into cart " + cart + " because " + why, true);
        return false;
    };
    if (cart.isEmpty())
        return refuse("no cart number was specified");
    // A cart that fails the check is still accepted if overwriting is chosen and its number is
    // valid.
    if (!mAudio.CheckCart(cart, 16385) && !(chkOverwriteHDItems && mAudio.IsValidCartNumber(cart)))
        return refuse("the cart is in use or not valid");
    if (!cdGrabber)
        return refuse("no CD drive is open");
    miRipTrack = maRipTracks[size_t(index)];
    mlProcessedCount = index;
    // The WAV name is needed just for its folder; the cart's audio file may end up in another
    // format. The folder is created before a temporary name is asked for in it.
    const QString cartWav = mAudio.CartAudioFileName(cart, afcWAV);
    const QString folder = QFileInfo(cartWav).absolutePath();
    QDir().mkpath(folder);
    // The track is read into a file of its own, never into the cart's audio file.
    const QString ripFile = GetTempFile(folder, "WAV");
    const tyImportRow* listed = lvwCDTracks.Find("CD" + QString::number(miRipTrack));
    const QString status = "Ripping " + QString("%1").arg(miRipTrack, 2, 10, QChar('0')) + " - '" +
                           (listed ? listed->Cell("TITLE") : QString()) + "'...";
    lblCurrentStatus = status;
    AddResultLine(status, false);
    prgCurrent = 0;
    lblCurrentStatus.clear();
    cdGrabber->SelectTrack(miRipTrack - 1);
    // About one second of audio per read: with blocks of 2,352 bytes that is 75. It also sets how
    // often the progress moves and a stop is noticed.
    const qint32 perRead = static_cast<qint32>(std::lround(176400.0 / cdGrabber->BlockSize()));
    qint32 blocksRead = 0;
    // Removes only the rip file, so a converted file has to be removed by the caller.
    auto failTrack = [&](const QString& why) {
        QFile::remove(ripFile);
        AddResultLine("Failed! " + why, true);
        mbRipImporting = false;
        return false;
    };
    if (cdGrabber->IsDataTrack()) {
        msg("Track #" + QString("%1").arg(miRipTrack, 2, 10, QChar('0')) + " is a data track and cannot be Ripped!",
            platform::vbExclamation);
        return failTrack("- a data track cannot be ripped");
    }
    CDWavWriter wav;
    if (ripFile.isEmpty() || !wav.Create(ripFile))
        return failTrack("- the audio file could not be created");
    SetTemporaryFileAttribute(ripFile);
    // A stop asked for before the reading began still counts.
    mbRipImporting = true;
    if (!cdGrabber->StartReading()) {
        // Closed first, so that failTrack doesn't remove a file that is still open.
        wav.Close();
        return failTrack("- the track could not be read");
    }
    const qint32 total = cdGrabber->TrackBlockCount();
    bool readError = false;
    // Ends in one of three ways: a stop, a failed read or write, or a read that succeeds with 0
    // blocks, which marks the end of the track.
    while (!mbCancel) {
        QByteArray data;
        qint32 n = 0;
        if (!cdGrabber->ReadBlocks(perRead, data, n)) {
            readError = true;
            break;
        }
        if (n == 0)
            break;
        if (!wav.Write(data)) {
            readError = true;
            break;
        }
        blocksRead += n;
        // A track with no blocks counts as complete, which avoids dividing by zero.
        const double percent = total > 0 ? double(blocksRead) / total * 100.0 : 100.0;
        prgCurrent = std::clamp(static_cast<qint32>(std::nearbyint(percent)), 0, 100);
        const double seconds = double(total) * cdGrabber->BlockSize() / 176400.0;
        // Chosen by the length of the whole track, so the elapsed and the total time are shown in
        // the same form.
        const int fmt = seconds >= 3600 ? 202 : 3;
        lblCurrentStatus = "Ripping " + cTimeFunctions::FormatTime(seconds * prgCurrent / 100.0, fmt).trimmed() +
                           " / " + cTimeFunctions::FormatTime(seconds, fmt).trimmed();
        // Reading makes up the first 40% of a track's share. Track 3, half read, gives 2 + 0.5 *
        // 0.4 = 2.2; once read it stands at 3 - 0.6 = 2.4, and the rest follows after the import.
        setOverall((mlProcessedCount - 1) + percent / 100.0 * 0.4);
        emit ProgressChanged();
        // Lets a press of Cancel through, which the loop's condition then sees before the next
        // read.
        platform::Ui().DoEvents();
    }
    cdGrabber->StopReading();
    // Closed whatever the outcome, and before the conversion or import opens the file, because
    // only now does the header get its real size.
    const bool closed = wav.Close();
    if (readError || !closed)
        return failTrack("- the disc could not be read at block " + QString::number(blocksRead));
    // A stopped track is dropped whole, so a partly read file never reaches the cart.
    if (mbCancel)
        return failTrack("- cancelled");
    prgCurrent = 100;
    lblCurrentStatus += " Finished";
    AddResultLine("Finished", true);
    setOverall(mlProcessedCount - 0.6);

    QString fileToImport = ripFile;
    if (mbRipConvert) {
        QStringList label;
        if (chkNormalise)
            label << "Normalising";
        if (chkCDAutoTop)
            label << "'Topping'";
        // Tag 1 is plain PCM; higher tags stand for other encodings.
        if (mclsDestFormat->FormatTag() > 1)
            label << "Compressing";
        lblCurrentStatus = label.join(", ") + " CD Track...";
        // The result goes into a second temporary file, and the WAV is removed only once the copy
        // has succeeded.
        const QString processed = GetTempFile(folder, MultimediaAPI::GetAudioFormatExtension(mclsDestFormat->FormatType()));
        clsCompress->SetCopyDescription(row.Cell("TITLE"));
        float s = -1, e = -1;
        // The copier gets its own copy, so whatever it does to the format can't reach the one the
        // following tracks use.
        std::shared_ptr<IAudioFormat> fmt = mclsDestFormat->Copy();
        if (clsCompress->CopyAudioFile(ripFile, processed, fmt, s, e, false, 256, false) != 0) {
            const QString why = clsCompress->GetLastErrorDescription();
            msg("There was a problem compressing the Ripped Track, and the problem was reported as \n\n" + why,
                platform::vbExclamation);
            QFile::remove(processed);
            return failTrack("- " + why);
        }
        QFile::remove(ripFile);
        fileToImport = processed;
    }
    prgCurrent = 100;
    // The 2 says that the file is temporary and may be moved into the cart. The sum is 70, or 198
    // with the automatic extro.
    const qint32 flags = 68 + 2 + (chkAutoExtro ? 128 : 0);
    QString error;
    if (!ImportAudioFileIntoCart(mAudio, cart, fileToImport, flags, QString(), error)) {
        // Names fileToImport rather than ripFile, because after a conversion the WAV is already
        // gone.
        QFile::remove(fileToImport);
        AddResultLine("Couldn't import CD track " + row.Text + " into cart " + cart + ": " + error, true);
        mbRipImporting = false;
        return false;
    }
    // The import has just stored the item with its format and length. It is read back so that the
    // titles are added to those values and don't replace them.
    auto item = mAudio.HardDiskItem(cart, 11);
    if (!item) {
        mbRipImporting = false;
        return refuse("its item could not be read back");
    }
    IAudiowallSettings& aw = mAudio.AudiowallSettings();
    item->SetItemTitle(row.Cell("TITLE"));
    item->SetItemArtist(1, row.Cell("ARTIST"));
    item->SetItemDescription(1, row.Cell("DESC"));
    item->SetContentTypeText(row.Cell("CONTENTTYPE"));
    // Starts at -1, which is what gets stored if the look-up leaves it unset.
    qint32 n = -1;
    aw.ContentTypeNumber(item->ContentTypeText(), true, n);
    item->SetContentType(static_cast<qint16>(n));
    if (aw.UseCategories()) {
        item->SetCategoryText(row.Cell("CATEGORY"));
        qint32 c = -1;
        aw.CategoryNumber(IAudiowallSettings::kCategoryList, item->CategoryText(), true, c);
        item->SetCategory(static_cast<qint16>(c));
    } else {
        item->SetCategoryText("");
        item->SetCategory(0);
    }
    // The track number is padded to three digits here: track 7 ends in "-007".
    item->SetOriginalFileName("CD:" + msDiscID + "-" + QString("%1").arg(miRipTrack, 3, 10, QChar('0')));
    qint32 result = 0;
    if (!mAudio.SaveItem(cart, *item, 11, result)) {
        mbRipImporting = false;
        return refuse("its details could not be saved");
    }
    // The rip file was marked temporary, and a moved file could bring that mark into the cart.
    ClearTemporaryFileAttribute(item->AudioFileName());
    LogEvent(2, 7, "Import CD Track",
             "CD Track : " + row.Text + " '(" + row.Cell("TITLE") + "')" + " into Cart " + cart, 1);
    // The track's full share, so it has to come before the count goes up: track 3 reports 3.
    setOverall(mlProcessedCount);
    ++mlProcessedCount;
    mbRipImporting = false;
    return true;
}
