/*
 * Writes the application log, choosing file names from the date, the computer name and a counter
 * as the mode flags ask. StartApplicationLog stores folder, mode and date in Globals() and has
 * NewApplicationLogFile pick the name; WriteApplicationLog picks a new one when the day changes in
 * daily mode. Lines written before a start go to a dated file in the temporary folder.
 */
#include "services/Tools4_Common.h"

#include "platform/registry/SettingsStore.h"

#include "services/Globals.h"
#include "services/modDebug.h"
#include "platform/base/Clock.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cSystemFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QDir>
#include <QFile>

namespace Tools4_Common {

namespace {

// Whether the missing log was already met; shared by WriteApplicationLog and
// ResetApplicationLogWarning.
bool& warned()
{
    static bool w = false;
    return w;
}

qint32 today()
{
    return cTimeFunctions::DayFromDate(platform::Clock::Today());
}

QString dayText(qint32 day)
{
    return cTimeFunctions::DateFromDay(day).toString("yyyy-MM-dd");
}

} // namespace

bool StartApplicationLog(const QString& Folder, qint32 Mode)
{
    if (Folder.isEmpty())
        return false;
    ProgramGlobals& g = Globals();
    g.gApplicationLogFolder = Folder;
    cFileFunctions::CreateFolder(Folder, false);
    g.gApplicationLogMode = Mode;
    g.gApplicationLogDate = today();
    // The file name has to be set before the notes are written, or they would go to the fallback
    // file.
    NewApplicationLogFile();
    // Settings files found unreadable before the log was open.
    for (const QString& note : platform::SettingsStore::TakeSetAsideNotes())
        WriteApplicationLog("Settings", note);
    return true;
}

void NewApplicationLogFile()
{
    ProgramGlobals& g = Globals();
    // Without alDaily the date of the start stays in the name, however long the program runs; a
    // date of 0 means none was set yet.
    if ((g.gApplicationLogMode & alDaily) || g.gApplicationLogDate == 0) {
        const qint32 now = today();
        if (now != g.gApplicationLogDate) {
            g.gApplicationLogCounter = 0;
            g.gApplicationLogDate = now;
        }
    }
    QString folder = g.gApplicationLogFolder;
    if (!folder.endsWith('/'))
        folder += '/';
    QString computer;
    if (g.gApplicationLogMode & alComputerName)
        computer = "-" + cSystemFunctions::GetComputerName();
    // With alNumbered the counter rises until a name is unused: if "-001.log" exists, "-002.log"
    // is tried. Without it the first name is taken even if the file exists.
    while (true) {
        // The counter is 16-bit: at its end the last name is used again rather than wrapping.
        if (g.gApplicationLogCounter < 32767)
            ++g.gApplicationLogCounter;
        QString name = folder + dayText(g.gApplicationLogDate) + computer;
        if (g.gApplicationLogMode & alNumbered)
            name += "-" + QString::number(g.gApplicationLogCounter).rightJustified(3, '0');
        name += ".log";
        g.gApplicationLogFile = name;
        if (!(g.gApplicationLogMode & alNumbered) || !QFile::exists(name) || g.gApplicationLogCounter >= 32767)
            break;
    }
}

QString FallbackApplicationLogFile()
{
    QString folder = cFileFunctions::GetTempFolder();
    if (folder.isEmpty())
        folder = QDir::tempPath();
    if (!folder.endsWith('/'))
        folder += '/';
    return folder + platform::Clock::Today().toString("yyyy-MM-dd") + ".log";
}

void WriteApplicationLog(const QString& Category, const QString& Text)
{
    ProgramGlobals& g = Globals();
    const QString line = Category.isEmpty() ? Text : Category + ":" + Text;
    if (g.gApplicationLogFile.isEmpty()) {
        // Said once (never in a silent run); the lines go to the temporary folder
        // instead of being lost behind a box on every line.
        if (!warned() && !g.gSilentMode)
            platform::Ui().MsgBox("Internal problem writing to Application Log File, please contact Velmora",
                                  platform::vbExclamation | platform::vbOKOnly, cGeneralFunctions::AppTitle());
        // Set in a silent run too, so no box appears later if silent mode is switched off.
        warned() = true;
        DebugTrace("AppLog: " + line, 5, vmNone);
        cGeneralFunctions::WriteTextToFile(FallbackApplicationLogFile(), true, line);
        return;
    }
    // Checked before each line, so the first line after midnight already goes to the new day's
    // file.
    if ((g.gApplicationLogMode & alDaily) && today() != g.gApplicationLogDate)
        NewApplicationLogFile();
    DebugTrace("AppLog: " + line, 5, vmNone);
    cGeneralFunctions::WriteTextToFile(g.gApplicationLogFile, true, line);
}

void ResetApplicationLogWarning()
{
    warned() = false;
}

} // namespace Tools4_Common
