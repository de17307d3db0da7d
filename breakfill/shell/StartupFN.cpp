/*
 * Holds the decisions around a run's start and end: reading switches, testing the screen and for a
 * running copy, reading ini values, logging in to the directory and explaining a stop. The switch
 * tests work on the raw command line and keep nothing. The reasons and messages of a stop are
 * collected in one record behind a mutex, filled by the Note functions as things happen and put
 * into words by StopLine, which therefore belongs at the end of the run. The log-in functions work
 * on the directory they are given and report failure through their result, the trace and, for a
 * named user, a text for the caller.
 */
#include "breakfill/shell/StartupFN.h"

#include "services/Globals.h"
#include "services/modDebug.h"
#include "platform/base/StopSignals.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/registry/IniFile.h"
#include "platform/stationdb/StationDatabaseNames.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cSystemFunctions.h"

#include <QMutex>
#include <cstdio>
#include <cmath>
#include <optional>

namespace StartupFN {

namespace {

constexpr int kTwipsPerPixel = 15;

// Shared by the Note functions and StopLine, each of which holds the mutex for its whole body. The
// mutex is not recursive, so none of them may call another while holding it.
struct StopNotes {
    QMutex mutex;
    QString reason;
    bool reasonAfterSignal = false; // noted once a stop signal had come: only its consequence
    QStringList messages;
};

StopNotes& stopNotes()
{
    static StopNotes n;
    return n;
}

// The command line's arguments: blank-separated, a double-quoted part kept whole.
QStringList arguments(const QString& commandLine)
{
    QStringList out;
    QString current;
    bool quoted = false;
    for (QChar c : commandLine) {
        // The quote only switches the state and is itself kept, so /DATABASE="Station B" comes out
        // as one argument with its quotes. An unclosed quote takes in the rest of the line.
        if (c == '"')
            quoted = !quoted;
        if (c == ' ' && !quoted) {
            // Several blanks in a row, or blanks at the start, produce no empty arguments.
            if (!current.isEmpty())
                out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        out << current;
    return out;
}

} // namespace

QStringList UnknownSwitches(const QString& commandLine)
{
    static const char* known[] = {"/DEBUG",   "/NOPREVCHECK", "/SILENT",  "/SCHEDULE", "/IMPORT",
                                  "/start",   "/end",         "/Profile", "/PLAYERS",  "/User",
                                  "/UserGuid", "/DATABASE",   "/AnalogueHardware", "/StandardAsk", "/Standard"};
    QStringList unknown;
    for (const QString& argument : arguments(commandLine)) {
        // Only the part before the equals sign is compared. Without one, indexOf gives -1 and
        // left(-1) returns the whole argument.
        const QString name = argument.left(argument.indexOf('='));
        // "/QUIT" counts only as written; any other case is ignored like an unknown switch.
        bool found = name == "/QUIT";
        for (const char* k : known)
            found = found || name.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
        if (!found)
            unknown << argument;
    }
    return unknown;
}

// Sets the reason only when the result is not esOk. The screen is tested first, so a narrow screen
// is reported even when another copy is running.
int ScreenAndInstanceTest(const QString& commandLine, bool unattended, int screenWidthPixels, QString& why)
{
    if (unattended) {
        DebugTrace("Screen test skipped: an unattended run shows nothing");
    } else if (!ScreenIsWideEnough(double(screenWidthPixels) * kTwipsPerPixel, kTwipsPerPixel)) {
        platform::Ui().MsgBox(ScreenMessage, platform::vbExclamation | platform::vbOKOnly, ProgramTitle);
        why = "Exit as the screen is narrower than 1000 pixels";
        return esScreen;
    }
    // Found anywhere in the line and in any case. The test for a running copy applies to
    // unattended runs too; they just get no message box.
    if (!commandLine.toUpper().contains("/NOPREVCHECK")) {
        DebugTrace("Check if already running");
        if (cGeneralFunctions::IsPreviousInstance()) {
            // Someone who started it by hand would otherwise see nothing happen.
            if (!unattended)
                platform::Ui().MsgBox(AlreadyRunningMessage, platform::vbInformation | platform::vbOKOnly,
                                      ProgramTitle);
            why = "Exit as App already running";
            return esAlreadyRunning;
        }
    }
    return esOk;
}

void NoteStopReason(const QString& reason)
{
    StopNotes& n = stopNotes();
    QMutexLocker lock(&n.mutex);
    // The first reason is the cause; later steps only follow from it.
    if (n.reason.isEmpty()) {
        // simplified() turns line breaks and runs of blanks into single blanks, which keeps the
        // final stop line on one line.
        n.reason = reason.simplified();
        // Remembered so that NoteStopSignal can tell a fault that came before the signal from one
        // that the signal brought about.
        n.reasonAfterSignal = platform::StopSignals::Received() != 0;
    }
}

void NoteStopSignal(const QString& reason)
{
    StopNotes& n = stopNotes();
    QMutexLocker lock(&n.mutex);
    // What went wrong before the signal stays as its detail; what followed from it does not.
    if (!n.reason.isEmpty() && !n.reasonAfterSignal && n.reason != reason.simplified())
        n.messages.prepend(n.reason);
    n.reason = reason.simplified();
    n.reasonAfterSignal = false;
}

void NoteMessage(const QString& text)
{
    StopNotes& n = stopNotes();
    QMutexLocker lock(&n.mutex);
    const QString t = text.simplified();
    // A repeated text keeps its old place instead of counting as new, so one recurring message
    // cannot push out the others.
    if (!t.isEmpty() && !n.messages.contains(t))
        n.messages << t;
    // The newest few are enough to say why.
    while (n.messages.size() > 3)
        n.messages.removeFirst();
}

QString StopLine(int status)
{
    StopNotes& n = stopNotes();
    QMutexLocker lock(&n.mutex);
    QString line = QString("CorvaneBreakfill4 stopped (exit status %1)").arg(status);
    if (!n.reason.isEmpty())
        line += ": " + n.reason;
    QStringList details = n.messages;
    // The reason may also have been shown as a message; taking it out of this copy keeps it from
    // appearing twice.
    details.removeAll(n.reason);
    if (!details.isEmpty())
        line += ": " + details.join("; ");
    return line;
}

bool ScreenIsWideEnough(double screenWidthTwips, double twipsPerPixelX)
{
    // At 15 twips per pixel the limit is 15000: 1000 pixels pass exactly, while 999 pixels make
    // 14985 and fail.
    const float needed = 1000.0f * float(twipsPerPixelX);
    return !(needed > float(screenWidthTwips));
}

bool IsUnattended(const QString& commandLine)
{
    // /SILENT counts in any case, /QUIT only in capitals. Both are plain text searches, so they
    // also match inside a longer argument.
    return commandLine.toUpper().contains("/SILENT") || QuitRequested(commandLine);
}

bool QuitRequested(const QString& commandLine)
{
    return commandLine.contains("/QUIT");
}

bool OnVirtualScreen()
{
    // Unset, blank and "0" all mean no; any other value means yes.
    const QByteArray v = qgetenv("BREAKFILL_VIRTUAL_SCREEN").trimmed();
    return !v.isEmpty() && v != "0";
}

void SayOnStandardOutput(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    // Output to a pipe or file is normally buffered, so the flush makes the line appear at once.
    std::fflush(stdout);
}

void SayOnStandardError(const QString& line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString SettingsFile()
{
    // Built anew on each call, so the profile folder must be set before the path is used.
    return Globals().gToolProfileFolder + "/Settings.ini";
}

namespace {

// The key's text as stored, nothing when the file or the key is missing.
std::optional<QString> iniValue(const QString& file, const QString& section, const QString& key)
{
    // The file is loaded again for each value, so a change on disk is seen by the next read.
    platform::IniFile ini(file);
    if (!ini.Load())
        return std::nullopt;
    return ini.Value(section, key);
}

// The private-profile reading of a number: its leading whole number, 0 when there is none.
qint32 leadingInteger(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == '-' || t[end] == '+'))
        ++end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    // "12 min" gives 12 and "-5" gives -5. A text without leading digits, a lone sign or a number
    // too large for 32 bits fails to convert and gives 0.
    bool ok = false;
    const qint32 n = t.left(end).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

qint32 ReadIniInteger(const QString& file, const QString& section, const QString& key, qint32 defaultValue)
{
    const auto value = iniValue(file, section, key);
    // The default replaces only a missing file or key; a stored text without a number gives 0.
    return value ? leadingInteger(*value) : defaultValue;
}

bool ReadIniFlag(const QString& file, const QString& section, const QString& key, bool defaultValue)
{
    const auto value = iniValue(file, section, key);
    // As with the integer reader, the default is only for a missing value. A stored text that is
    // no known flag word and has no leading number reads as false.
    if (!value)
        return defaultValue;
    // A word or a plain number; otherwise its leading number decides, as the integer reader reads it.
    return cGeneralFunctions::StoredFlagValue(*value).value_or(leadingInteger(*value) != 0);
}

QString ReadIniString(const QString& file, const QString& section, const QString& key, const QString& defaultValue)
{
    platform::IniFile ini(file);
    if (!ini.Load())
        return defaultValue;
    return ini.Value(section, key).value_or(defaultValue);
}

bool LogInNamedUser(IDirectory& directory, const QString& loginName, bool unattended, QString* why)
{
    // Traces the text, hands it over if the caller asked for it, and returns false so that a
    // refusal is a single return statement.
    auto refuse = [why](const QString& text) {
        DebugTrace(text);
        if (why)
            *why = text;
        return false;
    };
    auto entry = directory.EntryByLoginName(loginName);
    if (!entry)
        return refuse("No directory entry for the /User log-in name '" + loginName + "'");
    // First tries to log in without asking for anything. Only when that fails does an attended run
    // go on to the password window.
    const qint32 result = directory.LogInEntry(entry, 1, ProductName);
    if (result == IDirectory::dlrLoggedIn)
        return true;
    // Not the account's own entry nor one for unattended runs: only with its password.
    if (unattended)
        return refuse("The /User entry '" + loginName + "' needs its password");
    DebugTrace("The /User entry '" + loginName + "' needs its password");
    const qint32 prompted = directory.LoginDialog(4, ProductName, false, 0);
    // The window may end with a different user logged in. That does not satisfy /User, so the
    // current user's name is compared too, ignoring case.
    if (prompted == IDirectory::dlrLoggedIn && directory.CurrentUser() &&
        directory.CurrentUser()->LoginName().compare(loginName, Qt::CaseInsensitive) == 0)
        return true;
    if (why)
        *why = "The /User entry '" + loginName + "' was not logged in";
    return false;
}

bool LoginToDirectory(IDirectory* directory, bool autoLogin, const std::shared_ptr<IDirectoryEntry>& entry)
{
    if (!directory)
        return false;
    // The result is not looked at here; the check that follows decides. Somebody already logged in
    // is left in place.
    if (entry && !directory->IsUserLoggedIn())
        directory->LogInEntry(entry, 4, ProductName);
    if (directory->IsUserLoggedIn())
        return true;
    const qint32 first = directory->LoginDialog(4, ProductName, autoLogin, 0);
    if (first == IDirectory::dlrLoggedIn)
        return true;
    DebugTrace("Log-in refused: " + directory->LogInRefusal());
    // An outright refusal ends here. Other failures get one more window, this time with automatic
    // log-in off, so the user can type.
    if (first == IDirectory::dlrRefused)
        return false;
    // The second window says why the first log-in was refused.
    if (directory->LoginDialog(4, ProductName, false, 0) == IDirectory::dlrLoggedIn)
        return true;
    DebugTrace("Log-in refused: " + directory->LogInRefusal());
    return false;
}

QString NobodyLoggedIn(const IDirectory* directory)
{
    // Accepts a null directory and names that as the cause. An empty refusal text leaves out the
    // brackets altogether.
    const QString why = directory ? directory->LogInRefusal() : QString("there is no Directory");
    return "Nobody is logged in to the Directory" + (why.isEmpty() ? QString() : " (" + why + ")") + ", so " +
           ProductName + " closes.";
}

QString PlainDatabaseName(const QString& location)
{
    QString name = location.trimmed();
    // "StationB.MDB" becomes "StationB". A blank location or a bare ".mdb" ends up empty and
    // returns without a message, unlike a refused name.
    if (name.right(4).compare(".mdb", Qt::CaseInsensitive) == 0)
        name.chop(4);
    if (name.isEmpty())
        return {};
    if (!platform::StationDatabaseNames::IsValidName(name)) {
        const QString refused = "Refused the station database name '" + location + "': only a plain name is accepted";
        DebugTrace(refused);
        // Also kept for the stop line, so an unattended run that ends over this name can say why.
        NoteMessage(refused);
        return {};
    }
    return name;
}

bool EnsureFirstUser(IDirectory& directory)
{
    // One existing user is enough to stop, so this never adds a second account with full rights.
    // Entries that are not users do not count.
    for (const auto& e : directory.AllEntries())
        if (e && e->IsUser())
            return false;
    QString account;
    // Only the SQLite directory is asked for its own idea of the account; the system's user name
    // fills in when that is empty or the directory is of another kind.
    if (auto* local = dynamic_cast<platform::SqliteDirectory*>(&directory))
        account = local->OperatingSystemUser();
    if (account.isEmpty())
        account = cSystemFunctions::GetUserName();
    if (account.isEmpty())
        return false;
    auto entry = directory.NewEntry();
    entry->SetLoginName(account);
    entry->SetFullName(account);
    entry->UserRights() = IUserRights(IUserRights::urAll);
    // Every cart too: without a range the user may import into no cart at all.
    entry->CartRights().AddRange(1, ICartRights::HighestCartNumber);
    // True is returned only when the new user was really stored. False covers an existing user, an
    // unknown account name and a failed save alike.
    const bool saved = directory.SaveEntry(0, *entry);
    DebugTrace(saved ? "First start: made the directory user '" + account + "' with every right"
                     : "First start: could not make the directory user '" + account + "'");
    return saved;
}

} // namespace StartupFN
