#pragma once

#include <QString>
#include <QtGlobal>

// The common tool module. The application log: a plain text file, separate from the
// trace, in which scheduling and the advert-log push record what they did.
// Its state lives in Globals() (gApplicationLogFolder, gApplicationLogFile, ...).
namespace Tools4_Common {

// Mode flags of the application log.
constexpr qint32 alNumbered = 1;     // "-" and a three-digit counter, raised until unused
constexpr qint32 alDaily = 2;        // a new file when a line is written on a later day
constexpr qint32 alComputerName = 4; // "-" and the computer's name

// Starts a log in Folder; False, with nothing changed, when Folder is empty.
bool StartApplicationLog(const QString& Folder, qint32 Mode);
// Chooses the next file name.
void NewApplicationLogFile();
// Appends "Category:Text" (just Text for an empty category).
void WriteApplicationLog(const QString& Category, const QString& Text);

// Where lines go while no log was started: today's file in the temporary folder.
QString FallbackApplicationLogFile();
// Forgets the one warning about writing before a start (tests).
void ResetApplicationLogWarning();

} // namespace Tools4_Common

using Tools4_Common::NewApplicationLogFile;
using Tools4_Common::StartApplicationLog;
using Tools4_Common::WriteApplicationLog;
