/*
 * Brings the shared services up in a fixed order and takes them down again. InitialiseTool checks
 * the machine, settles the profile, makes its folders and then opens the directory, the audio
 * settings and the playout system, placing each in Globals(). The profile name has to be settled
 * first, because the folders and all three services are given it. Where a step ends the start-up,
 * its reason is kept for InitialiseToolFailure, and what was created by then stays in Globals()
 * until TerminateTool releases it. The splash and the profile library factory sit in static slots,
 * so they have to be installed before the start-up.
 */
#include "services/Tools4_Startup.h"

#include "services/Globals.h"
#include "services/LocalisationFN.h"
#include "services/modCommandLine.h"
#include "services/modDebug.h"
#include "platform/base/DataRoot.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/registry/SettingsStore.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cSystemFunctions.h"
#include "platform/vmfunctions/InstanceLock.h"

#include <QCoreApplication>
#include <cmath>

namespace Tools4_Common {

namespace {

// The function-local static is built on first use, so an install call works whatever the order of
// static initialisation. The slot shares ownership of the splash with the program that installed
// it.
std::shared_ptr<ToolSplash>& splashSlot()
{
    static std::shared_ptr<ToolSplash> s;
    return s;
}

QString& failureText()
{
    static QString s;
    return s;
}

// Empty until a factory is installed. InitialiseTool tests it before the call, since calling an
// empty std::function throws.
ToolProfileLibraryFactory& profileFactory()
{
    static ToolProfileLibraryFactory f;
    return f;
}

// Stands in for the profile library when none is installed: the suggestion is the choice.
class SuggestionOnly : public ToolProfileLibrary {
public:
    void SetProfileName(const QString& name) override { mName = name; }
    QString GetProfileName(const QString&) override { return mName.isEmpty() ? DefaultProfileName : mName; }
    QString GetProfileDescription(const QString& name) const override { return name; }

private:
    QString mName;
};

// The application object as a plain QObject for the event log and the playout system; null before
// a QCoreApplication exists.
QObject* application()
{
    return QCoreApplication::instance();
}

// The match is case-sensitive, so sw must be in capitals: the callers pass the upper-cased command
// line.
bool has(const QString& commandLine, const char* sw)
{
    return commandLine.contains(QLatin1String(sw));
}

// The numeric value of a text's leading digits, rounded; empty or no number gives 0.
qint32 wholeNumber(const QString& text)
{
    const double v = std::round(cGeneralFunctions::Val(text));
    // Written as a negated range test so that NaN is refused too. Converting a double outside the
    // range to qint32 is undefined, so 3000000000 gives 0 instead.
    if (!(v >= -2147483648.0 && v <= 2147483647.0))
        return 0;
    return static_cast<qint32>(v);
}


} // namespace

// Replaces an earlier splash, and a null pointer removes it. A raw pointer fetched from
// CurrentToolSplash before this call may then point to a destroyed object.
void InstallToolSplash(std::shared_ptr<ToolSplash> splash)
{
    splashSlot() = std::move(splash);
}

// Ownership stays with the slot; the caller must not delete the result.
ToolSplash* CurrentToolSplash()
{
    return splashSlot().get();
}

void InstallToolProfileLibrary(ToolProfileLibraryFactory factory)
{
    profileFactory() = std::move(factory);
}

// Ends without a slash, so the callers add one before each subfolder.
QString CommonDataFolder()
{
    return cFileFunctions::GetSpecialFolder(35) + "/Velmora/Corvane v3";
}

// ProfileName is only read here, although it is passed by reference; the settled name is found in
// Globals().gProfileName.
bool InitialiseTool(const QString& ToolName, quint8 InitFlags, bool ShowSplash, QString& ProfileName,
                    qint32& PlayoutOpenFlags)
{
    ProgramGlobals& g = Globals();
    // A host that named itself already keeps its name.
    if (cGeneralFunctions::AppEXEName().isEmpty())
        cGeneralFunctions::SetApp(QCoreApplication::instance());
    InitialiseDebugMode();
    // Indents the trace. Each return below goes through fail or through the last trace line, and
    // both outdent again; a plain "return false" would leave the trace indented.
    DebugTrace("Started InitialiseTool", dbmNormal, vmIndent);
    // Cleared at the start, so that the text of an earlier failure does not outlive a later
    // success.
    failureText().clear();
    // Stores the reason, traces it with the outdent and answers false, so that a caller can write
    // "return fail(...)".
    auto fail = [](const QString& line, qint32 level) {
        failureText() = line;
        DebugTrace(line, level, vmOutdent);
        return false;
    };

    // Every switch test below is on this text, so switches match in any case.
    const QString original = cGeneralFunctions::CommandLine();
    // The added blank makes a switch at the very end of the line look like the others, with a
    // blank after it.
    const QString commandLine = original.toUpper() + " ";

    if (!has(commandLine, "/NOPREVCHECK")) {
        DebugTrace("Check if already running", -1, vmNone);
        if (cGeneralFunctions::IsPreviousInstance())
            return fail("Exit as App already running", dbmNormal);
    }
    if (!cSystemFunctions::IsMDACInstalled())
        return fail("Exit as No MDAC Installed", dbmNormal);
    if (!cSystemFunctions::IsIE4Installed())
        return fail("Exit as IE4+ not Installed", dbmNormal);

    g.gSilentMode = has(commandLine, "/SILENT");
    // An import run counts as a scheduled one.
    g.gScheduleMode = has(commandLine, "/SCHEDULE") || has(commandLine, "/IMPORT");

    // Null in silent mode, when the caller wants no splash or when none is installed. gSilentMode
    // must be set before this line, and each use of the splash below tests the pointer.
    ToolSplash* splash = (ShowSplash && !g.gSilentMode) ? CurrentToolSplash() : nullptr;
    auto action = [splash](const QString& text) {
        if (splash)
            splash->SetCurrentAction(text);
    };

    DebugTrace("Read StartupOptions " + commandLine, dbmNormal);
    DebugTrace("Checking/Creating All Users\\App Data\\Corvane v3 folder", dbmNormal);
    cFileFunctions::CreateFolder(CommonDataFolder());
    // Settings, logs and the station's databases all live under the data root: a root that
    // cannot be written would let the run go on only to fail later for another reason.
    if (QString why; !platform::DataRoot::CanWrite(&why))
        return fail("The data root cannot be written to (" + why + ")", dbmNormal);

    DebugTrace("Initalising Localisation", dbmNormal);
    InitLocalisation(true);

    if (splash) {
        splash->Load();
        // The flags are bits: InitFlags 5 has itfDirectory and itfProfiles set and gives three
        // icons, 4 has only itfProfiles and gives two.
        const bool security = InitFlags & itfDirectory;
        splash->SetNumberIcons(security ? 3 : 2);
        splash->SetIconInfo(1, "local", "Local Settings");
        splash->SetIconInfo(2, "playout", "Audio Systems");
        if (security)
            splash->SetIconInfo(3, "security", "User Security");
        action("Initialising Tool");
        splash->Show();
        // Lets the splash paint now, as the steps below run on this thread without returning to
        // the event loop.
        QCoreApplication::processEvents();
    }

    // The configuration profile.
    if (!(InitFlags & itfProfiles)) {
        // Without itfProfiles both the caller's ProfileName and a /Profile switch are passed over.
        g.gProfileName = DefaultProfileName;
    } else {
        // A missing factory, or one that returns null, falls back to SuggestionOnly, so library is
        // not null from here on.
        std::unique_ptr<ToolProfileLibrary> library =
            profileFactory() ? profileFactory()() : std::make_unique<SuggestionOnly>();
        if (!library)
            library = std::make_unique<SuggestionOnly>();
        // The value keeps its letter case, so it is read from the line as given.
        const QString forced = GetCommandLineParameter(original, "/Profile", "=", false, " ");
        // The order of precedence is the command line, then the caller's ProfileName, then the
        // library's choice. Only the library's choice is stored as the last profile, so a forced
        // run does not change the next suggestion.
        if (!forced.isEmpty()) {
            g.gProfileName = forced;
            DebugTrace("Command line forcing Profile '" + forced + "'", -1, vmNone);
        } else if (!ProfileName.isEmpty()) {
            g.gProfileName = ProfileName;
            DebugTrace("Forcing Profile (not via Command Line) '" + ProfileName + "'", -1, vmNone);
        } else {
            action("Creating Profile Library");
            DebugTrace("Creating Profile Library", dbmNormal);
            auto& store = platform::SettingsStore::Instance();
            const QString suggestion =
                store.GetString(platform::Hive::CurrentUser, ToolsKey, LastProfileValue, DefaultProfileName);
            // Must come before GetProfileName: SuggestionOnly returns this very name as the
            // choice.
            library->SetProfileName(suggestion);
            DebugTrace("Getting Profile Name" + (suggestion.isEmpty() ? QString() : " (Suggesting '" + suggestion + "')"),
                       dbmNormal);
            g.gProfileName = library->GetProfileName(ProfilesDataLocation);
            if (g.gProfileName.isEmpty())
                return fail("No Profile chosen so finished", -1);
            store.SetString(platform::Hive::CurrentUser, ToolsKey, LastProfileValue, g.gProfileName);
            DebugTrace("Profile Chosen: '" + g.gProfileName + "'", dbmNormal);
        }
        // Asked for forced names as well, which is why the library is created before the three
        // cases are told apart.
        g.gProfileDescription = library->GetProfileDescription(g.gProfileName);
    }

    // A profile name becomes a key and a folder: a path may not.
    if (!platform::ProfileUse::IsProfileName(g.gProfileName))
        return fail("Exit as the profile name '" + g.gProfileName + "' cannot name a folder", dbmNormal);
    // So the profile tools do not delete the profile from under the running program.
    if (!platform::ProfileUse::Hold(g.gProfileName))
        DebugTrace("The profile '" + g.gProfileName + "' could not be marked in use", dbmNormal);

    // Any profile name has a folder of its own ("Prod-1", "My Studio", "Café" as they are).
    const QString folder = platform::ProfileUse::FolderName(g.gProfileName);
    // There are two folders per profile, one common to the family and one for this tool. For
    // folder "Prod-1" they are "Profiles/Prod-1" and "Tools/<ToolName>/Profiles/Prod-1" under the
    // common data folder.
    g.gPlayoutProfileFolder = CommonDataFolder() + "/Profiles/" + folder;
    cFileFunctions::CreateFolder(g.gPlayoutProfileFolder);
    g.gToolProfileFolder = CommonDataFolder() + "/Tools/" + ToolName + "/Profiles/" + folder;
    cFileFunctions::CreateFolder(g.gToolProfileFolder);

    if (splash)
        splash->SetIconInfo(1, "localon", "Local Settings");

    // Read once, so that the directory, the audio settings and the playout system get the same
    // debug level.
    const qint32 level = cGeneralFunctions::DebugMode();
    const QString title = cGeneralFunctions::AppTitle();

    if (InitFlags & itfDirectory) {
        action("Creating Directory Interface");
        DebugTrace("Creating Velmora Directory Interface", dbmNormal);
        auto directory = std::make_shared<platform::SqliteDirectory>(platform::SqliteDirectory::DefaultFolder());
        // Placed in the globals before it is opened, so that TerminateTool releases it after a
        // failed Open too; its IsOpen test then skips the logging out and closing.
        g.gDirectory = directory;
        DebugTrace("Setting VMDirectory DebugMode=" + QString::number(level), dbmNormal);
        directory->SetDebugMode(level);
        directory->SetProfileName(g.gProfileName);
        directory->SetProductTitle(title);
        action("Opening Velmora Directory");
        DebugTrace("Opening Default Directory", dbmNormal);
        // Open answers 0 for success, the opposite of OpenSystem below, where 0 is the failure.
        if (directory->Open(true) != 0) {
            const QString error = "Directory: " + directory->LastError();
            DebugTrace(error, dbmNormal);
            // Traces a general line and closes the indent. That also overwrites the failure text,
            // so the directory's own error is put back after it.
            fail("Failed so finished", dbmNormal);
            failureText() = error;
            return false;
        }
        // The same value as dacPlayoutSystem. TerminateTool closes the log with the same code and
        // application object.
        directory->EventLog().OpenLog(4, application());
    }

    action("Creating Audio Settings Interface");
    DebugTrace("Creating Audio Settings Interface", dbmNormal);
    g.gAudioSettings = std::make_shared<IAudioSettings>();
    DebugTrace("Setting AudioSettings DebugMode=" + QString::number(level), dbmNormal);
    g.gAudioSettings->SetDebugMode(level);
    action("Loading Audio Settings Profile");
    DebugTrace("Loading Profile '" + g.gProfileName + "' into Audio Settings Interface", dbmNormal);
    g.gAudioSettings->LoadProfile(g.gProfileName, 0, 12);
    // Read after LoadProfile, so that the switch wins over the profile's number. "/PLAYERS=4" sets
    // 4 players; a missing switch, a text without a number, 0 or a negative value keeps the
    // profile's.
    const qint32 players = wholeNumber(GetCommandLineParameter(commandLine, "/PLAYERS", "=", false, " "));
    if (players >= 1 && players != g.gAudioSettings->NumberPlayers()) {
        DebugTrace("Overriding NumberPlayers to " + QString::number(players), dbmNormal);
        g.gAudioSettings->SetNumberPlayers(players);
    }

    if (PlayoutOpenFlags != 0) {
        action("Creating Playout Interface (General)");
        DebugTrace("Creating Playout Interface (General)", dbmNormal);
        auto playout = std::make_shared<platform::LocalPlayoutSystem>();
        g.gPlayoutSystem = playout;
        DebugTrace("Setting PlaySysGeneral DebugMode=" + QString::number(level), dbmNormal);
        playout->SetDebugMode(level);
        // Here 0 means failure. The playout system is already in the globals, so TerminateTool
        // releases it.
        if (playout->OpenSystem(g.gProfileName, PlayoutOpenFlags, true, true) == 0)
            return fail("Playout system: " + playout->LastError(), dbmNormal);
        // The loaded audio settings are handed over before StartSystem, so that they are in place
        // when the system starts.
        if (auto audio = playout->PlayoutSystemAudio())
            audio->SetAudioSettings(g.gAudioSettings);
        if (!playout->StartSystem(application(), PlayoutOpenFlags))
            return fail("Playout system: " + playout->LastError(), dbmNormal);
        action("Creating Playout Interface (Audio)");
        DebugTrace("Creating Playout Interface (Audio)", dbmNormal);
        // Published only once the system has started; it may be null when the system has no audio
        // object.
        g.gPlayoutSystemAudio = playout->PlayoutSystemAudio();
        if (g.gPlayoutSystemAudio) {
            // When the settings ask for the audiowall's format, the first audiowall format is
            // copied as text over the default audio format.
            auto settings = g.gPlayoutSystemAudio->AudioSettings();
            if (settings && settings->MatchAudiowallFormat())
                settings->DefaultAudioFormat().SetFormatText(
                    g.gPlayoutSystemAudio->AudiowallSettings().AudioFormat(0).FormatText());
        }
    }

    if (splash) {
        splash->SetIconInfo(3, "securityon", "User Security");
        action("Finished Initialising Tool");
        // Repainted at once; the caller's start-up goes on with the splash in view.
        QCoreApplication::processEvents();
    }
    DebugTrace("Finished OK", dbmNormal, vmOutdent);
    return true;
}

// Maps the main window's form onto the one above. The cast keeps the low eight bits of ToolNumber,
// so 261 would act as 5. CreatePlayout becomes 65535 (the low sixteen bits set) or 0, and the
// splash is always asked for, though silent mode still hides it.
bool InitialiseTool(const QString& ToolName, qint32 ToolNumber, bool, bool, qint32, QString& ProfileName,
                    bool& CreatePlayout, const std::shared_ptr<cGraphicsRenderer>&)
{
    qint32 flags = CreatePlayout ? 65535 : 0;
    return InitialiseTool(ToolName, static_cast<quint8>(ToolNumber), true, ProfileName, flags);
}

QString InitialiseToolFailure()
{
    return failureText();
}

void TerminateTool()
{
    ProgramGlobals& g = Globals();
    DebugTrace("Start TerminateTool ", dbmNormal, vmIndent);
    // Released in the reverse order of creation: the audio object came from the playout system,
    // which was given the audio settings.
    g.gPlayoutSystemAudio.reset();
    g.gPlayoutSystem.reset();
    g.gAudioSettings.reset();
    // The local copy keeps the directory alive to the end of this block, past the reset of the
    // global.
    if (auto directory = g.gDirectory) {
        // The main window's shut-down may have closed it already: close only once.
        if (directory->IsOpen()) {
            // The user is logged out while the event log is still open, and the directory is
            // closed last because the log belongs to it.
            directory->LogOut();
            directory->EventLog().CloseLog(4, application());
            directory->Close(0);
        }
        g.gDirectory.reset();
    }
    // The splash is unloaded but stays installed, so a later InitialiseTool can load it again.
    if (ToolSplash* splash = CurrentToolSplash(); splash && splash->IsLoaded())
        splash->Unload();
    DebugTrace("Finished OK", dbmNormal, vmOutdent);
}

} // namespace Tools4_Common
