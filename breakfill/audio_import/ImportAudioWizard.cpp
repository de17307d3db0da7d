/*
 * Holds the state and steps of a wizard that brings audio files and CD tracks into carts. Rows in
 * lvwFiles and lvwCDTracks keep their details as named values in Text and their shown values in
 * Cells; BuildImportSummary copies the ticked rows to lvwSummary with a cart for each, and
 * StartImport runs the import. For an audio file, runFileRow converts if needed,
 * ImportAudioFileIntoCart puts the audio in place and fillImportedItem writes titles and marks.
 * The flags mbImporting, mbAddingFiles and mbCancel tie the steps together, because events are let
 * through while they run.
 */
#include "breakfill/audio_import/ImportAudioWizard.h"

#include "breakfill/audio_files/MultimediaAPI.h"
#include "breakfill/audio_files/MultimediaKRVAdditions.h"
#include "breakfill/audio_files/cCopyAudioFileKRV.h"
#include "breakfill/audio_import/AudioFileDetails.h"
#include "breakfill/audio_import/DriveMonitor.h"
#include "breakfill/audio_import/FreeDBLookup.h"
#include "breakfill/audio_import/SidecarMetadata.h"
#include "breakfill/audio_import/TransportFileInfo.h"
#include "services/Tools4_DirectoryEvents.h"
#include "services/modCommandLine.h"
#include "services/modDebug.h"
#include "services/modFiles.h"
#include "platform/base/StoreFileMode.h"
#include "platform/base/DataRoot.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/AudioProbe.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cRegistryFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A text whose value is read from a number at its start ("12", " -5", "7 Up"), not one that
// only reads as 0 because it holds none ("AB12", "Third").
bool startsWithNumber(const QString& text)
{
    const QString t = text.trimmed();
    // One sign and then one point may come before the first digit, so "-.5" passes and "- 5" does
    // not.
    qsizetype i = (t.startsWith('+') || t.startsWith('-')) ? 1 : 0;
    if (i < t.size() && t[i] == '.')
        ++i;
    return i < t.size() && t[i].isDigit();
}

constexpr const char* kRegistryKey = "Software\\Velmora\\Corvane v3";
const QStringList kCellKeys = {"FILENAME", "TITLE", "ARTIST", "DESC", "CUTID", "CUTIDSORT", "CONTENTTYPE", "CATEGORY",
                               "LENGTH", "INTROSTART", "INTROEND", "EXTRO", "ENDTYPE", "AUDIOSTART", "AUDIOEND",
                               "HOOKSTART", "HOOKEND", "LASTMODIFIED"};
// The cells BuildImportSummary carries from a source row to its summary row. FILENAME is not among
// them because it is passed to Add directly.
const QStringList kSummaryCopies = {"TITLE", "ARTIST", "DESC", "CUTID", "CUTIDSORT", "CONTENTTYPE", "CATEGORY",
                                    "LENGTH", "INTROSTART", "INTROEND", "EXTRO", "ENDTYPE", "AUDIOSTART", "AUDIOEND",
                                    "HOOKSTART", "HOOKEND", "LASTMODIFIED"};

// Reads one value out of a row's text. The pairs are written by SetNamedValue with the same equals
// sign and blank between them, so reader and writer must stay in step.
QString named(const QString& text, const QString& name)
{
    return GetCommandLineParameterEx(text, name, "=", true, " ", true);
}

int msg(const QString& text, int style)
{
    return platform::Ui().MsgBox(text, style, cGeneralFunctions::AppTitle());
}

// In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
qint32 bankersRound(double v)
{
    return static_cast<qint32>(std::nearbyint(v));
}

qint32 clampPercent(double v)
{
    return std::clamp(bankersRound(v), 0, 100);
}

// The word {space}, in any case, stands for a single blank; other text is the separator as it is,
// with its own blanks.
QString separatorText(const QString& s)
{
    return s.compare("{space}", Qt::CaseInsensitive) == 0 ? QString(" ") : s;
}

// Underscores are dropped, not turned into blanks: "My_Song" becomes "MySong".
QString stripUnderscoresAndQuotes(QString s)
{
    s.remove('_');
    s.remove('"');
    return s;
}

QString numberText(float v)
{
    return cGeneralFunctions::SingleText(v);
}

double val(const QString& s)
{
    return cGeneralFunctions::Val(s);
}

// The item's end type for one as lists and side-cars write it: the item's own word or its
// first letter ("C", "F", "S", "U"), in any case, or a phrase led by the word ("Fade out",
// "Cold-end"). Empty for anything else.
QString endTypeName(const QString& text)
{
    static const QStringList kNames = {"Unknown", "Cold", "Fade", "Segue"};
    const QString t = text.trimmed();
    if (t.size() == 1) {
        for (const QString& n : kNames)
            if (n.startsWith(t, Qt::CaseInsensitive))
                return n;
        return {};
    }
    // The word ends at the first character that is not a letter: "Cold-end" gives "Cold" and
    // matches, while "Faded" is taken whole and gives an empty result.
    qsizetype letters = 0;
    while (letters < t.size() && t[letters].isLetter())
        ++letters;
    const QString word = t.left(letters);
    for (const QString& n : kNames)
        if (word.compare(n, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

// Replaces Target by Source: Source is first moved or copied beside it, the old file kept
// under a spare name until the new one stands, so Target is never lost for a bad copy.
// The copy reports its progress to the engine's listeners.
bool putInPlace(IPlayoutSystemAudio& audio, const QString& source, const QString& target, bool move, QString& error,
                QString& backup)
{
    backup.clear();
    const QFileInfo ti(target);
    QDir().mkpath(ti.absolutePath());
    // Only a move within the target's own folder uses the source directly. Otherwise the audio is
    // first copied to a temporary name in that folder, because std::rename cannot cross file
    // systems and a half-written copy must not stand under the target's name.
    QString staged = source;
    if (!move || QFileInfo(source).absolutePath() != ti.absolutePath()) {
        staged = GetTempFile(ti.absolutePath(), ti.suffix());
        if (staged.isEmpty()) {
            error = "a temporary file could not be made beside the cart's audio";
            return false;
        }
        QFile::remove(staged);
        if (!audio.CopyImportedAudio(source, staged, "Importing '" + QFileInfo(source).fileName() + "'")) {
            QFile::remove(staged);
            error = "the audio could not be copied into the audiowall";
            return false;
        }
        if (move)
            QFile::remove(source);
    }
    if (QFileInfo::exists(target)) {
        backup = GetTempFile(ti.absolutePath(), "bak");
        QFile::remove(backup);
        // The old audio is renamed, not deleted, and its spare name goes back through backup.
        // ImportAudioFileIntoCart needs it to restore the old file when the cart cannot be saved,
        // and deletes it once the save succeeded.
        if (std::rename(QFile::encodeName(target).constData(), QFile::encodeName(backup).constData()) != 0) {
            QFile::remove(staged);
            backup.clear();
            error = "the cart's audio file could not be replaced";
            return false;
        }
    }
    // A temporary file is owner-only; in the store it reads as the others do.
    platform::GiveStoreMode(staged, backup.isEmpty() ? target : backup);
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(staged);
        if (!backup.isEmpty())
            std::rename(QFile::encodeName(backup).constData(), QFile::encodeName(target).constData());
        // The old file has just been given its name back, so an empty backup tells the caller that
        // there is nothing left to restore.
        backup.clear();
        error = "the cart's audio file could not be replaced";
        return false;
    }
    return true;
}

} // namespace

// Puts one audio file under the cart's file name and points the cart's item at it; false comes
// with error set. A failed save takes the new file away again and brings the old one back. Of
// flags only the value 2 is read here: it moves the file instead of copying it. A source that is
// not empty is stored as the item's original file name.
bool ImportAudioFileIntoCart(IPlayoutSystemAudio& audio, const QString& cart, const QString& file, qint32 flags,
                             const QString& source, QString& error)
{
    IAudioFormat format;
    double seconds = 0;
    if (!ProbeAudioFile(file, format, seconds)) {
        error = "the audio file could not be read";
        return false;
    }
    qint32 type = format.FormatType();
    if (type != afcWAV && type != afcMP3 && type != afcMP2 && type != afcOggVorbis && type != afcWMA) {
        error = "the audio is not in a format the audiowall plays";
        return false;
    }
    // The format type is part of the request, so a cart can get a differently named file when its
    // format changes. The old file is then not overwritten, and the last step of this function
    // removes it.
    const QString target = audio.CartAudioFileName(cart, type);
    if (target.isEmpty()) {
        error = "the cart number '" + cart + "' is not valid";
        return false;
    }
    auto existing = audio.HardDiskItem(cart, 3);
    // A cart that already has an item keeps it: only the fields set below change, and titles or
    // marks stay as they were until fillImportedItem writes the row's.
    IHardDiskItem item = existing ? *existing : IHardDiskItem();
    QString backup;
    // When the file already is the cart's audio, nothing is copied and nobody is asked, and a
    // failed save must not delete it; so same is tested at each of these places.
    const bool same = QFileInfo(file).absoluteFilePath() == QFileInfo(target).absoluteFilePath();
    // A file where the cart's audio goes that is not the cart's audio was put there by
    // something else: it is replaced only when the user says so.
    const bool cartsOwn = existing && !existing->AudioFileName().isEmpty() &&
                          QFileInfo(existing->AudioFileName()).absoluteFilePath() == QFileInfo(target).absoluteFilePath();
    if (!same && !cartsOwn && QFileInfo::exists(target) &&
        platform::Ui().MsgBox("The file '" + target + "' is not the audio of cart " + cart +
                                  ".\n\nDo you want to replace it with the imported audio?",
                              platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2, QString()) != platform::vbYes) {
        error = "the file '" + target + "' is not the cart's audio and was kept";
        return false;
    }
    if (!same && !putInPlace(audio, file, target, (flags & 2) != 0, error, backup))
        return false;
    item.SetAudioFileName(target);
    item.SetAudioFileType(type);
    item.SetAudioFormat(format);
    item.SetLength(static_cast<float>(seconds));
    // Part 1 spans the whole file, from 0 to the probed length, whatever start and end the item
    // had for its earlier audio.
    item.SetPartLength(1, static_cast<float>(seconds));
    item.SetStartPoint(1, 0);
    item.SetEndPoint(1, static_cast<float>(seconds));
    if (!source.isEmpty())
        item.SetOriginalFileName(source);
    qint32 result = 0;
    if (!audio.SaveItem(cart, item, 3, result)) {
        // The cart keeps its old audio when its item could not take the new one.
        if (!same) {
            QFile::remove(target);
            if (!backup.isEmpty())
                std::rename(QFile::encodeName(backup).constData(), QFile::encodeName(target).constData());
        }
        error = "the cart could not be saved";
        return false;
    }
    if (!backup.isEmpty())
        QFile::remove(backup);
    // Audio files of the cart in another format are no longer its audio.
    if (existing && existing->AudioFileType() != type && !existing->AudioFileName().isEmpty() &&
        existing->AudioFileName() != target)
        QFile::remove(existing->AudioFileName());
    return true;
}

cImportAudioWizard::cImportAudioWizard(IPlayoutSystemAudio& audio, QObject* parent) : QObject(parent), mAudio(audio)
{
    // CanEditCart and LogEvent are function members that get their usual targets here.
    // BuildImportSummary skips the rights check when CanEditCart is empty.
    CanEditCart = [](const QString& cart) { return Tools4_Common::CanEditCart(cart, false); };
    LogEvent = [](qint32 c, qint32 t, const QString& a, const QString& area, qint32 s) {
        LogActionToDirectory(c, t, a, area, s);
    };
}

cImportAudioWizard::~cImportAudioWizard() = default;

// Sets the wizard up for one session and returns false while one is active; End must come before
// the next Begin. Mode 1 starts on CD ripping, other modes on file import, and only mode 2 takes
// the given files, separated by '|', and the folder. The audiowall's settings are read first, then
// the user's choices go over them, except where auto extro is forced or normalising is locked.
bool cImportAudioWizard::Begin(qint32 mode, const QString& initialCart, const QString& fileList, const QString& folder)
{
    if (mbActive)
        return false;
    mbActive = true;
    mbLoading = true;
    mbClosing = false;
    mlImportedCount = 0;
    IAudiowallSettings& s = mAudio.AudiowallSettings();
    chkNormalise = s.NormaliseByDefault();
    NormalisationModeData = -1;
    const qint32 pct = s.DefaultNormalisePercent();
    // A percentage of 0 or less falls back to 63 in normalise mode 0 and to 20 in other modes.
    txtNormalise = pct > 0 ? QString::number(pct) : (s.DefaultNormaliseMode() == 0 ? "63" : "20");
    chkAutoExtro = s.AutoExtroForced();
    chkCDAutoTop = s.CDAutoTopDefault();
    chkFileAutoTop = chkFileAutoCrop = false;
    HDRefs = AssignHDRefs;
    AudioFormatChoice = AudioFormatDefault;
    txtInitialHDRef = initialCart.isEmpty() ? mAudio.NextFreeCart({}, 0) : initialCart;
    mclsDestFormat = std::make_shared<IAudioFormat>();
    if (auto as = mAudio.AudioSettings())
        mclsDestFormat->SetFormatSettings(as->DefaultAudioFormat().FormatSettings());
    else
        *mclsDestFormat = s.AudioFormat();
    if (User) {
        auto flag = [this](const char* name) { return User->ReadFlag(name); };
        // Only the user's own choices are read here; saving them is the page controls' work.
        chkFileSkipSteps = flag("ImportAudio.SkipFileSteps");
        chkCDSkipSteps = flag("ImportAudio.SkipCDSteps");
        if (!s.AutoExtroForced())
            chkAutoExtro = flag("ImportAudio.AutoExtro");
        if (!s.NormaliseLocked()) {
            // Only 0 and 1 are accepted as modes; anything else becomes -1, which ImportFilesRun
            // takes as the audiowall's own mode.
            const qint32 m = static_cast<qint32>(val(User->ReadSetting("ImportAudio.NormaliseMode", "-1")));
            NormalisationModeData = (m == 0 || m == 1) ? m : -1;
        }
        chkFileAutoCrop = flag("ImportAudio.FileAutoCrop");
        chkFileAutoTop = flag("ImportAudio.FileAutoTop");
        chkOverwriteHDItems = flag("ImportAudio.OverwriteHDItems");
        const qint32 refs = static_cast<qint32>(val(User->ReadSetting("ImportAudio.AssignHDRefs", "0")));
        HDRefs = refs == 0 ? AssignHDRefs : refs == 1 ? ReadHDRefs : UseCutIDs;
        const qint64 offset = static_cast<qint64>(val(User->ReadSetting("ImportAudio.HDRefOffset", "0")));
        // The offset is switched on only where the number comes from the file name or the cut ID.
        // The text is filled even so, with a plus sign for a positive offset: 500 shows as +500.
        chkHDRefOffset = offset != 0 && HDRefs != AssignHDRefs;
        if (offset != 0)
            txtHDOffset = (offset > 0 ? "+" : "") + QString::number(offset);
    }
    if (mode == 1) {
        optRipCD = true;
        optImportFiles = false;
    } else {
        optRipCD = false;
        optImportFiles = true;
        if (mode == 2) {
            if (!fileList.isEmpty()) {
                for (const QString& f : fileList.split('|'))
                    AddFileToImportList(f);
                UpdateFileItemTitles();
            }
            if (!folder.isEmpty())
                AddFolderToImportList(folder);
        }
    }
    mbLoading = false;
    return true;
}

// Drops the CD grabber, stopping a read before the device is closed, and clears mbActive, without
// which the next Begin would return false.
void cImportAudioWizard::End()
{
    if (cdGrabber) {
        cdGrabber->StopReading();
        cdGrabber->CloseDevice();
        cdGrabber.reset();
    }
    mbRipImporting = false;
    mbActive = false;
    mbClosing = true;
}

// Asks a running import or file scan to stop and returns true; the loops see mbCancel before their
// next row, so work can go on for a while after this call. False means that neither was running.
bool cImportAudioWizard::Finished()
{
    if (mbImporting || mbAddingFiles) {
        mbCancel = true;
        CancelEnabled = false;
        return true;
    }
    return false;
}

// --- results and folders -------------------------------------------------------------------

void cImportAudioWizard::AddResultLine(const QString& Text, bool EndLine)
{
    // Once the text passes 40000 characters its first 39999 are dropped: a text of 40100 keeps its
    // last 101.
    if (txtResults.size() > 40000)
        txtResults = txtResults.mid(39999);
    txtResults += Text;
    if (EndLine)
        txtResults += "\r\n";
    emit ResultsChanged();
}

QString cImportAudioWizard::GetLastImportFolder() const
{
    // Kept by the data root's rule, so a copied root starts in its own folder.
    QString folder = platform::DataRoot::ResolvedPath(
        cRegistryFunctions::GetRegistryString(HKEY_CURRENT_USER, kRegistryKey, "ImportAudioWizardPath", ""));
    if (User)
        folder = User->Preferences().ReadFolder("ImportAudioWizardPath", folder);
    // A folder that is not there now, such as one on a drive that was taken out, comes back as an
    // empty text.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        folder.clear();
    return folder;
}

void cImportAudioWizard::SaveLastImportFolder(const QString& Folder)
{
    cRegistryFunctions::SetRegistryString(HKEY_CURRENT_USER, kRegistryKey, "ImportAudioWizardPath",
                                          platform::DataRoot::StoredPath(Folder));
    if (User)
        User->Preferences().SaveFolder("ImportAudioWizardPath", Folder);
}

// --- adding files ---------------------------------------------------------------------------

void cImportAudioWizard::AddFileToImportList(const QString& FileName, const QString& CutID, const QString& Title,
                                             const QString& Artist, const QString& Description, float AudioStart,
                                             float AudioEnd, float IntroStart, float IntroEnd, float Extro,
                                             const QString& EndType, float HookStart, float HookEnd,
                                             const QString& Category)
{
    // Adds one file to lvwFiles as a ticked row. The details are gathered in v in a fixed order:
    // first what the file itself carries, then its side-car files, then the arguments, which win
    // where they are given. A refused or doubled file gets a message and no row.
    if (FileName.isEmpty())
        return;
    const QFileInfo fi(FileName);
    const QString ext = fi.suffix().toLower();
    // A zip is taken as a transport file: it is not probed as audio, so the format checks are
    // skipped and its length shows as "...".
    const bool transport = ext == "zip";
    tyAudioFileDetails details;
    if (!transport) {
        static const QStringList kAccepted = {"mp2", "mp3", "wma", "ogg", "wav"};
        if (!kAccepted.contains(ext) && !MultimediaAPI::IsMediaFoundationFile(FileName)) {
            msg("You cannot import '" + fi.completeBaseName() + "' because it is not a supported audio format!",
                platform::vbExclamation);
            return;
        }
        const bool readable = AudioFileDetails::Read(FileName, details);
        // An unreadable file goes to ImportRefusal with a null format, and only an answer that is
        // not empty turns it away.
        if (const QString refusal = MultimediaAPI::ImportRefusal(FileName, readable ? &details.Format : nullptr);
            !refusal.isEmpty()) {
            msg(refusal, platform::vbExclamation);
            return;
        }
    }
    const QString shownName = fi.fileName();
    // Row keys hold the full path and would differ for equal names in two folders, so the shown
    // names are compared, without regard to case.
    for (const auto& r : lvwFiles.Rows()) {
        if (r.Cell("FILENAME").compare(shownName, Qt::CaseInsensitive) == 0) {
            msg("The file '" + shownName +
                    "' could not be added to the list as there is already a file that has the same name even though it may be in another directory.\n\nIf you need to import it, finish this import, then re-run the Import Audio Wizard.",
                platform::vbInformation);
            return;
        }
    }
    const QString fileNamePair = cGeneralFunctions::SetNamedValue("", "FileName", FileName, "=", false, " ");
    // The "f" before the path is what Key.mid(1) strips when the import run or a drive removal
    // needs the path, so the prefix must stay one character long.
    tyImportRow& row = lvwFiles.Add("f" + FileName, fileNamePair);
    for (const QString& k : kCellKeys)
        row.Cells[k] = QString();
    row.Cells["FILENAME"] = shownName;

    IAudiowallSettings& aw = mAudio.AudiowallSettings();
    tyImportValues v;
    if (transport) {
        row.Cells["LENGTH"] = "...";
        row.Tips["LENGTH"] = "This will be read when the file is imported";
        bool isTransport = false;
        qint32 category = 0;
        const qint16 type = TransportFileInfo::GetItemTypeFromAudioFile(FileName, true, isTransport, category);
        if (type == 7)
            v.ContentType = aw.ContentTypeName(1);
        else if (type == 3)
            v.ContentType = aw.ContentTypeName(3);
    } else {
        v.Title = details.Title;
        v.Artist = details.Artist;
        v.Description = details.Description;
        v.CutID = details.CutID;
        if (aw.UseCategories())
            v.Category = details.Category;
        v.Length = details.Length;
        // The marks the file itself carries.
        if (details.AudioStart > 0)
            v.AudioStart = details.AudioStart;
        // A start of 0 and an end at the file's length cut nothing off, so v keeps its own
        // defaults for them.
        if (details.AudioEnd >= 0 && details.AudioEnd < details.Length)
            v.AudioEnd = details.AudioEnd;
    }
    SidecarMetadata::ReadSidecarFiles(FileName, v, !transport);
    auto textOver = [](QString& into, const QString& t) {
        if (!t.isEmpty())
            into = t;
    };
    textOver(v.CutID, CutID);
    textOver(v.EndType, EndType);
    textOver(v.Title, Title);
    textOver(v.Artist, Artist);
    textOver(v.Description, Description);
    textOver(v.Category, Category);
    // Zero counts as a given time here and replaces an earlier mark; a negative time means not
    // given.
    auto timeOver = [](float& into, float t) {
        if (t >= 0)
            into = t;
    };
    timeOver(v.IntroStart, IntroStart);
    timeOver(v.IntroEnd, IntroEnd);
    timeOver(v.HookStart, HookStart);
    timeOver(v.HookEnd, HookEnd);
    timeOver(v.Extro, Extro);
    timeOver(v.AudioStart, AudioStart);
    timeOver(v.AudioEnd, AudioEnd);
    // UpdateFileItemTitles shows a row's own category only when its content type contains "Music",
    // so a category that comes without a type brings that type along.
    if (v.ContentType.isEmpty() && !v.Category.isEmpty())
        v.ContentType = "Music";

    // The text is built up again from the file name alone. Blank values are not written, so each
    // pair in it has a real value.
    QString text = fileNamePair;
    auto pair = [&](const char* name, const QString& value) {
        const QString t = value.trimmed();
        if (!t.isEmpty())
            text = cGeneralFunctions::SetNamedValue(text, name, t, "=", true, " ");
    };
    pair("ItemTitle", v.Title);
    pair("ItemArtist", v.Artist);
    pair("ItemDescription", v.Description);
    pair("ItemAlbum", v.Album);
    pair("ItemContentType", v.ContentType);
    pair("ItemGenre", v.Category);
    pair("ItemCutID", v.CutID);
    pair("Composer", v.Composer);
    pair("MusicTitle", v.MusicTitle);
    pair("Performer", v.Performer);
    pair("Publisher", v.Publisher);
    pair("RecordLabel", v.RecordLabel);
    pair("ISRC", v.ISRC);

    // Marks must lie before the end of the audio: with a length of 200 and an audio end of 180, an
    // extro at 185 is left out and one at 175 is kept.
    const float limit = v.AudioEnd > 0 ? v.AudioEnd : v.Length;
    auto within = [&](const char* key, float t) {
        if (t > 0 && t < limit)
            row.Cells[key] = numberText(t);
    };
    within("INTROSTART", v.IntroStart);
    within("INTROEND", v.IntroEnd);
    within("EXTRO", v.Extro);
    if (!v.EndType.isEmpty())
        row.Cells["ENDTYPE"] = v.EndType;
    if (v.AudioStart > 0)
        row.Cells["AUDIOSTART"] = numberText(v.AudioStart);
    if (v.AudioEnd > 0)
        row.Cells["AUDIOEND"] = numberText(v.AudioEnd);
    // One hook time above 0 is enough to look at both, so a hook from the very beginning is kept:
    // start 0 and end 12 in a file of 200 seconds fill both cells.
    if (v.HookStart > 0 || v.HookEnd > 0) {
        if (v.HookStart >= 0 && v.HookStart < limit)
            row.Cells["HOOKSTART"] = numberText(v.HookStart);
        if (v.HookEnd >= 0)
            row.Cells["HOOKEND"] = numberText(v.HookEnd);
    }
    row.Cells["LASTMODIFIED"] = QString::number(cTimeFunctions::QDateTimeToDate(fi.lastModified()), 'f', 8);
    if (!transport)
        row.Cells["LENGTH"] = cTimeFunctions::FormatTime(v.Length, 202).trimmed();
    row.Text = text;
    row.Checked = true;
    UpdateFileItemTitles(&row);
    emit FileRowAdded();
    // Events are let through last, when row is no longer used: a handler may change lvwFiles, and
    // row refers into that list.
    platform::Ui().DoEvents();
}

// Adds the accepted audio files of a folder tree, one by one, until the end or a cancel. While
// mbAddingFiles is set, drive changes are queued by HandleDeviceChange and the rows are not
// counted after each file; both are made up for at the end.
void cImportAudioWizard::AddFolderToImportList(const QString& Folder)
{
    mbAddingFiles = true;
    mbCancel = false;
    BackEnabled = NextEnabled = false;
    CancelEnabled = true;
    progScanForMatch[0] = 0;
    progScanForMatchVisible[0] = true;
    platform::Ui().SetWaitCursor(true);
    emit SearchChanged(0);
    static const QStringList kTaken = {"wav", "zip", "mp2", "mp3", "wma", "ogg"};
    QStringList files;
    for (const QString& f : GetFolderTree(Folder, "*.*", false)) {
        const QString ext = QFileInfo(f).suffix().toLower();
        if (kTaken.contains(ext) || MultimediaAPI::IsMediaFoundationFile(f))
            files << f;
    }
    // The bar moves, and the window is let through, at every tenth file.
    for (qsizetype i = 0; i < files.size() && !mbCancel; ++i) {
        if ((i + 1) % 10 == 0) {
            progScanForMatch[0] = std::clamp(qint32(std::nearbyint(100.0 * double(i + 1) / double(files.size()))), 0, 100);
            emit SearchChanged(0);
            platform::Ui().DoEvents();
        }
        AddFileToImportList(files[i]);
    }
    progScanForMatchVisible[0] = false;
    progScanForMatch[0] = 0;
    BackEnabled = NextEnabled = CancelEnabled = true;
    mbAddingFiles = false;
    platform::Ui().SetWaitCursor(false);
    CountList(lvwFiles);
    emit SearchChanged(0);
    // This must follow the clearing of mbAddingFiles, or the call would return at once and the
    // queued drive changes would stay waiting.
    applyPendingDeviceChanges();
}

// --- titles -----------------------------------------------------------------------------------

void cImportAudioWizard::UpdateFileItemTitles(tyImportRow* Item)
{
    // Fills the shown cells of one row, or of the whole list when Item is null, from the row's
    // Text and the page's choices. Choice 1 prefers the titles stored in Text; 2 and 3 split the
    // file name, with the title first or the artist first; otherwise the file name is the title.
    // Text is not changed, so the choices can be switched back and forth without loss.
    IAudiowallSettings& aw = mAudio.AudiowallSettings();
    auto one = [&](tyImportRow& r) {
        const QString path = named(r.Text, "FileName");
        const QString name = QFileInfo(path).completeBaseName();
        if (name.isEmpty())
            return;
        QString title = name, artist, desc;
        if (comboFilesTitleProcessing == 2 || comboFilesTitleProcessing == 3) {
            for (const QString& s0 : comboFileNameSeparator) {
                const QString sep = separatorText(s0);
                if (sep.isEmpty() || !name.contains(sep))
                    continue;
                // The first listed separator that occurs in the name is used. With " - " and
                // choice 3, "Band - Song - Live" gives the artist Band, the title Song and the
                // description Live; a fourth part would be ignored.
                QStringList parts = name.split(sep);
                for (QString& p : parts)
                    p = p.trimmed();
                const QString a = parts.value(0), b = parts.value(1);
                title = comboFilesTitleProcessing == 2 ? a : b;
                artist = comboFilesTitleProcessing == 2 ? b : a;
                desc = parts.value(2);
                break;
            }
        }
        title = stripUnderscoresAndQuotes(title);
        artist = stripUnderscoresAndQuotes(artist);
        desc = stripUnderscoresAndQuotes(desc);
        // These come after the stripping, so underscores and quotes in stored titles stay. The
        // description is read after the album and wins over it.
        if (comboFilesTitleProcessing == 1) {
            if (const QString t = named(r.Text, "ItemTitle"); !t.isEmpty())
                title = t;
            if (const QString t = named(r.Text, "ItemArtist"); !t.isEmpty())
                artist = t;
            if (const QString t = named(r.Text, "ItemAlbum"); !t.isEmpty())
                desc = t;
            if (const QString t = named(r.Text, "ItemDescription"); !t.isEmpty())
                desc = t;
        }
        // Every change titles the row afresh: a cut that leaves no title leaves none.
        r.Cells["TITLE"] = title;
        r.Cells["ARTIST"] = artist;
        r.Cells["DESC"] = desc;
        const QString cut = named(r.Text, "ItemCutID");
        r.Cells["CUTID"] = cut;
        if (!cut.isEmpty())
            CutIDColumnShown = true;
        // Zeros up to 32 places make numeric cut IDs sort by value when they are compared as text:
        // 9 comes before 10.
        r.Cells["CUTIDSORT"] = cut.rightJustified(32, '0');
        QString content;
        if (chkFilesContentType) {
            content = comboFilesContentType;
        } else if (const QString t = named(r.Text, "ItemContentType"); !t.isEmpty()) {
            // Only a type the audiowall knows is shown, under the audiowall's own name for it; an
            // unknown one leaves the cell empty.
            qint32 n = -1;
            if (aw.ContentTypeNumber(t, true, n) && n >= 0)
                content = aw.ContentTypeName(n);
        }
        r.Cells["CONTENTTYPE"] = content;
        QString category;
        if (aw.UseCategories()) {
            if (chkFilesGenre) {
                category = comboFilesCategory;
            } else if (content.contains("Music")) {
                const QString g = named(r.Text, "ItemGenre");
                qint32 n = -1;
                if (!g.isEmpty() && aw.CategoryNumber(IAudiowallSettings::kCategoryList, g, true, n) && n >= 0)
                    category = aw.CategoryName(IAudiowallSettings::kCategoryList, n);
            }
        }
        r.Cells["CATEGORY"] = category;
    };
    if (Item)
        one(*Item);
    else
        for (auto& r : lvwFiles.Rows())
            one(r);
    if (!mbAddingFiles)
        CountList(lvwFiles);
}

// Derives title, artist and description of each CD row from the track's raw title, then lays the
// fixed title or artist chosen on the page over them. When no title comes out, the row keeps those
// three cells as they were; content type and category are written in any case.
void cImportAudioWizard::UpdateCDTrackTitles()
{
    if (mCdQueryMark)
        return;
    for (auto& r : lvwCDTracks.Rows()) {
        const QString raw = named(r.Text, "Title");
        QString title = raw, artist, desc;
        for (const QString& s0 : comboCdTitleSeparator) {
            const QString sep = separatorText(s0);
            if (raw.isEmpty() || sep.isEmpty())
                continue;
            QStringList parts = raw.split(sep);
            for (QString& p : parts)
                p = p.trimmed();
            // With order 0 and the separator "/", "Band / Song / Live" gives the artist Band, the
            // title Song and the description Live; another order swaps the first two.
            const QString a = parts.value(0), b = parts.value(1);
            artist = comboCDTitleOrder == 0 ? a : b;
            title = comboCDTitleOrder == 0 ? b : a;
            desc = parts.value(2);
            // A title without the separator is both the artist and the title; in the normal
            // order the title stays as it came.
            if (parts.size() == 1)
                title = comboCDTitleOrder == 0 ? raw : a;
            break;
        }
        title = stripUnderscoresAndQuotes(title);
        artist = stripUnderscoresAndQuotes(artist);
        desc = stripUnderscoresAndQuotes(desc);
        if (chkCDTitle)
            title = comboCDTitle;
        if (chkCDArtist)
            artist = comboCDArtist;
        if (!title.isEmpty()) {
            r.Cells["TITLE"] = title;
            r.Cells["ARTIST"] = artist;
            r.Cells["DESC"] = desc;
        }
        r.Cells["CONTENTTYPE"] = comboCDContentType;
        r.Cells["CATEGORY"] = comboCDCategory;
    }
}

void cImportAudioWizard::CountList(const cImportList& list)
{
    mlCheckedCount = 0;
    mlSelectedCount = 0;
    for (const auto& r : list.Rows()) {
        mlCheckedCount += r.Checked ? 1 : 0;
        mlSelectedCount += r.Selected ? 1 : 0;
    }
    UpdateWindowCaption();
}

void cImportAudioWizard::UpdateWindowCaption()
{
    QString c = "Import Audio";
    if (mlCheckedCount >= 1)
        c += " - " + QString::number(mlCheckedCount) + " items";
    if (mlSelectedCount != 0)
        c += " (" + QString::number(mlSelectedCount) + " selected)";
    WindowCaption = c;
}

// --- summary and start ----------------------------------------------------------------------

bool cImportAudioWizard::BuildImportSummary(bool ShowMessage)
{
    // Rebuilds lvwSummary from the ticked rows of the current list, gives each a cart, and returns
    // true only when no row has a problem. Rows with a problem stay in the summary with a tag that
    // names the reasons. With ShowMessage set, a problem also disables Next and brings up the
    // explanation.
    cImportList* source = optImportFiles ? &lvwFiles : optRipCD ? &lvwCDTracks : nullptr;
    if (!source) {
        NextEnabled = false;
        return false;
    }
    platform::Ui().SetWaitCursor(true);
    lvwSummary.Clear();
    bool anyProblem = false;
    bool numberingProblem = false, rightsProblem = false;
    QString C = txtInitialHDRef;
    const bool overwrite = chkOverwriteHDItems;
    for (const auto& src : source->Rows()) {
        if (!src.Checked)
            continue;
        bool problem = false;
        QString tag;
        if (HDRefs == AssignHDRefs) {
            // C runs on from row to row: it begins at the initial cart, is settled here, and is
            // moved on by NextCart at the end of the pass, so the next row does not begin its
            // search at the same cart.
            C = overwrite ? mAudio.FirstCart(C) : mAudio.NextFreeCart(C, 0);
        } else {
            QString candidate = HDRefs == ReadHDRefs ? QFileInfo(named(src.Text, "Filename")).completeBaseName()
                                                     : named(src.Text, "ItemCutID");
            // Nothing to number from stays without a cart, not cart 0 moved by the offset:
            // that would send every such row, or an unrelated cart, to the offset's cart.
            bool number = startsWithNumber(candidate);
            if (candidate.trimmed().isEmpty())
                candidate.clear();
            else if (mAudio.CapabilityBits() & IPlayoutSystemAudio::pscNumericCarts) {
                // For the name "ab12-34" the other characters become blanks, the first group of
                // digits is 12, and so is the cart. A name without digits becomes 0, gets no
                // offset, and ends below as a row without a cart number.
                QString digits = candidate;
                for (QChar& ch : digits)
                    if (!ch.isDigit())
                        ch = ' ';
                const QString field = digits.trimmed().section(' ', 0, 0);
                number = !field.isEmpty();
                candidate = QString::number(static_cast<qint64>(val(field)));
            }
            C = candidate;
            // Both texts are added as numbers: cart 12 with the offset +500 becomes 512.
            if (number && chkHDRefOffset)
                C = QString::number(static_cast<qint64>(val(C) + val(txtHDOffset)));
        }
        // A cart is in use only when its item has a length of 0 or more and an audio file; an item
        // without audio can be filled. runFileRow makes the same test again, so the two must stay
        // alike.
        if (!C.isEmpty() && !overwrite) {
            auto item = mAudio.HardDiskItem(C, 3);
            if (item && item->Length() >= 0 && item->HasAudioFile()) {
                problem = numberingProblem = true;
                tag += "-In Use";
            }
        }
        tyImportRow& row = lvwSummary.Add(src.Key, optImportFiles ? src.Cell("FILENAME") : src.Cell("TRACK"));
        row.Cells["DEST"] = C;
        for (const QString& k : kSummaryCopies)
            row.Cells[k] = src.Cell(k);
        // The whole named-value text goes along, because fillImportedItem takes values from it
        // that have no column, such as Composer and ISRC.
        row.Cells["RAW"] = src.Text;
        // This catches an empty cart, 0, and a number pushed below 0 by the offset: 12 with -20
        // gives -8.
        if (!(val(C) > 0)) {
            tag += "-No Cart Number";
            problem = numberingProblem = true;
        } else if (CanEditCart && !CanEditCart(C)) {
            tag += "-Not allowed to edit";
            problem = rightsProblem = true;
        }
        if (problem) {
            row.Tag = tag;
            row.Problem = true;
            anyProblem = true;
        }
        if (HDRefs == AssignHDRefs)
            C = mAudio.NextCart(C);
    }
    platform::Ui().SetWaitCursor(false);
    emit SummaryChanged();
    if (!anyProblem)
        return true;
    if (ShowMessage) {
        NextEnabled = false;
        msg(SummaryProblemMessage(numberingProblem, rightsProblem), platform::vbExclamation);
    }
    return false;
}

QString cImportAudioWizard::SummaryProblemMessage(bool numberingProblem, bool rightsProblem)
{
    const QString numbering = "they have not been assigned a Cart Number,\nor they are set to use a cart that already "
                              "exists and you have chosen not to overwrite existing carts";
    const QString rights = "they are set to use a cart that you are not allowed to edit (your cart rights in the "
                           "directory do not include it)";
    QString why = numbering;
    if (rightsProblem)
        why = numberingProblem ? numbering + ",\nor " + rights : rights;
    return "One or more items cannot be imported because " + why +
           ".\n\nThese items have been highlighted in RED, and double clicking on them will show the specific problem";
}

// Runs the import or the rip and sets the buttons and closing texts by its outcome. After a failed
// run Back and Cancel are open and Next is not, so the user can return to the lists; RunSucceeded
// is true only after a run without failures.
void cImportAudioWizard::StartImport()
{
    RunSucceeded = false;
    CancelEnabled = NextEnabled = BackEnabled = false;
    prgCurrent = prgOverall = 0;
    lblCurrentStatus.clear();
    txtResults.clear();
    bool ok = false;
    if (optImportFiles)
        ok = ImportFilesRun();
    else if (optRipCD)
        ok = RipCDTracksRun();
    if (!ok) {
        CancelEnabled = true;
        NextEnabled = false;
        BackEnabled = true;
        return;
    }
    RunSucceeded = true;
    FinishHeadline = "Finished Importing";
    const QString what = optImportFiles ? "Your files have now been imported into Corvane using the cart numbers given earlier."
                                        : "Your tracks have now been ripped into Corvane using the cart numbers given earlier.";
    const QString check = optImportFiles
                              ? "You should now check that they have imported correctly and the titles and timing information is correct."
                              : "You should now check that they have ripped correctly and the titles and timing information is correct.";
    FinishSubHeadline = what + "\r\n\r\n" + check + "\r\n\r\n" +
                        "Remember that you will now need to add these to your Scheduling system if you want them to be automatically included in your scheduled Log." +
                        "\r\n";
}

// share counts files, whole and in part: 2.5 of 10 files gives 25 percent. With no files the
// result is 0 instead of a division by zero.
void cImportAudioWizard::setOverall(double share)
{
    prgOverall = mlTotalCount > 0 ? clampPercent(100.0 * share / mlTotalCount) : 0;
}

void cImportAudioWizard::UnzipMinorStatus(qint32 Percent)
{
    prgCurrent = std::clamp<qint32>(Percent, 0, 100);
    emit ProgressChanged();
}

// Ties the converter's events to the status line, the results and the progress values. The
// connections are direct because handlers answer through the Cancel reference: the slot has to run
// before the emit returns for the converter to see the answer.
void cImportAudioWizard::connectCopyEvents()
{
    cCopyAudioFileKRV* c = clsCompress.get();
    auto start = [this, c](const char* what) {
        return [this, c, what](bool& Cancel) {
            const QString t = QString(what) + c->CopyDescription() + "'...";
            // The status is set before the results line is drawn, so both show at once.
            lblCurrentStatus = t;
            AddResultLine(t, false);
            if (mbCancel)
                Cancel = true;
        };
    };
    connect(c, &cCopyAudioFileKRV::ScanAudioStart, this, start("Scanning '"), Qt::DirectConnection);
    connect(c, &cCopyAudioFileKRV::AddAudioStart, this, start("Processing '"), Qt::DirectConnection);
    auto progress = [this](double scanShare, double offset) {
        // mlProcessedCount already includes the current file. For the third file the scan runs
        // from 2.4 to 2.6 files done and the processing from 2.6 to 3.0, so the overall value does
        // not fall back between the two.
        return [this, scanShare, offset](qint16 Percent, bool& Cancel) {
            prgCurrent = std::clamp<qint32>(Percent, 0, 100);
            setOverall(Percent / 100.0 * scanShare + mlProcessedCount - offset);
            emit ProgressChanged();
            // A click on Cancel can be handled in this call, which is why mbCancel is tested after
            // it.
            if (Percent % 2 == 0)
                platform::Ui().DoEvents();
            if (mbCancel)
                Cancel = true;
        };
    };
    connect(c, &cCopyAudioFileKRV::ScanAudioProgress, this, progress(0.2, 0.6), Qt::DirectConnection);
    connect(c, &cCopyAudioFileKRV::AddAudioProgress, this, progress(0.4, 0.4), Qt::DirectConnection);
    connect(c, &cCopyAudioFileKRV::ScanAudioEnd, this, [this, c] {
        lblCurrentStatus = "Finished Scanning '" + c->CopyDescription() + "'";
        AddResultLine("Finished", true);
    }, Qt::DirectConnection);
    connect(c, &cCopyAudioFileKRV::AddAudioEnd, this, [this, c] {
        lblCurrentStatus = "Finished Processing '" + c->CopyDescription() + "'";
        AddResultLine("Finished", true);
    }, Qt::DirectConnection);
}

// --- file import run --------------------------------------------------------------------------

bool cImportAudioWizard::ImportFilesRun()
{
    // Works through lvwSummary row by row and returns true only when no row failed and nothing was
    // cancelled. A failed row does not stop the rows after it.
    lblCurrentStatus.clear();
    mbCancel = false;
    if (lvwSummary.Count() == 0) {
        msg("There are no Files to import!", platform::vbInformation);
        return false;
    }
    if (HDRefs == AssignHDRefs && !mAudio.IsValidCartNumber(txtInitialHDRef)) {
        msg("You must set the initial Cart number to start importing to.", platform::vbExclamation);
        return false;
    }
    mlTotalCount = static_cast<qint32>(lvwSummary.Count());
    mlProcessedCount = 0;
    txtResults.clear();
    // The flag is set before events are let through below, so a drive or disc change that arrives
    // then is held back and cannot alter the lists.
    mbImporting = true;
    platform::Ui().SetWaitCursor(true);
    platform::Ui().DoEvents();
    if (!mclsDestFormat)
        mclsDestFormat = std::make_shared<IAudioFormat>(mAudio.AudiowallSettings().AudioFormat());

    const QString destExt = MultimediaAPI::GetAudioFormatExtension(mclsDestFormat->FormatType()).toUpper();
    // A converter is made when a choice on the page asks for one or some source is not in the
    // target format by its extension; the loop stops at the first such file. This only decides
    // whether clsCompress exists: runFileRow compares the real formats and decides for each file.
    bool needed = AudioFormatChoice != AudioFormatLeave || chkNormalise || chkFileAutoTop || chkFileAutoCrop;
    for (const auto& r : lvwSummary.Rows()) {
        if (needed)
            break;
        const QString src = r.Key.mid(1).trimmed();
        needed = QFileInfo(src).suffix().toUpper() != destExt || MultimediaAPI::IsMediaFoundationFile(src);
    }
    if (needed) {
        lblCurrentStatus = "Creating Converters";
        clsCompress = std::make_unique<cCopyAudioFileKRV>();
        connectCopyEvents();
        if (AudioFormatChoice == AudioFormatDefault) {
            if (auto as = mAudio.AudioSettings())
                mclsDestFormat->SetFormatSettings(as->DefaultAudioFormat().FormatSettings());
        }
        if (chkNormalise) {
            clsCompress->SetNormalise(true);
            clsCompress->SetNormalisationMode(NormalisationModeData == 0   ? 0
                                              : NormalisationModeData == 1 ? 1
                                                                           : mAudio.AudiowallSettings().NormalisationMode());
            clsCompress->SetNormalisePercentage(static_cast<float>(val(txtNormalise)));
        }
        if (optImportFiles && chkFileAutoTop) {
            clsCompress->SetAutoTop(true);
            clsCompress->SetAutoTopThreshold(0.5f);
        }
    } else {
        clsCompress.reset();
    }
    bool runFailed = false;
    CancelEnabled = true;
    mlImportedCount = 0;
    for (auto& row : lvwSummary.Rows()) {
        // A cancelled run counts as failed. The rows not reached stay ticked in lvwFiles, since
        // only a finished import takes the tick off.
        if (mbCancel) {
            runFailed = true;
            AddResultLine("Cancelled - " + QString::number(mlImportedCount) + " of " + QString::number(mlTotalCount) +
                              " items imported, the others were left as they were",
                          true);
            break;
        }
        bool rowFailed = false;
        runFileRow(row, rowFailed);
        if (rowFailed)
            runFailed = true;
        setOverall(mlProcessedCount);
    }
    lblCurrentStatus = "Finished!";
    AddResultLine("Finished!", true);
    mbImporting = false;
    platform::Ui().SetWaitCursor(false);
    // mbImporting is already off, so the drive and disc changes held back during the run are
    // applied now.
    applyPendingDeviceChanges();
    if (runFailed) {
        QString m;
        if (chkCZImport)
            m = "(Note: Any Songs or Links that have not fully imported will be displayed after you close the Wizard)\n\n";
        m += "Some files were not imported, you should review the Results window.\n";
        m += "\nThe files that could not be imported are still 'ticked' on the 'Import Files' page of this wizard.\n";
        m += "\nWould you like the files that were succesfully imported to be removed from the list, leaving only the problem files?";
        if (msg(m, platform::vbYesNo | platform::vbQuestion) == platform::vbYes) {
            // runFileRow took the tick off the imported rows, so what is still ticked stays. The
            // loop runs backwards because removing a row shifts the ones behind it.
            for (qsizetype i = lvwFiles.Count() - 1; i >= 0; --i)
                if (!lvwFiles.Rows()[size_t(i)].Checked)
                    lvwFiles.RemoveAt(i);
        }
        return false;
    }
    prgCurrent = prgOverall = 100;
    return true;
}

// Imports one summary row: it checks the cart, then hands a transport archive to the engine, or
// converts an audio file where needed and imports it. Success returns 1 and takes the tick off the
// file's row; failure returns 0 with rowFailed set and a line in the results.
qint32 cImportAudioWizard::runFileRow(tyImportRow& row, bool& rowFailed)
{
    prgCurrent = 0;
    ++mlProcessedCount;
    const QString source = row.Key.mid(1).trimmed();
    const QString fileName = QFileInfo(source).fileName();
    const QString cart = row.Cell("DEST");
    lblCurrentStatus = "Importing " + fileName;
    auto fail = [&](const QString& line) {
        AddResultLine(line, true);
        rowFailed = true;
        return 0;
    };
    if (cart.trimmed().isEmpty())
        return fail("Couldn't import " + source + " because no cart number was specified");
    if (!mAudio.IsValidCartNumber(cart))
        return fail("Couldn't import " + source + " because the cart number '" + cart + "' is not valid");
    auto existing = mAudio.HardDiskItem(cart, 3);
    // The summary made this test too, but an earlier row of the same run may have filled the cart
    // since then.
    if (!chkOverwriteHDItems && existing && existing->Length() >= 0 && existing->HasAudioFile())
        return fail("Couldn't import '" + source + "' into cart " + cart + " because the cart is in use");

    if (QFileInfo(source).suffix().toLower() == "zip") {
        lblCurrentStatus = "Unpacking Transport File '" + fileName + "'...";
        AddResultLine("Unpacking Transport File '" + source + "'...", false);
        if (!mAudio.ImportTransportArchive(cart, source, 0,
                                           {{}, [this](const QString&, qint32 percent) { UnzipMinorStatus(percent); }, {}}))
            return fail("Failed to import! " + mAudio.LastError());
        AddResultLine("OK", true);
    } else {
        // rowFormat is the format the cart's file will have: the source's own when that fits or is
        // to be left, and the target format when the source is converted to it or its format
        // cannot be read.
        std::shared_ptr<IAudioFormat> rowFormat = mclsDestFormat;
        bool convert = false;
        float cropStart = -1, cropEnd = -1;
        if (clsCompress) {
            if (!MultimediaAPI::IsMediaFoundationFile(source)) {
                qint32 samples = 0;
                bool matchWma = true;
                if (auto f = MultimediaKRVAdditions::GetAudioFileFormatKRV(source, samples, matchWma)) {
                    rowFormat = f;
                    // Equal extensions are not enough: an MP3 at 48000 Hz is converted when the
                    // target is MP3 at 44100 Hz.
                    if (AudioFormatChoice != AudioFormatLeave &&
                        (f->FormatType() != mclsDestFormat->FormatType() || f->FormatTag() != mclsDestFormat->FormatTag() ||
                         f->SampleRate() != mclsDestFormat->SampleRate() || f->Channels() != mclsDestFormat->Channels())) {
                        convert = true;
                        rowFormat = mclsDestFormat;
                    }
                }
            } else {
                // A Media Foundation file is converted in any case, even when the format is to be
                // left as it is.
                convert = true;
            }
            if (chkNormalise || chkFileAutoTop)
                convert = true;
            if (chkFileAutoCrop) {
                if (val(row.Cell("AUDIOSTART")) > 0)
                    cropStart = static_cast<float>(val(row.Cell("AUDIOSTART")));
                if (val(row.Cell("AUDIOEND")) > 0) {
                    cropEnd = static_cast<float>(val(row.Cell("AUDIOEND")));
                    // The comparison is made in hundredths of a second: an end of 180.004 in a
                    // file of 180.001 seconds gives 18000 on both sides, so nothing is to be cut
                    // off and the end is dropped.
                    if (std::round(MultimediaKRVAdditions::GetAudioFileLength(source) * 100) == std::round(cropEnd * 100.0))
                        cropEnd = -1;
                }
                if (cropStart > 0 || cropEnd > 0)
                    convert = true;
            }
        }
        const QString destFile = mAudio.CartAudioFileName(cart, rowFormat->FormatType());
        // The cart's own audio file as the source: the deletion option never removes it.
        const bool ownAudio = QFileInfo(destFile).absoluteFilePath().compare(QFileInfo(source).absoluteFilePath(),
                                                                             Qt::CaseInsensitive) == 0;
        QString fileToImport = source;
        bool temporary = false;
        if (convert) {
            // The copy always goes to a file of its own; the cart's audio is replaced only
            // once the copy is complete.
            const QFileInfo di(destFile);
            QDir().mkpath(di.absolutePath());
            const QString tempFile = GetTempFile(di.absolutePath(), di.suffix());
            temporary = true;
            if (AudioFormatChoice == AudioFormatLeave) {
                lblCurrentStatus = "Normalising '" + fileName + "'";
                AddResultLine("Normalising '" + source + "'...", false);
            } else {
                lblCurrentStatus = "Converting '" + fileName + "'";
                AddResultLine("Converting '" + source + "'...", false);
            }
            clsCompress->SetCopyDescription(row.Cell("TITLE"));
            // The converter gets a copy of the format, so a change it makes there does not reach
            // mclsDestFormat, which the following rows share.
            std::shared_ptr<IAudioFormat> fmt = rowFormat->Copy();
            const qint32 rc = clsCompress->CopyAudioFile(source, tempFile, fmt, cropStart, cropEnd, false, 256, false);
            if (rc != 0) {
                QFile::remove(tempFile);
                return fail("Failed! " + clsCompress->GetLastErrorDescription());
            }
            fileToImport = tempFile;
        }
        lblCurrentStatus = "Importing '" + fileName + "'";
        AddResultLine("Importing '" + source + "'...", false);
        // Of these values ImportAudioFileIntoCart reads only 2: a converted temporary file is
        // moved into place, while an unconverted source is copied and stays where it is.
        qint32 flags = 20 + (temporary ? 2 : 0) + 64 + (chkAutoExtro ? 128 : 0);
        QString error;
        if (!ImportAudioFileIntoCart(mAudio, cart, fileToImport, flags, source, error)) {
            if (temporary)
                QFile::remove(fileToImport);
            return fail("Failed! - " + error);
        }
        // ownAudio goes in as the parameter called temporary, which there only holds back the
        // deletion of the source; the local variable temporary is a different thing.
        if (!fillImportedItem(cart, row, source, ownAudio, cropStart)) {
            rowFailed = true;
            return 0;
        }
    }
    ++mlImportedCount;
    // A summary row has the key of its source row, so the tick can be found by it. The result is
    // tested because the list may no longer hold that row.
    if (tyImportRow* f = lvwFiles.Find(row.Key))
        f->Checked = false;
    prgCurrent = 100;
    return 1;
}

// Writes the row's titles, category, marks and rights to the cart's item and saves it, once the
// audio itself is in place. C is the time at which a cropped copy was made to begin, or -1 when
// nothing was cut from the start. The source can be deleted only after the save has succeeded.
bool cImportAudioWizard::fillImportedItem(const QString& cart, const tyImportRow& row, const QString& source,
                                          bool temporary, float C)
{
    auto stored = mAudio.HardDiskItem(cart, -1);
    if (!stored) {
        AddResultLine("Failed! - the cart's item could not be read back", true);
        return false;
    }
    IHardDiskItem& item = *stored;
    IAudiowallSettings& aw = mAudio.AudiowallSettings();

    // Cover picture beside the source.
    const QString picture = QFileInfo(source).absolutePath() + "/Folder.jpg";
    // An empty Folder.jpg is passed over. The scaled picture is made here only when the engine
    // names a file for it that does not exist yet.
    if (QFileInfo(picture).isFile() && QFileInfo(picture).size() > 0 && mAudio.SetCartPicture(cart, 1, picture)) {
        const QString scaled = mAudio.CartPictureFile(cart, 1, true);
        if (!scaled.isEmpty() && !QFileInfo::exists(scaled)) {
            QImage img(picture);
            if (!img.isNull())
                img.scaled(aw.PictureWidth(), aw.PictureHeight(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .save(scaled, "BMP");
        }
    }

    item.SetItemTitle(row.Cell("TITLE"));
    item.SetItemArtist(1, row.Cell("ARTIST"));
    item.SetItemDescription(1, row.Cell("DESC"));
    item.SetCutIdentifier(row.Cell("CUTID"));
    item.SetContentTypeText(row.Cell("CONTENTTYPE"));
    qint32 n = -1;
    aw.ContentTypeNumber(item.ContentTypeText(), true, n);
    item.SetContentType(static_cast<qint16>(n));
    if (aw.UseCategories()) {
        item.SetCategoryText(row.Cell("CATEGORY").trimmed());
        // Only content type 1 gets a category number looked up from its text; type 18 has text and
        // number cleared, and other types keep the number the item had.
        if (item.ContentType() == 1) {
            qint32 c = -1;
            aw.CategoryNumber(IAudiowallSettings::kCategoryList, item.CategoryText(), true, c);
            item.SetCategory(static_cast<qint16>(c));
        } else if (item.ContentType() == 18) {
            item.SetCategoryText("");
            item.SetCategory(0);
        }
    } else {
        item.SetCategoryText("");
        item.SetCategory(0);
    }

    // The value is read before the start point is set to 0 below, because the item's marks are
    // moved back by it.
    const float S = item.StartPoint(1);
    auto cell = [&](const char* k) { return static_cast<float>(val(row.Cell(k))); };
    struct Point {
        const char* key;
        float (IHardDiskItem::*get)(int) const;
        void (IHardDiskItem::*set)(int, float);
        float (IHardDiskItem::*bound)(int) const;
    };
    // The order matters: each mark is held at or below the mark named as its bound, so the extro
    // is settled before the end of the intro, that before its start, and the end of the hook
    // before its start.
    const Point points[] = {
        {"EXTRO", &IHardDiskItem::Extro, &IHardDiskItem::SetExtro, &IHardDiskItem::EndPoint},
        {"INTROEND", &IHardDiskItem::IntroEnd, &IHardDiskItem::SetIntroEnd, &IHardDiskItem::Extro},
        {"INTROSTART", &IHardDiskItem::IntroStart, &IHardDiskItem::SetIntroStart, &IHardDiskItem::IntroEnd},
        {"HOOKEND", &IHardDiskItem::HookEnd, &IHardDiskItem::SetHookEnd, &IHardDiskItem::EndPoint},
        {"HOOKSTART", &IHardDiskItem::HookStart, &IHardDiskItem::SetHookStart, &IHardDiskItem::HookEnd},
    };
    const float length = static_cast<float>(MultimediaKRVAdditions::GetAudioFileLength(item.AudioFileName()));
    if (length >= 0)
        item.SetLength(length);
    // An upper bound below 0 is raised to 0, because std::clamp needs its limits in order; the
    // mark then lands on 0.
    auto bounded = [](float v, float hi) { return std::clamp(v, 0.0f, std::max(0.0f, hi)); };
    if (C > 0 || S > 0) {
        // The end point has to be right before the loop starts, as it is the bound for the extro
        // and the end of the hook.
        item.SetStartPoint(1, 0);
        item.SetEndPoint(1, item.Length());
        for (const Point& p : points) {
            const float b = (item.*p.bound)(1);
            // The row's times count from the start of the uncropped file: with a crop at 2.5 an
            // extro of 180 becomes 177.5, if the end point allows it. Where that does not apply
            // and S is above 0, a mark the item already has is moved back by S.
            const float c = cell(p.key);
            if (c > 0 && C > 0)
                (item.*p.set)(1, bounded(c - std::max(0.0f, C), b));
            else if (S > 0 && (item.*p.get)(1) > 0)
                (item.*p.set)(1, std::string_view(p.key) == "HOOKSTART" ? bounded((item.*p.get)(1) - S, item.HookEnd(1))
                                                                       : std::max(0.0f, (item.*p.get)(1) - S));
        }
        if (S > 0 && item.LoopStart() > 0) {
            item.SetLoopStart(std::max(0.0f, item.LoopStart() - S));
            item.SetLoopEnd(std::max(0.0f, item.LoopEnd() - S));
        }
    } else {
        for (const Point& p : points) {
            const float c = cell(p.key);
            if (c > 0)
                (item.*p.set)(1, bounded(c, (item.*p.bound)(1)));
        }
    }
    if (const QString e = row.Cell("ENDTYPE").trimmed(); !e.isEmpty()) {
        // An end type that is not recognised leaves the item's own as it is and only goes to the
        // trace, so it does not fail the import.
        if (const QString name = endTypeName(e); !name.isEmpty())
            item.SetItemEndTypeText(name, 2);
        else
            DebugTrace("The end type '" + e + "' of '" + row.Key.mid(1) + "' is none the cart knows", 5);
    }
    const QString raw = row.Cell("RAW");
    // Each name is paired with the setter that stores its value. A name with no value in RAW
    // leaves what the item already holds.
    const std::pair<const char*, void (IHardDiskItem::*)(const QString&)> rights[] = {
        {"Composer", &IHardDiskItem::SetComposer},       {"Performer", &IHardDiskItem::SetPerformer},
        {"Publisher", &IHardDiskItem::SetPublisher},     {"RecordLabel", &IHardDiskItem::SetRecordLabel},
        {"RecordingNumber", &IHardDiskItem::SetRecordNumber}, {"MusicTitle", &IHardDiskItem::SetMusicTitle},
        {"ProductTitle", &IHardDiskItem::SetProductTitle}, {"ISRC", &IHardDiskItem::SetISRC},
    };
    for (const auto& [name, set] : rights)
        if (const QString t = named(raw, name); !t.isEmpty())
            (item.*set)(t);

    qint32 result = 0;
    if (!mAudio.SaveItem(cart, item, 3, result)) {
        // Nothing is deleted for a cart that was not saved.
        AddResultLine("Failed! - the cart's details could not be saved", true);
        return false;
    }
    ClearTemporaryFileAttribute(item.AudioFileName());
    AddResultLine("OK", true);
    if (chkFilesDeleteOriginal && !temporary) {
        const QString name = QFileInfo(source).fileName();
        lblCurrentStatus = "Deleting '" + name + "'";
        AddResultLine("Deleting '" + name + "'...", false);
        // A source that cannot be deleted is reported in the results, yet the row still counts as
        // imported, because the cart is already saved.
        QFile f(source);
        if (f.remove())
            AddResultLine("OK", true);
        else
            AddResultLine("Failed! - " + f.errorString(), true);
    }
    return true;
}

// --- drives -----------------------------------------------------------------------------------

void cImportAudioWizard::HandleDeviceChange(qint32 EventType, const QString& MountPath)
{
    // Adds an arriving drive's files to the list or takes a leaving drive's files out of it. While
    // an import or a scan runs, the event is only queued, in its order, for
    // applyPendingDeviceChanges.
    if (EventType != DeviceArrival && EventType != DeviceQueryRemove && EventType != DeviceRemovePending &&
        EventType != DeviceRemoveComplete)
        return;
    if (MountPath.isEmpty())
        return;
    if (mbImporting || mbAddingFiles) {
        mPendingDevices.emplace_back(EventType, MountPath);
        return;
    }
    if (EventType == DeviceArrival) {
        optImportFiles = true;
        optRipCD = false;
        emit FilesPageWanted();
        AddFolderToImportList(MountPath);
        emit FilesListChanged();
        return;
    }
    // A drive on its way out takes its files with it at once, already when its removal is
    // asked: they could not be read any more.
    QString prefix = QDir::cleanPath(MountPath);
    // The closing slash keeps /media/usb1 from also matching the files of /media/usb10.
    if (!prefix.endsWith('/'))
        prefix += '/';
    bool removed = false;
    for (qsizetype i = lvwFiles.Count() - 1; i >= 0; --i)
        if (lvwFiles.Rows()[size_t(i)].Key.mid(1).startsWith(prefix)) {
            lvwFiles.RemoveAt(i);
            removed = true;
        }
    if (!removed)
        return;
    CountList(lvwFiles);
    emit FilesListChanged();
}

// Turns the device nodes that udev reports into the mount paths HandleDeviceChange works with.
// mMounts remembers the path found on arrival, since the mount table may no longer hold it when
// the removal is reported.
void cImportAudioWizard::AttachDriveMonitor(cDriveMonitor& monitor)
{
    connect(&monitor, &cDriveMonitor::VolumeArrived, this, [this](const QString& node) {
        // The volume is mounted a moment after udev reports it: look for a few seconds.
        auto tries = std::make_shared<int>(0);
        auto look = std::make_shared<std::function<void()>>();
        *look = [this, node, tries, look] {
            const QString mount = cDriveMonitor::MountPointOf(node);
            if (!mount.isEmpty()) {
                mMounts[node] = mount;
                HandleDeviceChange(DeviceArrival, mount);
            } else if (++*tries < 20) {
                // The first look is made at once and at most 19 more follow, half a second apart,
                // so the search ends after about 9.5 seconds. The timer has this object as its
                // context and does not fire once it is destroyed.
                QTimer::singleShot(500, this, *look);
            }
        };
        (*look)();
    });
    connect(&monitor, &cDriveMonitor::VolumeRemoved, this, [this](const QString& node) {
        // A drive mounted before the window opened is known only while its mount stands.
        QString mount = mMounts.take(node);
        if (mount.isEmpty())
            mount = cDriveMonitor::MountPointOf(node);
        if (!mount.isEmpty())
            HandleDeviceChange(DeviceRemoveComplete, mount);
    });
    connect(&monitor, &cDriveMonitor::MediaChanged, this, [this](const QString&) { MediaChanged(); });
}

// The disc ID is forgotten at once, as it belongs to the disc that was in the drive before.
// Without a grabber a change outside a run is not passed on.
void cImportAudioWizard::MediaChanged()
{
    msDiscID.clear();
    // A scan during a run would change the lists under it; the disc is read after it.
    if (mbImporting)
        mDiscChangedInRun = true;
    else if (cdGrabber)
        emit DiscChanged();
}

void cImportAudioWizard::applyPendingDeviceChanges()
{
    if (mbImporting || mbAddingFiles)
        return;
    // However many disc changes came during the run, one signal is sent for them.
    if (mDiscChangedInRun) {
        mDiscChangedInRun = false;
        if (cdGrabber)
            emit DiscChanged();
    }
    // The queue is moved out before it is worked through: an arrival starts a folder scan, which
    // can queue new events and calls this function again at its end, so a loop over the member
    // itself could have its list changed under it.
    auto pending = std::move(mPendingDevices);
    mPendingDevices.clear();
    for (const auto& [event, path] : pending)
        HandleDeviceChange(event, path);
}
