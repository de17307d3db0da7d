#pragma once

#include "platform/vmfunctions/tyDateTime.h"

#include <QString>

class QWidget;
class frmPlayLogsReport;

// How the main window and the advert window open play-logs reports.
namespace PlayLogWindowsFN {

// A report on a settings string, shown and run at once.
frmPlayLogsReport* ShowPlayLogsReport(QWidget* mainWindow, const QString& name, const QString& settings);
// A custom report: the window, then its options; run only when they are confirmed (else it
// stays open with its defaults and an empty list).
frmPlayLogsReport* NewPlayLogsReport(QWidget* mainWindow);
// Saved set Index (from 1) of the play-log report settings; null when there is none.
frmPlayLogsReport* RunSavedPlayLogsReport(qint32 index, QWidget* mainWindow);
// The plays of one cart over a range (the advert window's play history).
frmPlayLogsReport* ShowCartPlays(const QString& cart, const tyDateTime& start, const tyDateTime& end);

} // namespace PlayLogWindowsFN
