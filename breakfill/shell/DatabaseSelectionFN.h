#pragma once

#include <QString>

class ISplash;

// The main window's choosing and opening of the station database, without the window.
namespace DatabaseSelectionFN {

constexpr const char* NewDatabaseName = "Corvane4";
constexpr const char* NewDatabaseDescription = "Corvane v4 Station Database";
constexpr const char* CreateQuestion = "Do you want a new Corvane Station Database to be automatically created for you?";
constexpr const char* UnattendedNoDatabase =
    "There is no station database to open and an unattended run cannot create one: start the program once "
    "without /SILENT and /QUIT, or create one with \"breakfill-admin create-database Corvane4\"";

constexpr const char* CreatedOnVirtualScreen =
    "There was no station database: \"Corvane4\" was created without asking, as the program runs on a "
    "virtual screen that nobody sees";

// What the procedure needs of the main window.
class Host {
public:
    virtual ~Host() = default;
    virtual void SetNoDatabaseState() = 0;
    virtual void SetDatabaseOpenState() = 0;
    virtual void LoadSettings() = 0;
    virtual ISplash& Splash() = 0;
    // Nothing may be asked or shown (unattended run).
    virtual bool Unattended() const = 0;
};

// Closes the open database, finds the one named (a plain name the station database list
// knows), offers to create one when there is none, else lets the user choose, and opens
// it. True when a station database is open afterwards; on failure no advert database is
// left behind.
bool OpenBFDatabase(Host& host, const QString& Location, bool Prompt);

// The caption: program title, " - ", database name, " " and the user text.
QString MainCaption();

} // namespace DatabaseSelectionFN
