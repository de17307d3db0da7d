#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class cGraphicsRenderer;

// The common tool module's start-up and shut-down: switches, folders, localisation, the
// configuration profile and the program-wide outside objects (directory, audio settings,
// playout system and its audio object) in Globals().
namespace Tools4_Common {

// InitFlags of InitialiseTool.
constexpr quint8 itfDirectory = 1; // create and open the directory, show the user-security icon
constexpr quint8 itfProfiles = 4;  // let the profile library settle the profile

// The start-up splash as tool start-up drives it. The program installs its splash window;
// without one nothing is shown.
class ToolSplash {
public:
    virtual ~ToolSplash() = default;
    virtual void Load() = 0;
    virtual void Unload() = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void SetNumberIcons(qint16 count) = 0;
    virtual void SetIconInfo(qint16 index, const QString& imageKey, const QString& description) = 0;
    virtual void SetCurrentAction(const QString& text) = 0;
};
void InstallToolSplash(std::shared_ptr<ToolSplash> splash);
ToolSplash* CurrentToolSplash();

// The profile library as tool start-up uses it (the controls library's cProfiles).
class ToolProfileLibrary {
public:
    virtual ~ToolProfileLibrary() = default;
    virtual void SetProfileName(const QString& name) = 0;
    // The chosen profile; empty when nothing was chosen.
    virtual QString GetProfileName(const QString& dataLocationKey) = 0;
    virtual QString GetProfileDescription(const QString& name) const = 0;
};
using ToolProfileLibraryFactory = std::function<std::unique_ptr<ToolProfileLibrary>()>;
// Without a factory the last profile (or "Profile1") is taken as chosen.
void InstallToolProfileLibrary(ToolProfileLibraryFactory factory);

// Registry key and value of the last profile chosen, and the profiles' data location.
constexpr const char* ToolsKey = "Software\\Velmora\\Corvane v3\\Tools";
constexpr const char* LastProfileValue = "LastProfile";
constexpr const char* DefaultProfileName = "Profile1";
constexpr const char* ProfilesDataLocation = "Software\\Velmora\\Corvane v3\\Profiles";

// The family's common application-data folder ("<common app data>/Velmora/Corvane v3").
QString CommonDataFolder();

// Prepares the general services; false when the tool cannot run (each case traced).
// PlayoutOpenFlags 0 creates no playout objects.
bool InitialiseTool(const QString& ToolName, quint8 InitFlags, bool ShowSplash, QString& ProfileName,
                    qint32& PlayoutOpenFlags);
// The main window's form: tool number (the InitFlags), two flags and a number kept for
// the callers' sake, the forced profile, whether to create the playout objects, and the
// renderer (not used here).
bool InitialiseTool(const QString& ToolName, qint32 ToolNumber, bool Flag1, bool Flag2, qint32 Reserved,
                    QString& ProfileName, bool& CreatePlayout, const std::shared_ptr<cGraphicsRenderer>& Renderer);

// Why the last InitialiseTool returned false (its trace line); empty after a success.
QString InitialiseToolFailure();

// Releases the playout objects, the audio settings and the directory (logging the user out
// and closing the directory first). Safe after a partial start-up and when called again.
void TerminateTool();

} // namespace Tools4_Common

using Tools4_Common::InitialiseTool;
using Tools4_Common::TerminateTool;
