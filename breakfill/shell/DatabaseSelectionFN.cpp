/*
 * Closes the current station database, settles on the name of the next one and opens it, keeping
 * the result in the program-wide globals. The name comes from the caller, from a newly created
 * database, from a sole database in the list or from the chooser, in that order, and an empty name
 * means that none is settled yet. Failures are noted for an unattended run and shown in a message
 * box otherwise. The window is reached through Host alone, which is told of the closed state first
 * and of the open state after a successful open.
 */
#include "breakfill/shell/DatabaseSelectionFN.h"

#include "breakfill/adverts/cAdvertDatabase.h"
#include "services/Globals.h"
#include "services/modDebug.h"
#include "services/modIniSettings.h"
#include "breakfill/shell/ISplash.h"
#include "breakfill/shell/StartupFN.h"
#include "platform/base/TestPoints.h"
#include "platform/directory/IDirectory.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "platform/ui/UiService.h"

namespace DatabaseSelectionFN {

namespace {

// Asks the running playout system for the path, or the local defaults when there is none, so that
// a database can be found without a playout system.
QString dataPath(qint32 number)
{
    if (const auto& playout = Globals().gPlayoutSystem)
        return playout->DataPath(number);
    return platform::LocalPlayoutSystem::DefaultDataPath(number);
}

IStationDatabaseListPtr newList()
{
    if (const auto& playout = Globals().gPlayoutSystem)
        return playout->NewStationDatabaseList();
    return platform::LocalPlayoutSystem().NewStationDatabaseList();
}

// Why a database cannot be opened: shown to whoever watches, and kept for an unattended
// run's last line.
void tell(Host& host, const QString& text)
{
    // The note is taken in both kinds of run; just the box is held back when unattended, since
    // nobody could close it.
    StartupFN::NoteMessage(text);
    if (!host.Unattended())
        platform::Ui().MsgBox(text, platform::vbExclamation, StartupFN::ProgramTitle);
}

QString cannotOpen(const QString& name, const QString& why)
{
    return "The station database '" + name + "' cannot be opened: " + (why.isEmpty() ? QString("no reason was given") : why);
}

bool settingsRight()
{
    // No directory or no logged-in user counts as not having the right.
    const auto& directory = Globals().gDirectory;
    const auto user = directory ? directory->CurrentUser() : nullptr;
    return user && user->UserRights().CanChangeSettings();
}

} // namespace

bool OpenBFDatabase(Host& host, const QString& Location, bool Prompt)
{
    ProgramGlobals& g = Globals();
    DebugTrace("Start OpenBFDatabase Database:'" + Location + "', " + (Prompt ? "Prompt" : "NoPrompt"), dbmNormal,
               vmIndent);
    // The old database is closed before the new name is looked at, so a call that fails or is
    // cancelled later leaves none open.
    if (g.gAdvertDatabase) {
        g.gAdvertDatabase->CloseAdvertDatabase();
        g.gAdvertDatabase.reset();
    }
    host.SetNoDatabaseState();

    DebugTrace("Create Databases Object", dbmNormal);
    IStationDatabaseListPtr list = newList();
    // A null list gives a null locator, which the steps below treat as a database that cannot be
    // found.
    IStationDatabaseLocatorPtr locator = list ? list->Locator() : nullptr;
    const QString folder = dataPath(IPlayoutSystem::pdpStationDatabases);
    const QString connection = dataPath(IPlayoutSystem::pdpServer);
    const bool right = settingsRight();
    bool result = false;
    bool ownSplash = false;
    bool explained = false; // an unattended run's failure already has its reason
    bool unusable = false;  // the database named is there but cannot be opened
    bool listFailed = false; // the station databases could not be listed

    // Outside input: only a plain name that the list knows is opened.
    QString location = StartupFN::PlainDatabaseName(Location);
    if (!location.isEmpty()) {
        DebugTrace("Check Database Exists", dbmNormal);
        // Names are matched without regard to case, as the list shows them.
        if (locator)
            for (const QString& known : locator->DatabaseNames(IStationDatabaseLocator::KindStation, folder, connection))
                if (known.compare(location, Qt::CaseInsensitive) == 0)
                    location = known;
        // Runs after the loop, so location now has the list's spelling: with "North" listed, a
        // request for "north" goes on as "North". The loop does not stop at a match, so of several
        // names that differ just in case the last one wins.
        platform::TestPoint("startup-find");
        if (!locator || !locator->FindDatabase(folder, connection, location)) {
            // FindDatabase gives false both for a missing database and for one it could not use;
            // LastFindResult tells them apart and has to be read before the next search.
            const bool missing = !locator || locator->LastFindResult() == IStationDatabaseLocator::NotFound;
            if (missing) {
                DebugTrace("Database is missing", dbmNormal);
                StartupFN::NoteMessage("The station database '" + location + "' does not exist");
            } else {
                // It is there (or the list could not be read): say what is wrong with it,
                // not that it is missing.
                DebugTrace("Database cannot be opened", dbmNormal);
                tell(host, cannotOpen(location, locator->LastError()));
                unusable = true;
            }
            explained = true;
            // Without Prompt the call ends here, unless the database is missing and a server
            // connection is set; that case goes on to the list below. With Prompt the name is
            // dropped and another database can be picked.
            if (!Prompt && (connection.isEmpty() || !missing)) {
                DebugTrace("Exit OpenBFDatabase as cannot be found", dbmNormal, vmOutdent);
                return false;
            }
            location.clear();
        }
    }

    // Reached when no name was given or the one given was dropped. A name that was found skips all
    // of this and is opened directly.
    if (location.isEmpty() && locator) {
        DebugTrace("Get Number Databases in " + folder + " (Connect=" + connection + ")", dbmNormal);
        QString first;
        const qint32 count = locator->CountDatabases(IStationDatabaseLocator::KindStation, folder, connection, first);
        // A count of 0 can mean an empty list or a failed listing, and the error text decides
        // which. It is copied here because FindDatabase is called on the same locator just below.
        const QString listError = count == 0 ? locator->LastError() : QString();
        // A new database of the default name would clash with a file that holds the name.
        const bool defaultTaken = count == 0 && listError.isEmpty() && !unusable &&
                                  !locator->FindDatabase(folder, connection, NewDatabaseName) &&
                                  locator->LastFindResult() != IStationDatabaseLocator::NotFound;
        // The branches for a count of 0 go from the most specific to the plain one: listing
        // failed, named database unusable, default name taken. Creation is offered when none of
        // these holds, so a fault is not mistaken for an empty station.
        if (count == 0 && !listError.isEmpty()) {
            listFailed = true;
            DebugTrace("The station databases cannot be listed: " + listError, dbmNormal);
            // The user has already been told about the unusable database, so a second box is left
            // out.
            if (!unusable)
                tell(host, "The station databases cannot be listed: " + listError);
            explained = true;
        } else if (count == 0 && unusable) {
            DebugTrace("No other database to offer", dbmNormal);
        } else if (defaultTaken) {
            DebugTrace("No Databases, and the new database's name is taken", dbmNormal);
            tell(host, cannotOpen(NewDatabaseName, locator->LastError()));
            explained = true;
        } else if (count == 0) {
            DebugTrace("No Databases, prompt for auto-create", dbmNormal);
            // Tested before the virtual screen, so an unattended run does not create a database
            // even there.
            if (host.Unattended()) {
                DebugTrace(UnattendedNoDatabase, dbmNormal);
                StartupFN::NoteMessage(UnattendedNoDatabase);
                explained = true;
            } else if (StartupFN::OnVirtualScreen() ||
                       platform::Ui().MsgBox(CreateQuestion, platform::vbYesNo | platform::vbQuestion,
                                             StartupFN::ProgramTitle) == platform::vbYes) {
                // On a screen nobody sees the question would wait for ever: the answer is Yes.
                DebugTrace("Call to Validate new DB 'Adverts4'", dbmNormal);
                const qint32 made = locator->CreateDatabase(NewDatabaseName, NewDatabaseDescription,
                                                            IStationDatabaseLocator::KindStation, folder, connection);
                // On success the new name falls through to the opening step below; on failure
                // location stays empty and the chooser follows.
                if (made == IStationDatabaseLocator::Done) {
                    location = NewDatabaseName;
                    if (StartupFN::OnVirtualScreen())
                        StartupFN::SayOnStandardOutput(CreatedOnVirtualScreen);
                } else {
                    DebugTrace("Could not create the station database: " + locator->LastError(), dbmNormal);
                    tell(host, "The station database '" + QString(NewDatabaseName) +
                                   "' could not be created: " + locator->LastError());
                }
            }
        } else if (count == 1 && !first.trimmed().isEmpty() && !right) {
            // A user without the settings right gets the sole database without being asked: a
            // count of 1 with " North " gives "North". A user with the right goes on to the
            // chooser, which receives that right.
            location = first.trimmed();
        }
    }

    if (location.isEmpty()) {
        DebugTrace("Displaying Choose Database Dialog", dbmNormal);
        // Written below after each successful open; passed to the chooser as the last database
        // used.
        const QString last = StartupFN::PlainDatabaseName(
            StartupFN::ReadIniString(StartupFN::SettingsFile(), "Databases", "LastDatabase", {}));
        // With no list to choose from there is nothing to offer.
        if (list && !host.Unattended() && !listFailed)
            location = StartupFN::PlainDatabaseName(
                list->ChooseDatabase(IStationDatabaseLocator::KindStation, folder, connection, right, last));
        if (location.isEmpty()) {
            DebugTrace("No database selected so jump to end of function", dbmNormal);
            // Noted just when no earlier step gave a reason, so that the more exact one is not
            // replaced.
            if (host.Unattended() && !explained)
                StartupFN::NoteMessage("No station database was named: give /DATABASE=<name>");
        }
    }

    if (!location.isEmpty()) {
        DebugTrace("Loading Splash", dbmNormal);
        ISplash& splash = host.Splash();
        splash.Load();
        // A base above 0 means that start-up already drives the splash, and the two steps here
        // take the icons after it: with 5 they are 6 and 7. With 0 this call sets up icons 1 and 2
        // itself and unloads the splash at the end.
        qint16 base = splash.LastIconChangedIndex();
        if (base == 0) {
            ownSplash = true;
            splash.SetNumberIcons(2);
            splash.SetIconInfo(1, "validate", "Validate Database");
            splash.SetIconInfo(2, "opendatabase", "Open Database");
            splash.SetLastIconChangedIndex(0);
        }
        splash.Show();
        qint16 next = qint16(base + 1);
        DebugTrace("Prevalidate database", dbmNormal);
        splash.SetCurrentAction("Validating the Database");
        splash.SetIconInfo(next, "validateon", "Validate Database");
        ++next;

        g.gAdvertDatabase = std::make_shared<cAdvertDatabase>();
        // Set before the open so that it already holds while the database is being opened.
        g.gAdvertDatabase->SetSilentMode(g.gSilentMode);
        splash.SetCurrentAction("Opening the Database");
        platform::TestPoint("startup-open");
        if (g.gAdvertDatabase->OpenAdvertDatabase(folder, connection, location)) {
            splash.SetIconInfo(next, "opendatabaseon", "Open Database");
            // Stored after the open has succeeded, so a database that fails to open does not
            // become the remembered one.
            WriteINISetting("Databases", "LastDatabase", location, StartupFN::SettingsFile(), "");
            result = true;
            // The window learns of the open database before its settings are loaded, and both need
            // the database that is now in the globals.
            host.SetDatabaseOpenState();
            host.LoadSettings();
        } else {
            // The reason has to be read here, because the object that holds it is released a few
            // lines below.
            tell(host, cannotOpen(location, g.gAdvertDatabase->OpenError()));
            explained = true;
            // A failed open leaves no program-wide database behind.
            g.gAdvertDatabase->CloseAdvertDatabase();
            g.gAdvertDatabase.reset();
            g.gStationDatabase.reset();
            g.gStationDatabaseSettings.reset();
        }
    }
    // A splash that start-up was already using stays up for its remaining steps.
    if (ownSplash)
        host.Splash().Unload();
    DebugTrace("Finish OpenBFDatabase DB:'" + location + "'", dbmNormal, vmOutdent);
    return result;
}

QString MainCaption()
{
    // Database and user may each be missing and then leave their part empty. The user text brings
    // its own leading space, so database "North" and user "Ann" give " - North  (Ann logged in)"
    // after the title, with two spaces before the bracket.
    const ProgramGlobals& g = Globals();
    QString database;
    if (g.gAdvertDatabase)
        if (auto info = g.gAdvertDatabase->DatabaseInfo())
            database = info->ShortName();
    QString user;
    if (g.gDirectory)
        if (auto current = g.gDirectory->CurrentUser())
            user = " (" + current->DisplayName() + " logged in)";
    return QString(StartupFN::ProgramTitle) + " - " + database + " " + user;
}

} // namespace DatabaseSelectionFN
