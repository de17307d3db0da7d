#pragma once

#include <QString>

class QWidget;
class frmCopyrightReport;

// How the main window's audio tree opens copyright reports.
namespace CopyrightReportFN {

// A saved set (numbered from 1) in a new window, not yet run; null for a set that is not there.
frmCopyrightReport* OpenSavedCopyrightReport(qint32 index, QWidget* mainWindow);
// A custom report: a new window, its options, and a run when they were confirmed.
frmCopyrightReport* NewCopyrightReport(QWidget* mainWindow);

} // namespace CopyrightReportFN
