#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

class IDirectory;
class IDirectoryEntry;

// The parts of the main window's start-up that do no screen work.
namespace StartupFN {

// Fixed texts of the program.
constexpr const char* ProgramTitle = "Velmora Corvane Breakfill v4.0";
constexpr const char* MainWindowCaption = "Velmora Corvane Breakfill v4";
constexpr const char* ProductName = "Corvane Breakfill";
constexpr const char* HelpFileName = "CorvaneBreakfill4.chm";
constexpr const char* ToolName = "Breakfill";
constexpr const char* ScreenMessage = "Corvane Breakfill will only run in 1024x768 screen resolution or higher.";
constexpr const char* ScheduleRightMessage = "You do not have the correct Access Rights to Schedule";
constexpr const char* AlreadyRunningMessage = "Corvane Breakfill is already running.";
constexpr const char* UpdateInformationKey = "Software\\Velmora\\Corvane v4\\Tools\\Breakfill v4";

// Exit statuses of the program.
enum ExitStatus : int {
    esOk = 0,
    esStopped = 8,           // SIGTERM or SIGINT (ScheduleRun's status for a run they stop)
    esScreen = 10,           // the screen is narrower than 1000 pixels
    esAlreadyRunning = 11,   // another instance runs
    esToolStart = 12,        // tool start-up failed (profile, directory, playout system)
    esAudio = 13,            // the audio engine did not start
    esNoLogIn = 14,          // nobody logged in (or the log-in was refused)
    esNoDatabase = 15,       // unattended, and no station database could be opened
    esNoScheduleRight = 16,  // "/SCHEDULE" for a user without the right to schedule
};

// The switches the program reads; every other argument is named in the trace and on
// standard error, then ignored.
QStringList UnknownSwitches(const QString& commandLine);

// The screen test (skipped when unattended: such a run shows nothing, so it needs no
// screen) and the previous-instance test (unless "/NOPREVCHECK"), with their traces and
// messages. esOk, or the status start-up ends with; Why is then the trace line.
int ScreenAndInstanceTest(const QString& commandLine, bool unattended, int screenWidthPixels, QString& why);

// Why a run ended unsuccessfully, kept for its last line: the first reason noted is what
// stopped it; the newest messages shown (traced, not shown, in unattended runs) are its detail.
void NoteStopReason(const QString& reason);
void NoteMessage(const QString& text);
// A stop signal that cut the run short is its reason, in place of what was noted as it ended.
void NoteStopSignal(const QString& reason);
// "CorvaneBreakfill4 stopped (exit status 15): <reason>: <message>; <message>"
QString StopLine(int status);

// True when the screen is at least 1000 pixels wide (the test is made in twips, in single
// precision, as the program always has).
bool ScreenIsWideEnough(double screenWidthTwips, double twipsPerPixelX);

// Nothing may be shown or waited for: "/SILENT" in any case, or "/QUIT" in upper case.
bool IsUnattended(const QString& commandLine);
// "/QUIT" counts only in upper case.
bool QuitRequested(const QString& commandLine);

// The program runs on a virtual screen that nobody sees (run.sh's BREAKFILL_VIRTUAL_SCREEN):
// nobody can answer a question there.
bool OnVirtualScreen();
// A line for whoever started the run, on standard output.
void SayOnStandardOutput(const QString& line);
// A line for whoever started the run, on standard error (where its stop line goes too).
void SayOnStandardError(const QString& line);

// "Settings.ini" of the tool's profile folder.
QString SettingsFile();
// The private-profile integer reader: the key's leading whole number, Default when the
// key is missing, 0 when its text is no number.
qint32 ReadIniInteger(const QString& file, const QString& section, const QString& key, qint32 defaultValue);
QString ReadIniString(const QString& file, const QString& section, const QString& key, const QString& defaultValue);
// An on/off key: "True"/"False" as well as numbers (any non-zero number is on), Default
// when the key is missing.
bool ReadIniFlag(const QString& file, const QString& section, const QString& key, bool defaultValue);

// Logs the "/User" entry in. Without a password only the operating system account's own
// entry or an entry marked for unattended log-in may be; any other entry is logged in only
// with its password, asked through the directory's credential prompt (never when
// unattended). True when that entry is logged in afterwards; otherwise Why (when given)
// says why not.
bool LogInNamedUser(IDirectory& directory, const QString& loginName, bool unattended, QString* why = nullptr);

// The log-in procedure: the given entry first, then the directory's log-in (with the
// automatic attempt when AutoLogin), and after a failure other than a refusal one prompted
// log-in. True when a user is logged in.
bool LoginToDirectory(IDirectory* directory, bool autoLogin, const std::shared_ptr<IDirectoryEntry>& entry);
// What the program says before it ends because nobody logged in: the directory's reason.
QString NobodyLoggedIn(const IDirectory* directory);

// A station database name from outside (command line, settings): only a plain name, with
// a trailing ".mdb" in any case removed; empty for anything else.
QString PlainDatabaseName(const QString& location);

// A directory with no user yet (a first start) gets an entry for the operating system
// account, holding every right, so the program can be used at once. True when one was
// made.
bool EnsureFirstUser(IDirectory& directory);

} // namespace StartupFN
