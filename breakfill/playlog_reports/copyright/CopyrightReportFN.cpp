#include "breakfill/playlog_reports/copyright/CopyrightReportFN.h"

#include "breakfill/playlog_reports/copyright/frmCopyrightReport.h"
#include "breakfill/reports/Report_FN.h"
#include "services/ChildWindows.h"

namespace CopyrightReportFN {

namespace {

frmCopyrightReport* show()
{
    auto* w = new frmCopyrightReport();
    ChildWindows::Register(w);
    if (ChildWindows::ClientArea())
        ChildWindows::Place(w, QRect());
    ChildWindows::ShowInFront(w);
    return w;
}

} // namespace

frmCopyrightReport* OpenSavedCopyrightReport(qint32 index, QWidget*)
{
    const Report_FN::ReportSettingsList list = Report_FN::LoadReportSettingsList(Report_FN::rtCopyrightReport);
    // Checked before show(), so a bad index leaves no window behind; with three entries, 1 and 2
    // open and 3 gives null.
    if (index < 1 || index >= list.size())
        return nullptr;
    const Report_FN::ReportSettingsEntry& set = list[index];
    frmCopyrightReport* w = show();
    // XML settings win; the legacy text also rebuilds the columns.
    if (!set.Settings.isNull())
        w->SetSettingsXML(set.Settings.documentElement());
    else
        w->SetLegacySettings(set.LegacySettings, true);
    w->SetReportName(set.Name);
    return w;
}

frmCopyrightReport* NewCopyrightReport(QWidget*)
{
    frmCopyrightReport* w = show();
    if (w->DisplayOptions())
        w->UpdateDisplay();
    return w;
}

} // namespace CopyrightReportFN
