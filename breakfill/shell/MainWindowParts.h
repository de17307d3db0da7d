#pragma once

// The windows the main window's entries, nodes and buttons open, and whether this build has
// them. An entry whose window is missing stays present but disabled; the work that brings a
// window switches its row on here.
namespace MainWindowParts {

enum enPart : int {
    mpSchedule,             // the schedule window
    mpProgramSettings,      // program settings window
    mpCustomise,            // customise window
    mpAbout,                // about window
    mpLogIn,                // log-in as another user
    mpPrinterSetup,         // printer set-up through the UI service
    mpStationDatabase,      // station database choice and its settings
    mpDirectorySettings,    // what the directory stand-in can show of its settings
    mpPrintPreview,         // the history log and update information viewer
    mpAdvertWindows,        // advert and advert database settings windows
    mpImportDatabase,       // import of an older advert database
    mpLogViewer,            // advert log viewer
    mpBreakFinder,          // break finder
    mpAdvertsReport,        // adverts report and its options
    mpAudioReport,          // audio report
    mpPlayLogsReport,       // play-logs report and its options
    mpCopyrightReport,      // copyright report
    mpScheduledLogReport,   // scheduled-log check
    mpImportWizard,         // audio import wizard
    mpPlayers,              // players, audio browser, pad and quick recording
    mpContactWindows,       // contact windows
    mpDirectoryWindows,     // directory history and support file windows
    mpChangePassword,       // change password window
    mpPlayoutSettings,      // audio, audiowall and file-location settings: their settings pages
    mpAudiowallMaintenance, // audiowall backup and verification
    mpDatabaseMaintenance,  // compaction of a database file
    mpHelp,                 // the help file
    mpWeb,                  // the maker's web pages
    mpNone,                 // separators and submenus: nothing to open
    mpCount
};

bool Available(enPart part);

} // namespace MainWindowParts
