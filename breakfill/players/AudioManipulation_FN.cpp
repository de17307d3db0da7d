/*
 * Searches the web for an artist or title, finds and picks carts, decides whether players may
 * start, and imports or classifies audio files. The functions share no state except the web search
 * window. The current user, the playout audio and the players are read from Globals() at each
 * call, and when one is absent the call ends early or skips the step that needs it. Most failures
 * come back as false, zero or an empty string, some after a message to the user.
 */
#include "breakfill/players/AudioManipulation_FN.h"

#include "breakfill/audio_files/MultimediaAPI.h"
#include "breakfill/players/PlayerPreferences.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "services/ChildWindows.h"
#include "services/Globals.h"
#include "services/ZIPFunctions.h"
#include "services/cUnzip.h"
#include "services/frmZipStatus.h"
#include "services/modDebug.h"
#include "services/modErrors.h"
#include "services/modFiles.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/directory/IDirectory.h"
#include "platform/base/DataRoot.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/AudioProbe.h"
#include "platform/playout/CartTransportArchive.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/registry/SettingsStore.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QStringList>
#include <QUrl>

namespace AudioManipulation_FN {

namespace {

const char* const kAudioSettingsKey = "SOFTWARE\\Velmora\\AudioSettings";

// Null when there is no directory or nobody is logged on, so callers test the result before using
// it.
std::shared_ptr<IDirectoryEntry> currentUser()
{
    const auto& dir = Globals().gDirectory;
    return dir ? dir->CurrentUser() : nullptr;
}

// A setting that is absent reads as "0", which GetFreePersonalCart takes as no area set up. The
// user must not be null.
qint64 preferenceNumber(const std::shared_ptr<IDirectoryEntry>& user, const char* name)
{
    return qint64(cGeneralFunctions::Val(user->Preferences().ReadSetting(name, "0")));
}

bool isOneOf(const QString& lowerExtension, const QStringList& set)
{
    return set.contains(lowerExtension);
}

// Lower case, because the extension is lowered before it is compared. Zip archives and Media
// Foundation files are accepted by separate tests in ImportAudioIntoCart.
const QStringList kDirect = {"mp2", "mp3", "ogg", "wma", "wav"};

// The static is created at first use, so it does not depend on the order in which globals are
// initialised. Returning a reference lets SetWebSearchWindow assign to it.
WebSearchWindow& webSearchWindow()
{
    static WebSearchWindow window;
    return window;
}

// Builds the address from the template, then checks the result, so a blank template or one that
// does not give an http or https address with a host returns false and opens nothing. Blank search
// text is refused before that.
bool searchWeb(const QString& text, const QString& urlTemplate, const char* placeholder1, const char* placeholder2,
               bool newWindow)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QString address = WebSearchAddress(urlTemplate, placeholder1, placeholder2, trimmed);
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
        return false;
    const QString caption = cGeneralFunctions::EscapeText(trimmed, true, false);
    // A registered window takes the search. Without one the address goes to the platform's opener,
    // where newWindow has no effect.
    if (webSearchWindow())
        return webSearchWindow()(caption, address, newWindow);
    return platform::Ui().OpenUrl(url);
}

} // namespace

// Either placeholder is replaced in any letter case, so "<artist>" works as well as
// "<ARTISTNAME>". The shorter one does not match inside the longer, because its closing bracket
// has to match too. The replacement runs on a copy, since QString::replace changes the string it
// is called on.
QString WebSearchAddress(const QString& UrlTemplate, const QString& Placeholder1, const QString& Placeholder2,
                         const QString& Text)
{
    const QString escaped = cGeneralFunctions::EscapeText(Text.trimmed(), true, false);
    return QString(UrlTemplate)
        .replace(Placeholder1, escaped, Qt::CaseInsensitive)
        .replace(Placeholder2, escaped, Qt::CaseInsensitive);
}

bool SearchWebForArtist(const QString& Artist, bool NewWindow)
{
    const auto& audio = Globals().gPlayoutSystemAudio;
    return audio && searchWeb(Artist, audio->AudiowallSettings().ArtistSearchURL(), "<ARTIST>", "<ARTISTNAME>", NewWindow);
}

bool SearchWebForTitle(const QString& Title, bool NewWindow)
{
    const auto& audio = Globals().gPlayoutSystemAudio;
    return audio && searchWeb(Title, audio->AudiowallSettings().TitleSearchURL(), "<TITLE>", "<ITEMTITLE>", NewWindow);
}

// Setting an empty window sends later searches back to the platform's opener.
void SetWebSearchWindow(WebSearchWindow Window)
{
    webSearchWindow() = std::move(Window);
}

// An empty result has two meanings, which RangeFull tells apart: false when there is no user, no
// playout audio or no area set up, and true when the area has no usable cart left and the user has
// been told so. RangeFull may be null.
QString GetFreePersonalCart(bool* RangeFull)
{
    if (RangeFull)
        *RangeFull = false;
    const auto user = currentUser();
    const auto& audio = Globals().gPlayoutSystemAudio;
    if (!user || !audio)
        return {};
    const qint64 first = preferenceNumber(user, PlayerPreferences::PersonalCartFirst);
    const qint64 last = preferenceNumber(user, PlayerPreferences::PersonalCartLast);
    // No area set up: the caller says so in its own words.
    if (first < 1 || last < first)
        return {};
    QString cart = audio->NextFreeCart(QString::number(first), 0);
    // A free cart the user may not edit would only be refused later: the search goes on
    // where the user's rights next begin.
    const ICartRights& rights = user->CartRights();
    // Take an area of 1000 to 1999 and edit ranges starting at 900 and 1500. If the first free
    // cart is 1100 and the user may not edit it, the search resumes at 1500, the lowest start
    // above 1100. Each restart lies above the cart just refused. A cart past the end of the area
    // also stops the loop and is turned down by the range check below.
    while (!cart.isEmpty() && cart.toLongLong() <= last && !rights.CanEditCart(cart)) {
        const qint64 at = cart.toLongLong();
        qint64 next = 0;
        for (const auto& [from, to] : rights.Ranges())
            if (from > at && (next == 0 || from < next))
                next = from;
        // With no further range starting inside the area the cart becomes empty, which ends the
        // loop and leads to the message.
        cart = next > 0 && next <= last ? audio->NextFreeCart(QString::number(next), 0) : QString();
    }
    if (cart.isEmpty() || !audio->CartInRange(cart, QString::number(first), QString::number(last))) {
        platform::Ui().MsgBox("There are no free carts left inside your personal edit area. You should manually select "
                              "a cart from another area on the AudioWall",
                              platform::vbInformation | platform::vbOKOnly, cGeneralFunctions::AppTitle());
        if (RangeFull)
            *RangeFull = true;
        return {};
    }
    return cart;
}

// A setting of 0 lets players start, 255 leaves the decision to the current user's PlayersDisabled
// preference, and other values refuse, as does having no audio settings. With 255 and no user,
// starting is allowed.
bool PlayerStartAllowed()
{
    const auto& settings = Globals().gAudioSettings;
    if (!settings)
        return false;
    const qint32 setting = settings->PlayerStartSetting();
    if (setting == 0)
        return true;
    if (setting != 255)
        return false;
    if (settings->PlayerStartSetting() != 255)
        return false;
    const auto user = currentUser();
    if (!user)
        return true;
    return !user->Preferences().ReadFlag(PlayerPreferences::PlayersDisabled);
}

// Waits until the browser is done and returns the chosen cart, or an empty string when it was
// cancelled, closed with the program or not available. InitialHDRef is trimmed in the caller's own
// string, and when blank the browser keeps the reference it had.
QString BrowseForCart(QString& InitialHDRef, qint32& ShowModal)
{
    DebugTrace("Start AudioManipulation_FN:BrowseForCart InitialHDRef=" + InitialHDRef
                   + ",ShowModal=" + QString::number(ShowModal),
               dbmMax, vmIndent);
    InitialHDRef = InitialHDRef.trimmed();
    frmAudioBrowser* browser = frmAudioBrowser::Shared();
    QString chosen;
    if (browser) {
        if (browser->DisplayMode() == 3)
            browser->SetDisplayMode(2);
        if (!InitialHDRef.isEmpty())
            browser->SetHDReference(InitialHDRef);
        // This has to be tested first: after a false result the browser has closed with the
        // program, and neither Cancelled nor the reference is read from it.
        if (!browser->ShowAndWait(ShowModal == 1)) {
            DebugTrace("The browser closed with the program", dbmMax);
        } else if (browser->Cancelled) {
            DebugTrace("Cancelled", dbmMax);
        } else {
            chosen = browser->HDReference();
            DebugTrace("Selected " + chosen, dbmMax);
        }
    }
    DebugTrace("Finish AudioManipulation_FN:BrowseForCart", dbmMax, vmOutdent);
    return chosen;
}

// An empty FileName asks the user for a file. StationDatabase and ZipComponent are only tested for
// null here: the first enables the warning about importing during playback, the second suppresses
// the archive window. False covers a cancelled dialog as well as a failed import, so a caller
// cannot tell the two apart from the result.
bool ImportAudioIntoCart(QString& Cart, const QString& FileName, IStationDatabase* StationDatabase,
                         cUnzip* ZipComponent, bool& ImportOption, QString& ImportText)
{
    const auto& audio = Globals().gPlayoutSystemAudio;
    if (!audio)
        return false;
    auto& store = platform::SettingsStore::Instance();
    QString file = FileName;
    // Remembered because file is filled in below. Only a file picked here updates the stored
    // folder and gets the refusal message for unreadable audio.
    const bool chosen = file.isEmpty();
    if (chosen) {
        // Kept by the data root's rule, so a copied root starts in its own folder.
        QString folder = platform::DataRoot::ResolvedPath(
            store.GetString(platform::Hive::CurrentUser, kAudioSettingsKey, PlayerPreferences::ImportAudioWizardPath));
        // The user's preference is asked with the registry folder as its fallback, so the registry
        // value serves when nobody is logged on.
        if (const auto user = currentUser())
            folder = user->Preferences().ReadFolder(PlayerPreferences::ImportAudioWizardPath, folder);
        platform::FileRequest request;
        request.mode = platform::FileRequest::Open;
        request.title = "Select the file to import into cart " + Cart + ":";
        request.folder = folder;
        request.filter = MultimediaAPI::ImportFileFilter();
        request.defaultSuffix = "WAV";
        const QStringList files = platform::Ui().ChooseFiles(request);
        if (files.isEmpty())
            return false;
        file = files.first().trimmed();
    }
    const QFileInfo info(file);
    const QString ext = info.suffix().toLower();
    const bool media = MultimediaAPI::IsMediaFoundationFile(file);
    // The extension is judged before the file is looked at, so an unsupported name gets this
    // message even if the file is missing.
    if (!isOneOf(ext, kDirect) && ext != "zip" && !media) {
        platform::Ui().MsgBox("You cannot import '" + info.fileName() + "' because it is not a supported audio format!"
                                  + "\n\nPlease open it in your Audio Editor and change the Export format to WAV, OGG, "
                                    "MP3, MP2 or WMA",
                              platform::vbExclamation, cGeneralFunctions::AppTitle());
        return false;
    }
    // A missing or empty file ends the import without a message.
    if (!(info.exists() && info.size() > 0))
        return false;
    // Saved only now, so a cancelled dialog, an unsupported extension or an empty file leaves the
    // remembered folder as it was. Both the registry and the user's preferences are written,
    // matching the two places read above.
    if (chosen) {
        const QString folder = info.absolutePath();
        store.SetString(platform::Hive::CurrentUser, kAudioSettingsKey, PlayerPreferences::ImportAudioWizardPath,
                        platform::DataRoot::StoredPath(folder));
        if (const auto user = currentUser())
            user->Preferences().SaveFolder(PlayerPreferences::ImportAudioWizardPath, folder);
    }
    if (chosen && ext != "zip") {
        // A file the user chose here that the audio engine cannot open is named as the import
        // wizard names it; a caller that gave the file reports a failed import itself.
        IAudioFormat format;
        double seconds = 0;
        const bool readable = ProbeAudioFile(file, format, seconds);
        // A null format tells ImportRefusal that the probe could not read the file. An empty
        // answer means the file is accepted.
        if (const QString refusal = MultimediaAPI::ImportRefusal(file, readable ? &format : nullptr);
            !refusal.isEmpty()) {
            platform::Ui().MsgBox(refusal, platform::vbExclamation, cGeneralFunctions::AppTitle());
            return false;
        }
    }
    // Compressed audio is decoded during the import, which competes with playback, so the user is
    // asked first if a player is running. No is the default button.
    if (MultimediaAPI::GetAudioFormatFromFileName(file) != afcWAV && StationDatabase) {
        bool playing = false;
        if (const auto& players = Globals().gPlayers) {
            // Players are numbered from 1, and a number without a player is skipped.
            for (qint32 n = 1; n <= players->NumberPlayers(); ++n)
                if (auto p = players->Player(n); p && p->State() == IAudioPlayer::apsPlaying)
                    playing = true;
        }
        if (playing
            && platform::Ui().MsgBox("You should avoid importing compressed files while you are playing audio as it "
                                     "can cause pausing and stuttering on some computers\n\nAre you sure you want to "
                                     "continue?",
                                     platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                                     cGeneralFunctions::AppTitle())
                   == platform::vbNo)
            return false;
    }
    platform::Ui().SetWaitCursor(true);
    bool ok = false;
    if (ext == "zip") {
        // A caller without a progress window of its own gets the archive window meanwhile.
        std::unique_ptr<frmZipStatus> status;
        if (!ZipComponent) {
            QWidget* mainWindow = ChildWindows::ClientArea() ? ChildWindows::ClientArea()->window() : nullptr;
            status = std::make_unique<frmZipStatus>(mainWindow);
            status->setWindowTitle("Importing");
            status->show();
            // Lets the new window appear before the import occupies this thread.
            platform::Ui().DoEvents();
        }
        // The archive's own names are taken only as plain names inside the cart; the window
        // follows the unpacking, and its Cancel stops it.
        ok = audio->ImportTransportArchive(Cart, file, 0, status ? status->ImportProgress() : TransportProgress{});
        // Read before the reset, which destroys the window. A cancelled import returns false
        // without the failure message, since the user stopped it.
        const bool cancelled = status && status->Cancelled();
        status.reset();
        if (!ok && !cancelled) {
            // Cleared before the message box, so that the user does not answer it under a busy
            // pointer.
            platform::Ui().SetWaitCursor(false);
            const QString why = audio->LastError();
            platform::Ui().MsgBox("The file '" + info.fileName() + "' could not be imported into cart " + Cart + "."
                                      + (why.isEmpty() ? QString() : "\n\n" + why + "."),
                                  platform::vbExclamation, cGeneralFunctions::AppTitle());
        }
    } else {
        // The wizard converts any file to the audiowall's format when asked, so with audio
        // settings any format the program decodes is taken.
        qint32 flags = IPlayoutSystemAudio::ifReplaceAudio;
        if (audio->AudioSettings())
            flags |= IPlayoutSystemAudio::ifAnyFormat;
        // ImportOption adds the flag for keeping details to the flags already set, so the audio is
        // replaced either way.
        if (ImportOption)
            flags |= IPlayoutSystemAudio::ifKeepDetails;
        ok = audio->ImportAudioFile(Cart, file, flags, ImportText);
    }
    platform::Ui().SetWaitCursor(false);
    return ok;
}

// Returns 7 for a song, 3 for other recognised audio and 0 when nothing could be told.
// FromTransportFile becomes true only for an archive whose contents were recognised. For a plain
// audio file Category is set only with 7, while an archive's XML can give one for a link too. Both
// outputs are reset first, so early exits leave them at false and 0.
qint32 GetItemTypeFromAudioFile(QString& FileName, bool Silent, bool& FromTransportFile, qint32& Category)
{
    DebugTrace("Start AudioManipulation_FN:GetItemTypeFromAudioFile " + FileName, dbmMax, vmIndent);
    FromTransportFile = false;
    Category = 0;
    // QFileInfo gives a size of 0 for a missing file, so this catches missing and empty files
    // alike.
    if (!(QFileInfo(FileName).size() > 0)) {
        DebugTrace("Exit AudioManipulation_FN:GetItemTypeFromAudioFile - File Missing", dbmMax, vmOutdent);
        return 0;
    }
    const QString ext = QFileInfo(FileName).suffix().toUpper();
    qint32 result = 0;
    if (QStringList{"WAV", "MP2", "MP3", "OGG", "WMA"}.contains(ext)) {
        IHardDiskItem item;
        const auto& audio = Globals().gPlayoutSystemAudio;
        if (item.ReadFromFile(FileName) && audio) {
            // Starts at 0, so a content type that yields no number counts as 3 and not as a song.
            qint32 code = 0;
            audio->AudiowallSettings().ContentTypeNumber(item.ContentTypeText(), true, code);
            if (code == 1) {
                result = 7;
                Category = item.Category();
            } else {
                result = 3;
            }
        }
        DebugTrace("Finish AudioManipulation_FN:GetItemTypeFromAudioFile", dbmMax, vmOutdent);
        return result;
    }
    if (ext != "ZIP") {
        DebugTrace("Finish AudioManipulation_FN:GetItemTypeFromAudioFile", dbmMax, vmOutdent);
        return 0;
    }
    const QString folder = modFiles::GetTempFolderName(QString());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        ReportError("creating a temporary folder to examine the Transport File in", 0, Silent);
        DebugTrace("Exit AudioManipulation_FN:GetItemTypeFromAudioFile - Couldn't create temp folder", dbmMax, vmOutdent);
        return 0;
    }
    cUnzip unzip;
    // Only plain names land in the folder, whatever folders the archive names.
    unzip.SetNoDirectoryNames(true);
    unzip.SetOverwrite(true);
    // Only the XML files are unpacked, which is enough to classify the archive without extracting
    // its audio.
    if (ZIPFunctions::InitialiseZipComponent(FileName, folder, "*.XML", unzip) != 0) {
        DebugTrace("Failed to extract any XML files from the ZIP", dbmMax);
    } else {
        // Sorted by name so the outcome does not depend on the order of the file system: the first
        // document that names a kind decides.
        QStringList files = QDir(folder).entryList({"*.xml", "*.XML", "*.Xml"}, QDir::Files, QDir::Name);
        files.removeDuplicates();
        for (const QString& name : files) {
            DebugTrace("Found File " + name, dbmMax);
            QFile f(folder + "/" + name);
            QDomDocument doc;
            // A file that cannot be opened or parsed is passed over, and the next one is tried.
            if (!f.open(QIODevice::ReadOnly) || !doc.setContent(&f) || !doc.hasChildNodes())
                continue;
            const QDomElement root = doc.documentElement();
            if (root.tagName() != "corvane")
                continue;
            // Song is looked for first, so a document holding both elements counts as a song.
            for (const char* kind : {"song", "link"}) {
                const QDomElement e = root.firstChildElement(kind);
                if (e.isNull())
                    continue;
                FromTransportFile = true;
                // A category no 32-bit number holds ("1e10") names none.
                Category = cGeneralFunctions::WholeNumberOf<qint32>(cGeneralFunctions::Val(e.firstChildElement("category").text()))
                               .value_or(0);
                result = QString(kind) == "song" ? 7 : 3;
                break;
            }
            if (result)
                break;
        }
    }
    // Reached whether or not the extraction worked, so the temporary folder does not stay behind.
    // The fallback below reads the archive itself and does not need it.
    QDir(folder).removeRecursively();
    // This program's own archives describe their cart in a record of their own.
    if (result == 0 && (result = platform::CartTransportArchive::ItemType(FileName, Category)) != 0)
        FromTransportFile = true;
    DebugTrace("Finish AudioManipulation_FN:GetItemTypeFromAudioFile", dbmMax, vmOutdent);
    return result;
}

} // namespace AudioManipulation_FN
