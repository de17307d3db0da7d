/*
 * Carries out one administration command per run: it picks the command from a table, splits its
 * arguments into names and options, checks them, and hands them to the handler, which works on the
 * station databases, the user directory or the audiowall. Folders are resolved and lengths and
 * counts checked before a handler starts, so handlers read their positional arguments without
 * testing for them. Results go to the output stream and failures to the error stream, and the exit
 * code tells a usage mistake from a failed operation. Handlers check their own option values
 * before they open a database or directory, so a mistyped option changes nothing there.
 */
#include "platform/tools/AdminTool.h"

#include "platform/base/Clock.h"
#include "platform/base/DataRoot.h"
#include "platform/directory/IUserPreferences.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/tools/SampleWeek.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

namespace {
// The default stands in only for an option that was not given; one given with an empty value
// returns that empty text.
QString option(const std::map<QString, QString>& o, const QString& name, const QString& def = {})
{
    auto it = o.find(name);
    return it == o.end() ? def : it->second;
}

// Flags are stored with an empty value, so presence has to be asked here and cannot be read from
// what option returns.
bool has(const std::map<QString, QString>& o, const QString& name)
{
    return o.find(name) != o.end();
}

// Walks the bits from the lowest up to urAll and names those that are set; no bits give an empty
// text.
QString rightNames(quint32 bits)
{
    QStringList names;
    for (quint32 b = 1; b <= IUserRights::urAll; b <<= 1) {
        if (bits & b)
            names << IUserRights::NameOf(static_cast<IUserRights::Right>(b));
    }
    return names.join(',');
}

QString allRightNames()
{
    return rightNames(IUserRights::urAll);
}

constexpr int kMaxNameLength = 64;   // log-in and computer names
constexpr int kMaxTextLength = 255;  // full names, companies, descriptions
constexpr int kMaxPathLength = 4096; // a whole folder path
constexpr int kMaxPartLength = 255;  // one folder name in it
// The audiowall's carts are the same under every profile; a profile only opens it.
constexpr const char* kProfileForCarts = "Profile1";

// A folder given on the command line: an absolute path as the user wrote it (cleaned),
// a relative one below the data root, which it may not leave ("../.." is refused).
bool resolveFolder(const QString& option, const QString& given, QString& folder, QString& error)
{
    if (given.trimmed().isEmpty()) {
        error = option + " needs a folder";
        return false;
    }
    if (given.size() > kMaxPathLength) {
        error = QString("The folder of %1 is longer than %2 characters").arg(option).arg(kMaxPathLength);
        return false;
    }
    // Empty parts are skipped, so doubled or trailing slashes do not matter.
    for (const QString& part : given.split('/', Qt::SkipEmptyParts)) {
        if (part.size() > kMaxPartLength) {
            error = QString("A folder name in %1 is longer than %2 characters").arg(option).arg(kMaxPartLength);
            return false;
        }
    }
    if (QDir::isAbsolutePath(given)) {
        folder = QDir::cleanPath(given);
        return true;
    }
    const QString root = QDir::cleanPath(DataRoot::Path());
    const QString resolved = QDir::cleanPath(root + "/" + given);
    // The slash after the root matters: with the root /data, "../data2" resolves to /data2, which
    // begins with "/data" but not with "/data/". "logs/../ads" stays inside and becomes /data/ads,
    // and "." gives the root itself, which is allowed.
    if (resolved != root && !resolved.startsWith(root + "/")) {
        error = "The folder '" + given + "' of " + option +
                " leaves the data root; give a folder inside it, or an absolute path";
        return false;
    }
    folder = resolved;
    return true;
}

// A name or text option within its length; false (and why) when longer.
bool withinLength(const QString& what, const QString& text, int maximum, QString& error)
{
    // A text of exactly the maximum passes.
    if (text.size() <= maximum)
        return true;
    error = QString("%1 is longer than %2 characters").arg(what).arg(maximum);
    return false;
}
} // namespace

QString AdminTool::Usage()
{
    return "Usage: breakfill-admin COMMAND [ARGUMENTS]\n"
           "  create-database NAME [--description TEXT] [--advert-logs FOLDER]\n"
           "  add-user LOGIN [--name TEXT] [--company TEXT] [--rights LIST] [--carts RANGES]\n"
           "           [--personal-carts FIRST-LAST] [--unattended] [--password-stdin] [--update]\n"
           "           [--directory FOLDER]\n"
           "  set-preference LOGIN NAME VALUE [--directory FOLDER]\n"
           "  set-password LOGIN [--clear] [--directory FOLDER]   (the password on standard input)\n"
           "  list-users [--directory FOLDER]\n"
           "  add-computer NAME [--description TEXT]\n"
           "  fill-sample-week DATABASE [--start YYYY-MM-DD] [--days N]\n"
           "Rights: All or a comma list of " + allRightNames() + "\n"
           "Cart ranges: a comma list of numbers and first-last pairs, as 1-500,900\n"
           "Personal carts: the user's own area for quick recording and clips, as 1000-1099\n"
           "Preferences: a name as the program spells it and its value, as EditorUsesAudioEditor True\n"
           "  (the cart editor edits the audio instead of only previewing it)\n"
           "Log-in and computer names: up to 64 characters; names, companies and descriptions: up to 255.\n"
           "Everything lives under the data root ($BREAKFILL_DATA_ROOT). A relative FOLDER is taken\n"
           "below it and may not leave it; an absolute FOLDER is used as given, also outside it.\n";
}

// Sorts the arguments into positional ones and options, stopping at the first mistake with its
// text in error. What was gathered until then stays in the result, so the caller must look at
// error first. Only the option names passed in are known, which is how each command gets its own
// set.
AdminTool::Parsed AdminTool::parse(const QStringList& args, const QStringList& valued, const QStringList& flags)
{
    Parsed p;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        if (!a.startsWith("--")) {
            p.positional << a;
            continue;
        }
        // Tested before the known options, so that it gets this explanation rather than "Unknown
        // option".
        if (a == "--password") {
            p.error = "A password is never taken from the command line; give --password-stdin and type it";
            return p;
        }
        if (flags.contains(a)) {
            p.options[a] = QString();
        } else if (valued.contains(a)) {
            // The next argument is the value whatever it looks like, even when it begins with
            // "--"; an option given twice keeps its last value.
            if (i + 1 >= args.size()) {
                p.error = a + " needs a value";
                return p;
            }
            p.options[a] = args[++i];
        } else {
            p.error = "Unknown option " + a;
            return p;
        }
    }
    return p;
}

// Hands the code back, so a handler can report and leave in one statement: return fail(...).
// Without a code it is ecFailed; mistakes in the arguments pass ecUsage.
int AdminTool::fail(const QString& text, int code)
{
    mErr << text << "\n";
    mErr.flush();
    return code;
}

// Help that was asked for goes to the output with ecOk; a call without arguments prints the same
// text to the error stream with ecUsage, so a script notices it.
int AdminTool::Run(const QStringList& arguments)
{
    if (arguments.isEmpty() || arguments[0] == "help" || arguments[0] == "--help") {
        (arguments.isEmpty() ? mErr : mOut) << Usage();
        mOut.flush();
        mErr.flush();
        return arguments.isEmpty() ? ecUsage : ecOk;
    }
    const QString command = arguments[0];
    const QStringList rest = arguments.mid(1);
    // One row per command: the options that take a value, the flags, the exact number of
    // positional arguments and the handler. A new command needs a row here and its line in Usage.
    struct Command {
        const char* name;
        QStringList valued;
        QStringList flags;
        int positional;
        int (AdminTool::*run)(const Parsed&);
        // The positional argument that is a text (a value) rather than a name; -1 for none.
        int textPositional = -1;
    };
    // Only set-preference names a text argument: index 2, its VALUE, may have 255 characters where
    // the names before it may have 64.
    const Command commands[] = {
        {"create-database", {"--description", "--advert-logs"}, {}, 1, &AdminTool::createDatabase},
        {"add-user", {"--name", "--company", "--rights", "--carts", "--personal-carts", "--directory"},
         {"--unattended", "--password-stdin", "--update"}, 1, &AdminTool::addUser},
        {"set-preference", {"--directory"}, {}, 3, &AdminTool::setPreference, 2},
        {"set-password", {"--directory"}, {"--clear"}, 1, &AdminTool::setPassword},
        {"list-users", {"--directory"}, {}, 0, &AdminTool::listUsers},
        {"add-computer", {"--description"}, {}, 1, &AdminTool::addComputer},
        {"fill-sample-week", {"--start", "--days"}, {}, 1, &AdminTool::fillSampleWeek},
    };
    for (const Command& c : commands) {
        if (command != QLatin1String(c.name))
            continue;
        Parsed p = parse(rest, c.valued, c.flags);
        if (!p.error.isEmpty())
            return fail(p.error, ecUsage);
        QString error;
        // The resolved path replaces the option's value in place, so handlers see a cleaned
        // absolute folder and must not resolve it again.
        for (const char* name : {"--directory", "--advert-logs"}) {
            auto it = p.options.find(name);
            if (it != p.options.end() && !resolveFolder(name, it->second, it->second, error))
                return fail(error, ecUsage);
        }
        for (const char* name : {"--name", "--company", "--description"}) {
            auto it = p.options.find(name);
            if (it != p.options.end() && !withinLength(name, it->second, kMaxTextLength, error))
                return fail(error, ecUsage);
        }
        for (int i = 0; i < p.positional.size(); ++i) {
            const QString& name = p.positional[i];
            // Only the first 20 characters are quoted, which keeps an overlong argument from
            // filling the message.
            if (!withinLength(QString("The %1 '%2...'").arg(i == c.textPositional ? "value" : "name", name.left(20)), name,
                              i == c.textPositional ? kMaxTextLength : kMaxNameLength, error))
                return fail(error, ecUsage);
        }
        // Handlers index the positional arguments directly and rely on this exact count.
        if (p.positional.size() != c.positional)
            return fail(QString("%1 takes %2 argument(s)\n").arg(c.name).arg(c.positional) + Usage(), ecUsage);
        return (this->*c.run)(p);
    }
    return fail("Unknown command " + command + "\n" + Usage(), ecUsage);
}

// Works in two steps: the database is created, then opened again to store the advert logs folder
// in its settings, if one was given. A failure in the second step returns ecFailed with the
// database already created.
int AdminTool::createDatabase(const Parsed& p)
{
    const QString name = p.positional[0];
    // The advert logs folder is made (or found a folder) before anything is created.
    if (has(p.options, "--advert-logs")) {
        const QString logs = option(p.options, "--advert-logs");
        // Climbs to the nearest path that exists, to name the file in the way. For /data/logs/a/b
        // with /data/logs a file, it stops at /data/logs and refuses. The top folder is its own
        // parent, which ends the climb.
        QString existing = logs;
        while (!QFileInfo::exists(existing) && QFileInfo(existing).dir().path() != existing)
            existing = QFileInfo(existing).dir().path();
        if (QFileInfo::exists(existing) && !QFileInfo(existing).isDir())
            return fail(QString("The advert logs folder '%1' cannot be used: '%2' is a file, not a folder; nothing was created")
                            .arg(logs, existing),
                        ecUsage);
        // Checked again after mkpath, since the path must end up as a folder whatever stood there
        // before.
        if (!QDir().mkpath(logs) || !QFileInfo(logs).isDir())
            return fail(QString("The advert logs folder '%1' cannot be made; nothing was created").arg(logs), ecUsage);
    }
    LocalPlayoutSystem sys;
    auto list = sys.NewStationDatabaseList();
    auto locator = list->Locator();
    // Without --description the name serves as the description. 0 means success here; any other
    // code goes into the message.
    const qint32 code = locator->CreateDatabase(name, option(p.options, "--description", name), 22,
                                                sys.DataPath(IPlayoutSystem::pdpStationDatabases),
                                                sys.DataPath(IPlayoutSystem::pdpServer));
    if (code != 0)
        return fail(QString("The station database '%1' was not created (%2): %3").arg(name).arg(code).arg(locator->LastError()));
    if (has(p.options, "--advert-logs")) {
        auto db = sys.NewStationDatabase();
        if (db->Open(sys.DataPath(IPlayoutSystem::pdpStationDatabases), sys.DataPath(IPlayoutSystem::pdpServer), name, 1) != 0)
            return fail("The new station database could not be opened: " + db->LastError());
        auto settings = db->Settings();
        settings->SetAdvertsLogsDirectory(option(p.options, "--advert-logs"));
        if (!settings->Save())
            return fail("The advert logs folder could not be stored: " + db->LastError());
        db->Close();
    }
    mOut << "Created station database '" << name << "'\n";
    mOut.flush();
    return ecOk;
}

// Makes a user, or with --update changes the one that has this log-in name. Options are read into
// locals first and applied only once the directory is open; on an existing user, what was not
// given stays as it was.
int AdminTool::addUser(const Parsed& p)
{
    const QString login = p.positional[0].trimmed();
    if (login.isEmpty() || login.contains(QRegularExpression("[\\s\\\\/]")))
        return fail("A log-in name is one word without slashes", ecUsage);

    // The right a new user gets without --rights. With --rights the list starts from nothing, so
    // an empty list gives no rights at all.
    quint32 rights = IUserRights::urEditScheduledLog;
    if (has(p.options, "--rights")) {
        rights = 0;
        for (const QString& r : option(p.options, "--rights").split(',', Qt::SkipEmptyParts)) {
            // A name that gives 0 is refused as unknown; the others are joined bit by bit, so a
            // repeated right does no harm.
            const quint32 bit = IUserRights::FromName(r.trimmed().toUtf8().constData());
            if (!bit)
                return fail("Unknown right '" + r.trimmed() + "'; rights are All or " + allRightNames(), ecUsage);
            rights |= bit;
        }
    }
    ICartRights carts;
    if (has(p.options, "--carts")) {
        // At most nine digits, so toInt cannot overflow. "1-500,900" becomes the ranges 1 to 500
        // and 900 to 900: a number on its own is both ends.
        static const QRegularExpression range("^\\s*(\\d{1,9})\\s*(?:-\\s*(\\d{1,9})\\s*)?$");
        for (const QString& part : option(p.options, "--carts").split(',', Qt::SkipEmptyParts)) {
            const auto m = range.match(part);
            if (!m.hasMatch() || !carts.AddRange(m.captured(1).toInt(), m.captured(2).isEmpty() ? m.captured(1).toInt()
                                                                                               : m.captured(2).toInt()))
                return fail("Bad cart range '" + part + "'", ecUsage);
        }
    }
    // Zeros mean that no range was asked for, and the saving step below tests for that.
    qint32 personalFirst = 0, personalLast = 0;
    if (has(p.options, "--personal-carts")) {
        static const QRegularExpression pair("^\\s*(\\d{1,9})\\s*-\\s*(\\d{1,9})\\s*$");
        const QString text = option(p.options, "--personal-carts");
        const auto m = pair.match(text);
        if (m.hasMatch()) {
            personalFirst = m.captured(1).toInt();
            personalLast = m.captured(2).toInt();
        }
        // Text that does not match leaves both at 0 and is refused here too, along with reversed
        // pairs such as 1099-1000 and a range starting at 0.
        if (personalFirst < 1 || personalLast < personalFirst)
            return fail("Bad personal cart range '" + text + "' (give FIRST-LAST, as 1000-1099)", ecUsage);
    }
    QString password;
    if (has(p.options, "--password-stdin")) {
        // One line is taken, and an empty one is refused: further down an empty password means
        // "leave it unchanged".
        password = mIn.readLine();
        if (password.isEmpty())
            return fail("No password was given on standard input", ecUsage);
    }

    SqliteDirectory dir(option(p.options, "--directory", SqliteDirectory::DefaultFolder()));
    if (dir.Open() != 0)
        return fail("The directory could not be opened: " + dir.LastError());
    // An existing user is changed only with --update, so a repeated add cannot overwrite one by
    // accident. --update for an unknown log-in name still makes the user.
    auto entry = dir.EntryByLoginName(login);
    if (entry && !has(p.options, "--update"))
        return fail("There is already a user '" + entry->LoginName() + "' (give --update to change it)");
    if (!entry) {
        entry = dir.NewEntry();
        entry->SetLoginName(login);
    }
    // A missing full name falls back on the log-in name, but an update without --name leaves an
    // existing one alone.
    if (has(p.options, "--name") || entry->FullName().isEmpty())
        entry->SetFullName(option(p.options, "--name", login));
    if (has(p.options, "--company"))
        entry->SetCompany(option(p.options, "--company"));
    // Reference 0 marks an entry not yet saved, which is how a new user gets the default right
    // while an update without --rights keeps the rights already held.
    if (has(p.options, "--rights") || entry->Reference() == 0)
        entry->UserRights() = IUserRights(rights);
    if (has(p.options, "--carts"))
        entry->CartRights() = carts;
    // Only ever switched on here: leaving the flag out of an update does not switch it off.
    if (has(p.options, "--unattended"))
        entry->SetUnattendedLogIn(true);
    if (!password.isEmpty() && !entry->SetPassword(password))
        return fail("The password could not be hashed");
    // Nothing set on the entry above is stored until this call.
    if (!dir.SaveEntry(entry->Reference(), *entry))
        return fail("The user could not be saved: " + dir.LastError());
    if (personalFirst > 0) {
        // Preferences are stored under the saved entry's reference.
        auto saved = dir.EntryByLoginName(entry->LoginName());
        if (!saved ||
            !saved->Preferences().SaveSetting(IUserPreferences::PersonalCartFirst, QString::number(personalFirst)) ||
            !saved->Preferences().SaveSetting(IUserPreferences::PersonalCartLast, QString::number(personalLast)))
            return fail("The personal cart range could not be saved: " + dir.LastError());
    }
    mOut << "Saved user '" << entry->LoginName() << "' with rights "
         << rightNames(entry->UserRights().Bits()) << (entry->UnattendedLogIn() ? ", unattended log-in" : "")
         << (entry->HasPassword() ? ", password set" : ", no password") << "\n";
    mOut.flush();
    return ecOk;
}

// Stores one preference of an existing user. The name is checked for its form only, not against a
// list of known ones, so a misspelt name is stored as well.
int AdminTool::setPreference(const Parsed& p)
{
    const QString login = p.positional[0].trimmed();
    const QString name = p.positional[1].trimmed();
    // Unlike the names, the value is not trimmed: spaces around it are stored as given.
    const QString value = p.positional[2];
    static const QRegularExpression word("^[A-Za-z][A-Za-z0-9._]*$");
    if (!word.match(name).hasMatch())
        return fail("A preference name is one word of letters, digits, '.' and '_', as EditorUsesAudioEditor", ecUsage);
    if (value.contains('\n') || value.contains('\r'))
        return fail("A preference value is one line", ecUsage);
    SqliteDirectory dir(option(p.options, "--directory", SqliteDirectory::DefaultFolder()));
    if (dir.Open(false) != 0)
        return fail("The directory could not be opened: " + dir.LastError());
    const auto entry = dir.EntryByLoginName(login);
    if (!entry || !entry->IsUser())
        return fail("There is no user '" + login + "' (add-user makes one)");
    // Saves the setting directly; the entry itself is not changed, so no SaveEntry follows.
    if (!entry->Preferences().SaveSetting(name, value))
        return fail("The preference could not be saved: " + dir.LastError());
    mOut << "Set " << name << " = " << value << " for user '" << entry->LoginName() << "'\n";
    mOut.flush();
    return ecOk;
}

// Sets and clears along one path: with --clear nothing is read from standard input, and the
// password stays empty when it reaches SetPassword.
int AdminTool::setPassword(const Parsed& p)
{
    const QString login = p.positional[0].trimmed();
    const bool clear = has(p.options, "--clear");
    QString password;
    if (!clear) {
        password = mIn.readLine();
        // An empty line is refused because an empty password would otherwise clear it without
        // --clear.
        if (password.isEmpty())
            return fail("No password was given on standard input (give --clear to remove the password)", ecUsage);
    }
    SqliteDirectory dir(option(p.options, "--directory", SqliteDirectory::DefaultFolder()));
    if (dir.Open(false) != 0)
        return fail("The directory could not be opened: " + dir.LastError());
    auto entry = dir.EntryByLoginName(login);
    if (!entry)
        return fail("There is no user '" + login + "'");
    if (!entry->SetPassword(password))
        return fail("The password could not be hashed");
    if (!dir.SaveEntry(entry->Reference(), *entry))
        return fail("The user could not be saved: " + dir.LastError());
    if (clear)
        mOut << "Cleared the password of '" << entry->LoginName()
             << "': it logs in only on its own account or, when marked so, unattended\n";
    else
        mOut << "Set the password of '" << entry->LoginName() << "'\n";
    mOut.flush();
    return ecOk;
}

// Prints one line per user with six columns parted by tabs: log-in name, display name, rights,
// cart ranges, log-in kind and password state. Entries that are not users are left out.
int AdminTool::listUsers(const Parsed& p)
{
    SqliteDirectory dir(option(p.options, "--directory", SqliteDirectory::DefaultFolder()));
    if (dir.Open(false) != 0)
        return fail("The directory could not be opened: " + dir.LastError());
    for (const auto& e : dir.AllEntries()) {
        if (!e->IsUser())
            continue;
        QStringList ranges;
        // Ranges are written the way --carts takes them: 1 to 500 and 900 to 900 come out as
        // "1-500,900". A user without any gets "-", so the column is not empty.
        for (const auto& [a, b] : e->CartRights().Ranges())
            ranges << (a == b ? QString::number(a) : QString("%1-%2").arg(a).arg(b));
        mOut << e->LoginName() << "\t" << e->DisplayName() << "\t" << rightNames(e->UserRights().Bits()) << "\t"
             << (ranges.isEmpty() ? QString("-") : ranges.join(',')) << "\t"
             << (e->UnattendedLogIn() ? "unattended" : "attended") << "\t"
             << (e->HasPassword() ? "password" : "no password") << "\n";
    }
    mOut.flush();
    return ecOk;
}

// The number handed back is the new computer's; anything below 1 means it was not added.
int AdminTool::addComputer(const Parsed& p)
{
    LocalPlayoutSystem sys;
    const qint32 n = sys.AddComputer(p.positional[0], option(p.options, "--description"));
    if (n < 1)
        return fail("The computer could not be added");
    mOut << "Added computer " << n << " '" << p.positional[0].trimmed() << "'\n";
    mOut.flush();
    return ecOk;
}

// Checks the dates, opens the audiowall and then the station database, and leaves the filling to
// SampleWeek::Fill. Without options it fills seven days from today.
int AdminTool::fillSampleWeek(const Parsed& p)
{
    const QString name = p.positional[0];
    QDate start = Clock::Today();
    if (has(p.options, "--start")) {
        start = QDate::fromString(option(p.options, "--start"), "yyyy-MM-dd");
        if (!start.isValid())
            return fail("The start date must be written YYYY-MM-DD", ecUsage);
    }
    // Stays true when --days is not given; toInt turns it false for text that is no number. Fill
    // refuses days outside 1 to 31 as well, so the two limits must be changed together.
    bool ok = true;
    const int days = has(p.options, "--days") ? option(p.options, "--days").toInt(&ok) : 7;
    if (!ok || days < 1 || days > 31)
        return fail("--days takes 1 to 31", ecUsage);
    LocalPlayoutSystem sys;
    // The audiowall the program's carts are in, for the songs' and links' carts.
    if (sys.OpenSystem(kProfileForCarts, 0) == 0 || !sys.PlayoutSystemAudio())
        return fail("The audiowall could not be opened: " + sys.LastError());
    auto db = sys.NewStationDatabase();
    const qint32 code = db->Open(sys.DataPath(IPlayoutSystem::pdpStationDatabases),
                                 sys.DataPath(IPlayoutSystem::pdpServer), name, 1);
    if (code != 0)
        return fail(QString("The station database '%1' could not be opened (%2): %3").arg(name).arg(code).arg(db->LastError()));
    const SampleWeek::Result r = SampleWeek::Fill(*db, *sys.PlayoutSystemAudio(), start, days);
    // Closed before the result is looked at, so a failed fill closes the database too.
    db->Close();
    if (!r.ok)
        return fail(r.error);
    mOut << "Filled " << r.hours << " hours from " << start.toString("yyyy-MM-dd") << " with " << r.items
         << " items and " << r.breaks << " advert breaks\n";
    // Left out when the carts were all there already. The message names the whole range, also when
    // only some of them were made.
    if (r.cartsMade > 0)
        mOut << "Made " << r.cartsMade << " carts for its songs and links, " << SampleWeek::kFirstSongCart << " to "
             << SampleWeek::kFirstLinkCart + SampleWeek::kLinks - 1 << " (their lengths only, no audio)\n";
    mOut.flush();
    return ecOk;
}

} // namespace platform
