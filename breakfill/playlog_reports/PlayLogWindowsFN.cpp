/*
 * Builds play-logs report windows, shows them in front and starts their reports. A saved set or
 * one cart's history is first turned into a settings string and then takes the same path as a
 * ready string: settings, name, show, run. A custom report instead shows its window first and
 * takes its settings from the options dialog.
 */
#include "breakfill/playlog_reports/PlayLogWindowsFN.h"

#include "breakfill/playlog_reports/PlayLogSettingsFN.h"
#include "breakfill/playlog_reports/frmPlayLogsReport.h"
#include "breakfill/reports/Report_FN.h"
#include "services/ChildWindows.h"

namespace PlayLogWindowsFN {

namespace {

// Report windows are document windows: in the client area when there is one.
void Show(QWidget* w)
{
    if (ChildWindows::ClientArea())
        ChildWindows::Place(w, QRect());
    ChildWindows::ShowInFront(w);
}

} // namespace

frmPlayLogsReport* ShowPlayLogsReport(QWidget* mainWindow, const QString& name, const QString& settings)
{
    Q_UNUSED(mainWindow);
    auto* w = new frmPlayLogsReport();
    w->SetSettings(settings);
    if (!name.isEmpty())
        w->SetReportName(name);
    Show(w);
    w->UpdateDisplay();
    return w;
}

frmPlayLogsReport* NewPlayLogsReport(QWidget* mainWindow)
{
    Q_UNUSED(mainWindow);
    auto* w = new frmPlayLogsReport();
    Show(w);
    if (w->DisplayOptions())
        w->UpdateDisplay();
    return w;
}

frmPlayLogsReport* RunSavedPlayLogsReport(qint32 index, QWidget* mainWindow)
{
    const Report_FN::ReportSettingsList list = Report_FN::LoadReportSettingsList(Report_FN::rtPlayLogReport);
    // Entry 0 does not run either: with 3 entries in the list, index 1 and 2 open a report, while
    // 0 and 3 give null before a window is made.
    if (index < 1 || index >= list.size())
        return nullptr;
    return ShowPlayLogsReport(mainWindow, list[index].Name, list[index].LegacySettings);
}

frmPlayLogsReport* ShowCartPlays(const QString& cart, const tyDateTime& start, const tyDateTime& end)
{
    return ShowPlayLogsReport(nullptr, QString(), PlayLogSettingsFN::CartHistorySettings(cart, start, end));
}

} // namespace PlayLogWindowsFN
