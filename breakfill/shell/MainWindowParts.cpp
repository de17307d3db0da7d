/*
 * Answers whether a part can be opened from a fixed table of one flag per enum value, built on the
 * first query and only read after that.
 */
#include "breakfill/shell/MainWindowParts.h"

#include <array>

namespace MainWindowParts {

namespace {

const std::array<bool, mpCount>& table()
{
    static const std::array<bool, mpCount> t = [] {
        // Every flag starts false, so an enum value not listed below counts as unavailable.
        std::array<bool, mpCount> a{};
        for (enPart p : {mpSchedule, mpProgramSettings, mpCustomise, mpAbout, mpLogIn, mpPrinterSetup, mpStationDatabase,
                         mpDirectorySettings, mpPrintPreview, mpAdvertWindows, mpImportDatabase, mpLogViewer,
                         mpBreakFinder, mpContactWindows, mpAdvertsReport, mpAudioReport, mpScheduledLogReport,
                         mpDatabaseMaintenance, mpHelp, mpWeb, mpPlayers, mpNone,
                         mpDirectoryWindows, mpPlayoutSettings, mpPlayLogsReport, mpCopyrightReport, mpImportWizard,
                         mpAudiowallMaintenance, mpChangePassword})
            a[p] = true;
        return a;
    }();
    return t;
}

} // namespace

bool Available(enPart part)
{
    // The range test must come first: it keeps negative values and mpCount from indexing outside
    // the array.
    return part >= 0 && part < mpCount && table()[part];
}

} // namespace MainWindowParts
