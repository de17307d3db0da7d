#pragma once

class QApplication;
#include <QString>


// The program's run: services installed, the main window loaded, the event loop, the exit
// status. Unattended runs ("/SILENT", "/QUIT") show nothing and wait for nothing.
namespace ShellProgram {

// Names the application, installs the trace hook, the UI service for the run, the
// splash and the profile library for tool start-up.
void InstallServices(QApplication& app, const QString& commandLine);
// The program's version as the build sets it ("4.0.0"); the windows and files show it.
QString Version();
// The whole run; the program's exit status.
int Run(QApplication& app);

// The command line as one text, the way the program was started.
QString CommandLineOf(int argc, char** argv);

// Before the application object exists: the folder the window system keeps its sockets in,
// when the session names none (unattended runs from a timer have no session).
void PrepareRuntimeFolder();
// Before the application object exists: without a display an unattended run uses the
// offscreen platform (it shows nothing); any other run needs a display, and without one
// this says so on standard error. -1 to go on, else the exit status.
int PrepareDisplay(const QString& commandLine);
// An unattended run keeps the libraries' own messages (Qt's, its SQL drivers') off standard
// error: they go to the trace once it is set up. Called before the application object.
void KeepLibraryMessagesOffStandardError(const QString& commandLine);

} // namespace ShellProgram
