/*
 * Appends time-stamped lines to a daily log file when their level lies within the debug level.
 * Start-up code sets that level and can install the hook that feeds other trace lines into the
 * same writer. For a line that passes, the folder is chosen and created first, then the line is
 * built and appended. The nesting depth and the two once-only flags live in one State, shared by
 * all threads behind its mutex.
 */
#include "services/modDebug.h"

#include "services/Globals.h"
#include "services/modCommandLine.h"
#include "platform/base/Clock.h"
#include "platform/base/TraceHook.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cRegistryFunctions.h"
#include "platform/vmfunctions/cSystemFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>

namespace modDebug {

namespace {

const char* const VelmoraKey = "SOFTWARE\\Velmora";

struct State {
    // Recursive, so that a trace line raised on the same thread while the lock is held, say
    // through the hook, does not block itself.
    QRecursiveMutex mutex;
    qint32 nestingLevel = 0;
    bool debugPathRead = false;
    bool folderWarned = false;
};

State& state()
{
    static State s;
    return s;
}

QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith('/') && !folder.endsWith('\\'))
        folder += '/';
    return folder;
}

// The folder by the three rules: the helper's path, the registry's (looked up once per
// run), else "DebugFiles" on the system drive.
QString chooseFolder()
{
    cGeneralFunctions general;
    QString folder = general.DebugPath();
    if (!folder.isEmpty())
        return folder;
    State& s = state();
    if (!s.debugPathRead) {
        // Set before the look-up and left set when the value is missing, so the registry is not
        // asked again for every line. A path that is found goes to the helper, which the first
        // rule asks.
        s.debugPathRead = true;
        QString fromRegistry =
            cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, VelmoraKey, "DebugPath", QString());
        if (!fromRegistry.isEmpty()) {
            fromRegistry = withSlash(fromRegistry);
            general.SetDebugPath(fromRegistry);
            return fromRegistry;
        }
    }
    // The drive of the Windows folder: here the data root.
    return withSlash(cFileFunctions::GetSystemDrive()) + "DebugFiles/";
}

QString fileIn(const QString& folder)
{
    QString exe = cGeneralFunctions::AppEXEName();
    if (folder.isEmpty() || exe.isEmpty())
        return {};
    // The date is read anew for each line, so a run that passes midnight goes on in a new file.
    return withSlash(folder) + exe + "." + platform::Clock::Now().toString("yyyyMMdd") + ".log";
}

QString fallbackFolder()
{
    QString temp = cFileFunctions::GetTempFolder();
    if (temp.isEmpty())
        temp = QDir::tempPath();
    return withSlash(temp);
}

bool createFolder(const QString& folder)
{
    return cFileFunctions::CreateFolder(folder, false);
}

QString buildLine(const QString& text, qint32 debugLevel)
{
    const QDateTime now = platform::Clock::Now();
    QString line = now.toString("hh:mm:ss") + "." +
                   QString::number(now.time().msec() / 10).rightJustified(2, '0');
    if (debugLevel >= 10 && cSystemFunctions::GetWindowsVersion().PlatformId == 2) {
        qint64 workingSet = 0, pagefile = 0;
        GetProcessMemoryFigures(workingSet, pagefile);
        cGeneralFunctions general;
        line += " " + general.PadLeft(QString::number(workingSet), 10, " ");
        line += " " + general.PadLeft(QString::number(pagefile), 10, " ");
    }
    line += QString(4 * state().nestingLevel, ' ');
    line += ' ';
    line += text;
    line += "\r\n";
    return line;
}

void append(const QString& fileName, const QString& line)
{
    // Opened and closed for each line, so no handle is held between lines. If the file cannot be
    // opened, the line is dropped silently.
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line.toUtf8());
}

} // namespace

void DebugTrace(const QString& Text, qint32 Level, qint32 Indent)
{
    const qint32 debugLevel = cGeneralFunctions::DebugMode();
    if (debugLevel == 0)
        return;
    // -1 skips the level test and lets every line through; other negative levels write nothing.
    if (debugLevel != -1) {
        if (debugLevel < 0)
            return;
        if (Level == -1)
            Level = 5;
        // A line dropped here leaves the nesting depth alone too, so an indent and its outdent
        // need the same Level: at debug level 5, an indent at 10 is ignored while an outdent at 5
        // still steps back.
        if (Level > debugLevel)
            return;
    }

    State& s = state();
    QString folder;
    bool warn = false;
    {
        QMutexLocker lock(&s.mutex);
        if (Indent == vmOutdent && s.nestingLevel > 0)
            --s.nestingLevel;
        else if (Indent == vmResetIndent)
            s.nestingLevel = 0;
        folder = chooseFolder();
        if (!createFolder(folder)) {
            // A folder we cannot make is said once (never in a silent run); lines then go
            // to the temporary folder rather than being lost or asking on every line.
            warn = !s.folderWarned && !Globals().gSilentMode;
            s.folderWarned = true;
            if (!warn)
                folder = fallbackFolder();
        }
    }
    // The lock is released before the message box, which waits for the user and would otherwise
    // hold up every other thread that traces. folderWarned is already set, so lines written
    // meanwhile go to the temporary folder.
    if (warn) {
        platform::Ui().MsgBox("The Debug Files folder could not be created in '" + folder + "'!",
                              platform::vbExclamation | platform::vbOKOnly, cGeneralFunctions::AppTitle());
        folder = fallbackFolder();
    }

    QMutexLocker lock(&s.mutex);
    QString fileName = fileIn(folder);
    if (!fileName.isEmpty())
        append(fileName, buildLine(Text, debugLevel));
    // Raised only after the line is built, so the line that opens a block stands at the outer
    // depth, level with the one that closes it.
    if (Indent == vmIndent)
        ++s.nestingLevel;
}

void InitialiseDebugMode()
{
    cGeneralFunctions general;
    // A program that named itself keeps its title: message boxes are captioned with it.
    if (cGeneralFunctions::AppEXEName().isEmpty())
        general.SetApp(QCoreApplication::instance());
    if (general.DebugMode() != 0)
        return;
    const QString commandLine = cGeneralFunctions::CommandLine();
    // The switch decides alone and the registry is not read, even when the value turns tracing
    // off. A bare "/DEBUG", or a value not named below, gives 10.
    if (commandLine.contains("/DEBUG", Qt::CaseInsensitive)) {
        QString value =
            GetCommandLineParameter(commandLine.toUpper().trimmed(), "/DEBUG", "=", false, " ").toUpper();
        qint32 level = 10;
        if (value == "NORMAL" || value == "MEDIUM")
            level = 5;
        else if (value == "NONE" || value == "OFF")
            level = 0;
        general.SetDebugMode(level);
        return;
    }
    general.SetDebugMode(
        cRegistryFunctions::GetRegistryDWORD(HKEY_LOCAL_MACHINE, VelmoraKey, "DebugMode", 0));
}

void GetProcessMemoryFigures(qint64& WorkingSet, qint64& PagefileUsage)
{
    WorkingSet = 0;
    PagefileUsage = 0;
    cSystemFunctions::GetProcessMemory(WorkingSet, PagefileUsage);
}

void InstallTraceHook()
{
    platform::TraceHook::Install([](const QString& text, int level) { DebugTrace(text, level, vmNone); });
}

// Creates the folder as a side effect and falls back as DebugTrace does, but shows no message and
// leaves folderWarned alone.
QString TraceFolder()
{
    QMutexLocker lock(&state().mutex);
    QString folder = chooseFolder();
    if (!createFolder(folder))
        folder = fallbackFolder();
    return withSlash(folder);
}

QString TraceFileName()
{
    return fileIn(TraceFolder());
}

qint32 NestingLevel()
{
    QMutexLocker lock(&state().mutex);
    return state().nestingLevel;
}

void ResetTraceState()
{
    // Only this State is cleared; a path already handed to the helper stays there.
    QMutexLocker lock(&state().mutex);
    state().nestingLevel = 0;
    state().debugPathRead = false;
    state().folderWarned = false;
}

} // namespace modDebug
