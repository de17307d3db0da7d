#pragma once

#include "breakfill/scheduling/ScheduleRun.h"
#include "breakfill/scheduling/cScheduleProgress.h"

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QTabWidget;
class uDateRange;
class uHoverButton;
class uListSettings;

// The schedule window: fills the advert breaks of a range of hours and pushes them into the
// scheduled log, or removes the scheduled adverts again, and shows how far the log reaches
// and up to which hour it holds adverts. It follows a run as its progress callback.
class frmSchedule : public QWidget, public cScheduleProgress {
    Q_OBJECT
public:
    enum Tab { tabRemove = 0, tabSchedule = 1 };
    enum class Operation { Scheduling, Removal, Summary };

    explicit frmSchedule(QWidget* mainWindow = nullptr);
    ~frmSchedule() override;

    // The program's one schedule window, created and loaded on first use.
    static frmSchedule& Instance(QWidget* mainWindow = nullptr);
    // Unloads the one window (the program's shut-down; tests).
    static void UnloadInstance();
    static bool InstanceExists();

    // The window's first use: the animation, the options list, the pictures, shown inside
    // the main window, then the log summary.
    void Load();
    bool Loaded() const { return mLoaded; }

    void DisplaySchedule();
    void DisplayRemovePlayout();
    void UpdateButton();
    // The scheduling run over the range control's hours.
    void cmdSchedule_Click();
    // The removal of the scheduled adverts of the range, after a question.
    void cmdRemoveFromPlayout_Click();
    // The scheduled-log summary and the preset of the range.
    void ReadLogDetails(bool SilentMode);

    // The page selectors act as buttons.
    void SelectorClicked(Tab tab);

    bool Busy() const { return mBusy; }
    bool AnimationAvailable() const { return mAnimationAvailable; }
    bool AnimationRunning() const { return mAnimationRunning; }
    qint32 HelpContextID() const { return mHelpContext; }
    // What the last scheduling run did (refused runs have Started false).
    const ScheduleRun::Outcome& LastOutcome() const { return mLastOutcome; }
    bool LastRunReachedScheduler() const { return mLastRunReachedScheduler; }
    // The exit status of the last scheduling run for an unattended start.
    int LastExitStatus() const;
    // The picture key an image shows ("schedule", "scheduleon", "remove", "removeon").
    static QString PictureKey(const QLabel* image);

    // Where the busy animation is looked for: "schedule.avi" in the program's folder unless
    // set before Load.
    static void SetAnimationFile(const QString& path);
    static QString AnimationFile();

    // iScheduleCallback: the stored process name, without the time being scheduled.
    QString CurrentProcessName() const override { return mCurrentProcessName; }
    void SetCurrentProcessName(const QString& name) override;

    // Controls, by their names.
    QFrame* fraSchedule = nullptr;
    QLabel* imgSchedule = nullptr;
    QLabel* lblScheduleDesc = nullptr;
    QFrame* fraRemovePlayout = nullptr;
    QLabel* imgRemovePlayout = nullptr;
    QLabel* lblRemovePlayoutDesc = nullptr;
    QTabWidget* tbsOverall = nullptr;
    QGroupBox* fraScheduleOptions = nullptr;
    uListSettings* ctlScheduleOptions = nullptr;
    uHoverButton* cmdSchedule = nullptr;
    QGroupBox* fraRemoveOptions = nullptr;
    QLabel* lblRemovePlayoutNotice = nullptr;
    uHoverButton* cmdRemoveFromPlayout = nullptr;
    uDateRange* ctlDateRange = nullptr;
    QFrame* picLogsAvailable = nullptr;
    QLabel* lblLogsAvailableDesc = nullptr;
    QLabel* imgClock = nullptr;
    QLabel* lblMusicScheduledLogsDesc = nullptr;
    QLabel* lblMusicScheduled = nullptr;
    QLabel* lblAdvertsScheduledDesc = nullptr;
    QLabel* lblAdvertsScheduled = nullptr;
    QGroupBox* fraScheduleProgress = nullptr;
    QLabel* lblOverallProcessDesc = nullptr;
    QLabel* lblOverallProcess = nullptr;
    QProgressBar* progOverallProcess = nullptr;
    QLabel* lblCurrentProcessDesc = nullptr;
    QLabel* lblCurrentProcess = nullptr;
    QProgressBar* progCurrentProcess = nullptr;
    QLabel* lblCurrentTaskDesc = nullptr;
    QLabel* lblCurrentTask = nullptr;
    QLabel* lblInformationDesc = nullptr;
    QLabel* lblReportDesc[3] = {nullptr, nullptr, nullptr}; // elements 1 and 2
    QLabel* lblReportCount[3] = {nullptr, nullptr, nullptr};
    QFrame* pnlAnimation = nullptr;
    QProgressBar* animSchedule = nullptr; // stands for the animation: a running busy bar
    QHash<QString, QPixmap> imgMainTab;

signals:
    // The busy state was entered (true) or left (false).
    void BusyChanged(bool busy);

protected:
    void Changed() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void tbsOverall_Click(int previousTab);
    void setPicture(QLabel* image, const QString& key);
    void enterBusy(Operation op);
    void leaveBusy(Operation op);
    void unloadAnimation();

    bool mBusy = false;
    bool mAnimationAvailable = false;
    bool mAnimationRunning = false;
    QString mCurrentProcessName;
    bool mLoaded = false;
    int mCurrentTab = tabRemove;
    qint32 mHelpContext = 0;
    ScheduleRun::Outcome mLastOutcome;
    bool mLastRunReachedScheduler = false;
    bool mLastRunRefusedByRange = false;
    bool mRepainting = false;
};

// "/SCHEDULE" through the window: loads and shows it, selects the Schedule page, sets the
// range from the "/start" and "/end" texts (either may be empty: the window's preset then
// stands), runs the scheduling and returns the exit status (ScheduleRun::UnattendedStatus,
// 0 when it succeeded). Bad ranges are refused with a message (traced when silent).
int RunScheduleWindowUnattended(const QString& startText, const QString& endText, QWidget* mainWindow = nullptr);
