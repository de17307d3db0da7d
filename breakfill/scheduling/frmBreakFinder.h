#pragma once

#include "breakfill/scheduling/BreakFinderFN.h"
#include "platform/vmfunctions/tyDateTime.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QStatusBar;
class QTableWidget;
class uHoverButton;

// Per day and hour of whole weeks, the breaks or adverts of the scheduled log, or the plays
// the advert records ask for. One count per window; the user may then highlight the busy
// hours and open a day's advert log from a cell.
class frmBreakFinder : public QWidget {
    Q_OBJECT
public:
    explicit frmBreakFinder(QWidget* parent = nullptr);

    // Mode 0 counts breaks, 1 adverts, from the open station database's scheduled log.
    void FindBreaks(qint32 mode);
    // Plays due per hour over a range, from the advert records.
    void FindAdvertsPerHour(const tyDateTime& start, const tyDateTime& end);

    bool Running() const { return mRunning; }
    // The week index of the grid's first week block.
    qint32 FirstWeek() const { return mGrid.FirstWeek; }

    QLabel* lblDescriptionDesc = nullptr;
    QCheckBox* chkUseColours = nullptr;
    uHoverButton* cmdStop = nullptr;
    QWidget* picLog = nullptr;
    QTableWidget* grdLog = nullptr;
    QProgressBar* progProgress = nullptr;
    QStatusBar* StatusBar1 = nullptr;

signals:
    // After each progress step of a count (tests stop or close a run here).
    void ProgressChanged(int percent);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    using Count = std::function<bool(BreakFinderFN::CountGrid&, QString& error, const BreakFinderFN::Progress&,
                                     const BreakFinderFN::Sink&)>;
    bool startRun(const QString& caption, const QString& description);
    // Runs a count and shows its grid, or says why it failed over a fresh grid.
    // Empty is what the window says when the count finds nothing to show.
    void runCount(const QString& failureText, const QString& empty, const Count& count);
    void endRun(bool counted);
    bool progress(int percent);
    void buildWeekBlocks();
    void colourBusyHours();
    void openViewer(int row, int column);
    void layoutControls();
    void resetGrid();

    BreakFinderFN::CountGrid mGrid;
    bool mRunning = false;
    bool mClosing = false;
};
