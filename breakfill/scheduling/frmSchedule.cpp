#include "breakfill/scheduling/frmSchedule.h"

#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/reports/frmPrintPreview.h"
#include "services/Globals.h"
#include "services/modDebug.h"
#include "services/modWindowHelpers.h"
#include "controls/render/uDateRange.h"
#include "platform/commonctl/uListSettings.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const char* const kWaitText = "You must wait until the current action has finished";
const char* const kPictureKey = "pictureKey";

frmSchedule*& instancePointer()
{
    static frmSchedule* instance = nullptr;
    return instance;
}

QString& animationFileSetting()
{
    static QString path;
    return path;
}

// The page pictures, drawn here: a clock face for scheduling, a crossed sheet for removal;
// the "on" forms are the lit ones.
QPixmap drawPicture(const QString& key)
{
    const bool on = key.endsWith("on");
    const bool schedule = key.startsWith("schedule");
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor body = schedule ? (on ? QColor(40, 130, 230) : QColor(110, 130, 160))
                                 : (on ? QColor(220, 70, 50) : QColor(160, 120, 115));
    p.setPen(QPen(body.darker(140), 2));
    p.setBrush(on ? body.lighter(150) : body.lighter(120));
    if (schedule) {
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.drawLine(QPointF(16, 16), QPointF(16, 8));
        p.drawLine(QPointF(16, 16), QPointF(22, 19));
    } else {
        p.drawRect(QRectF(6, 3, 20, 26));
        p.drawLine(QPointF(9, 8), QPointF(23, 24));
        p.drawLine(QPointF(23, 8), QPointF(9, 24));
    }
    return pm;
}

QLabel* makeLabel(QWidget* parent, const QString& text, const QRect& r, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Leaves the busy state however the work ends.
class BusyFrame {
public:
    BusyFrame(std::function<void()> leave) : mLeave(std::move(leave)) {}
    ~BusyFrame() { mLeave(); }
    BusyFrame(const BusyFrame&) = delete;
    BusyFrame& operator=(const BusyFrame&) = delete;

private:
    std::function<void()> mLeave;
};

} // namespace

frmSchedule::frmSchedule(QWidget* mainWindow) : QWidget(mainWindow, Qt::Window)
{
    setObjectName("frmSchedule");
    setWindowTitle("Schedule Adverts");
    // The players' hot keys come first.
    HotKeyRoute::Attach(this, QString());
    buildControls();
}

frmSchedule::~frmSchedule()
{
    unloadAnimation();
    if (instancePointer() == this)
        instancePointer() = nullptr;
}

frmSchedule& frmSchedule::Instance(QWidget* mainWindow)
{
    frmSchedule*& instance = instancePointer();
    if (!instance) {
        instance = new frmSchedule(mainWindow);
        instance->Load();
    }
    return *instance;
}

void frmSchedule::UnloadInstance()
{
    delete instancePointer();
    instancePointer() = nullptr;
}

bool frmSchedule::InstanceExists()
{
    return instancePointer() != nullptr;
}

void frmSchedule::SetAnimationFile(const QString& path)
{
    animationFileSetting() = path;
}

QString frmSchedule::AnimationFile()
{
    const QString& set = animationFileSetting();
    return set.isEmpty() ? QCoreApplication::applicationDirPath() + "/schedule.avi" : set;
}

void frmSchedule::buildControls()
{
    resize(660, 430);
    for (const char* key : {"schedule", "scheduleon", "remove", "removeon"})
        imgMainTab.insert(key, drawPicture(key));

    // Page selectors.
    auto makeSelector = [this](QFrame*& frame, QLabel*& image, QLabel*& caption, const QString& text, int top,
                               const QString& picture) {
        frame = new QFrame(this);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setGeometry(8, top, 112, 92);
        frame->setCursor(Qt::PointingHandCursor);
        image = new QLabel(frame);
        image->setGeometry(40, 10, 32, 32);
        setPicture(image, picture);
        caption = makeLabel(frame, text, QRect(4, 50, 104, 36));
        caption->setAlignment(Qt::AlignCenter);
        caption->setWordWrap(true);
        for (QObject* o : std::initializer_list<QObject*>{frame, image, caption})
            o->installEventFilter(this);
    };
    makeSelector(fraSchedule, imgSchedule, lblScheduleDesc, "Schedule Adverts", 8, "schedule");
    makeSelector(fraRemovePlayout, imgRemovePlayout, lblRemovePlayoutDesc, "Remove Playout", 108, "remove");

    // Pages: the tab headers are not used, the selectors choose the page.
    tbsOverall = new QTabWidget(this);
    tbsOverall->setGeometry(128, 8, 524, 232);
    tbsOverall->tabBar()->hide();
    auto* removePage = new QWidget;
    auto* schedulePage = new QWidget;
    tbsOverall->addTab(removePage, QString());
    tbsOverall->addTab(schedulePage, QString());
    mCurrentTab = tbsOverall->currentIndex();

    fraScheduleOptions = new QGroupBox("Options:", schedulePage);
    fraScheduleOptions->setGeometry(8, 8, 500, 170);
    ctlScheduleOptions = new uListSettings(fraScheduleOptions);
    ctlScheduleOptions->setGeometry(8, 22, 484, 140);
    cmdSchedule = new QPushButton("Schedule", schedulePage);
    cmdSchedule->setGeometry(388, 186, 120, 30);

    fraRemoveOptions = new QGroupBox("Options:", removePage);
    fraRemoveOptions->setGeometry(8, 8, 500, 170);
    lblRemovePlayoutNotice = makeLabel(fraRemoveOptions,
                                       "There are no options for removing scheduled adverts from Corvane.",
                                       QRect(12, 28, 476, 40));
    lblRemovePlayoutNotice->setWordWrap(true);
    cmdRemoveFromPlayout = new QPushButton("Remove", removePage);
    cmdRemoveFromPlayout->setGeometry(388, 186, 120, 30);

    // The range both pages act on.
    ctlDateRange = new uDateRange(this);
    ctlDateRange->InitProperties();
    ctlDateRange->move(128, 248);
    // Tall enough for the range's month calendar, which opens below either of its rows.
    resize(width(), std::max(height(), ctlDateRange->y() + ctlDateRange->OpenHeight() + 8));
    // Its controls stand at fixed places: the window keeps the size it opens with.
    setFixedSize(size());

    // Log summary.
    picLogsAvailable = new QFrame(this);
    picLogsAvailable->setGeometry(424, 248, 228, 110);
    lblLogsAvailableDesc = makeLabel(picLogsAvailable, "Logs are available for:", QRect(4, 2, 220, 18), true);
    imgClock = new QLabel(picLogsAvailable);
    imgClock->setGeometry(4, 26, 32, 32);
    imgClock->setPixmap(drawPicture("schedule"));
    lblMusicScheduledLogsDesc = makeLabel(picLogsAvailable, "Scheduled Hours to:", QRect(42, 22, 182, 16));
    lblMusicScheduled = makeLabel(picLogsAvailable, "Checking...", QRect(42, 38, 182, 32));
    lblMusicScheduled->setWordWrap(true);
    lblAdvertsScheduledDesc = makeLabel(picLogsAvailable, "Adverts Scheduled to:", QRect(42, 72, 182, 16));
    lblAdvertsScheduled = makeLabel(picLogsAvailable, "Checking...", QRect(42, 88, 182, 18));

    // Progress, over the pages while a run lasts.
    fraScheduleProgress = new QGroupBox("Scheduling Progress:", this);
    fraScheduleProgress->setGeometry(128, 8, 524, 232);
    fraScheduleProgress->setAutoFillBackground(true);
    lblOverallProcessDesc = makeLabel(fraScheduleProgress, "Overall Process:", QRect(10, 24, 120, 18), true);
    lblOverallProcess = makeLabel(fraScheduleProgress, QString(), QRect(134, 24, 380, 18));
    progOverallProcess = new QProgressBar(fraScheduleProgress);
    progOverallProcess->setGeometry(134, 44, 380, 16);
    lblCurrentProcessDesc = makeLabel(fraScheduleProgress, "Current Process:", QRect(10, 68, 120, 18), true);
    lblCurrentProcess = makeLabel(fraScheduleProgress, QString(), QRect(134, 68, 380, 18));
    progCurrentProcess = new QProgressBar(fraScheduleProgress);
    progCurrentProcess->setGeometry(134, 88, 380, 16);
    lblCurrentTaskDesc = makeLabel(fraScheduleProgress, "Current Task:", QRect(10, 112, 120, 18), true);
    lblCurrentTask = makeLabel(fraScheduleProgress, QString(), QRect(134, 112, 380, 18));
    lblInformationDesc = makeLabel(fraScheduleProgress, "Information:", QRect(10, 140, 120, 18), true);
    for (int i = 1; i <= 2; ++i) {
        lblReportDesc[i] = makeLabel(fraScheduleProgress, "n/a", QRect(134, 140 + (i - 1) * 22, 320, 18));
        lblReportCount[i] = makeLabel(fraScheduleProgress, QString(), QRect(458, 140 + (i - 1) * 22, 56, 18));
        lblReportCount[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (QProgressBar* bar : {progOverallProcess, progCurrentProcess}) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    fraScheduleProgress->hide();

    // Busy animation.
    pnlAnimation = new QFrame(this);
    pnlAnimation->setFrameShape(QFrame::Panel);
    pnlAnimation->setFrameShadow(QFrame::Sunken);
    pnlAnimation->setGeometry(8, 210, 112, 40);
    animSchedule = new QProgressBar(pnlAnimation);
    animSchedule->setGeometry(6, 10, 100, 20);
    animSchedule->setTextVisible(false);
    animSchedule->setRange(0, 1);
    pnlAnimation->hide();

    cmdSchedule->setIcon([this] {
        QIcon icon(imgMainTab.value("schedule"));
        icon.addPixmap(imgMainTab.value("scheduleon"), QIcon::Active);
        return icon;
    }());
    cmdRemoveFromPlayout->setIcon([this] {
        QIcon icon(imgMainTab.value("remove"));
        icon.addPixmap(imgMainTab.value("removeon"), QIcon::Active);
        return icon;
    }());

    connect(tbsOverall, &QTabWidget::currentChanged, this, [this](int) {
        const int previous = mCurrentTab;
        mCurrentTab = tbsOverall->currentIndex();
        tbsOverall_Click(previous);
    });
    connect(cmdSchedule, &QPushButton::clicked, this, [this] { cmdSchedule_Click(); });
    connect(cmdRemoveFromPlayout, &QPushButton::clicked, this, [this] { cmdRemoveFromPlayout_Click(); });
    connect(ctlDateRange, &uDateRange::StartChanged, this, [this] { UpdateButton(); });
    connect(ctlDateRange, &uDateRange::EndChanged, this, [this] { UpdateButton(); });
    connect(ctlDateRange, &uDateRange::Resize, this, [this] { ctlDateRange->raise(); });
}

void frmSchedule::Load()
{
    if (mLoaded)
        return;
    mLoaded = true;
    const QString animation = AnimationFile();
    mAnimationAvailable = QFileInfo(animation).isFile();
    // No decoder for the file's frames here: a running busy bar stands for them.
    if (mAnimationAvailable)
        animSchedule->setToolTip(QFileInfo(animation).fileName());
    pnlAnimation->hide();

    ctlScheduleOptions->Clear();
    ctlScheduleOptions->AddGroup("SCHEDULING", "Scheduling Options");
    ctlScheduleOptions->AddCheckItem("FORCEFULL", "Force any remaining non-scheduled adverts into best case breaks",
                                     "SCHEDULING", false);
    ctlScheduleOptions->AddCheckItem("DIAGNOSTICMODE", "Create detailed Diagnostic logs during Scheduling",
                                     "SCHEDULING", false);

    if (parentWidget())
        KeepFormInsideParent(parentWidget(), this);
    show();
    platform::Ui().DoEvents();
    ReadLogDetails(false);
}

QString frmSchedule::PictureKey(const QLabel* image)
{
    return image ? image->property(kPictureKey).toString() : QString();
}

void frmSchedule::setPicture(QLabel* image, const QString& key)
{
    image->setProperty(kPictureKey, key);
    image->setPixmap(imgMainTab.value(key));
}

bool frmSchedule::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == fraSchedule || watched == imgSchedule || watched == lblScheduleDesc) {
            SelectorClicked(tabSchedule);
            return true;
        }
        if (watched == fraRemovePlayout || watched == imgRemovePlayout || watched == lblRemovePlayoutDesc) {
            SelectorClicked(tabRemove);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmSchedule::SelectorClicked(Tab tab)
{
    tbsOverall->setCurrentIndex(tab);
    tbsOverall->setFocus();
}

void frmSchedule::tbsOverall_Click(int previousTab)
{
    if (previousTab == tabRemove)
        setPicture(imgRemovePlayout, "remove");
    else if (previousTab == tabSchedule)
        setPicture(imgSchedule, "schedule");
    if (tbsOverall->currentIndex() == tabRemove) {
        DisplayRemovePlayout();
        mHelpContext = 62000;
    } else if (tbsOverall->currentIndex() == tabSchedule) {
        DisplaySchedule();
        mHelpContext = 51000;
    }
}

void frmSchedule::DisplaySchedule()
{
    if (tbsOverall->currentIndex() == tabSchedule) {
        setWindowTitle("Schedule");
        setPicture(imgSchedule, "scheduleon");
    } else {
        tbsOverall->setCurrentIndex(tabSchedule);
    }
}

void frmSchedule::DisplayRemovePlayout()
{
    if (tbsOverall->currentIndex() == tabRemove) {
        setWindowTitle("Remove from Playout System(s)");
        setPicture(imgRemovePlayout, "removeon");
    } else {
        tbsOverall->setCurrentIndex(tabRemove);
    }
}

void frmSchedule::UpdateButton()
{
    const bool ok = ctlDateRange->CheckDates(true, true, true);
    cmdSchedule->setEnabled(ok);
    cmdRemoveFromPlayout->setEnabled(ok);
}

void frmSchedule::enterBusy(Operation op)
{
    mBusy = true;
    if (mAnimationAvailable) {
        pnlAnimation->show();
        pnlAnimation->raise();
        animSchedule->setRange(0, 0);
        mAnimationRunning = true;
    }
    if (op != Operation::Removal)
        cmdSchedule->setEnabled(false);
    if (op != Operation::Scheduling)
        cmdRemoveFromPlayout->setEnabled(false);
    if (op != Operation::Removal) {
        fraScheduleProgress->show();
        fraScheduleProgress->raise();
    }
    if (op == Operation::Summary)
        platform::Ui().SetWaitCursor(true);
    emit BusyChanged(true);
}

void frmSchedule::leaveBusy(Operation op)
{
    if (op != Operation::Removal)
        fraScheduleProgress->hide();
    if (op != Operation::Removal)
        cmdSchedule->setEnabled(true);
    if (op != Operation::Scheduling)
        cmdRemoveFromPlayout->setEnabled(true);
    if (mAnimationAvailable && mAnimationRunning) {
        animSchedule->setRange(0, 1);
        pnlAnimation->hide();
    }
    if (op == Operation::Summary)
        platform::Ui().SetWaitCursor(false);
    mBusy = false;
    emit BusyChanged(false);
}

void frmSchedule::unloadAnimation()
{
    if (mAnimationAvailable) {
        if (animSchedule)
            animSchedule->setRange(0, 1);
        mAnimationRunning = false;
        if (pnlAnimation)
            pnlAnimation->hide();
    }
}

void frmSchedule::closeEvent(QCloseEvent* event)
{
    if (mBusy) {
        // The pointer goes back to what it was, not to an hourglass nobody turns off.
        const bool waiting = platform::Ui().WaitCursor();
        if (waiting)
            platform::Ui().SetWaitCursor(false);
        platform::Ui().MsgBox(kWaitText, platform::vbExclamation, cGeneralFunctions::AppTitle());
        if (waiting)
            platform::Ui().SetWaitCursor(true);
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmSchedule::SetCurrentProcessName(const QString& name)
{
    mCurrentProcessName = name;
    cScheduleProgress::SetCurrentProcessName(name);
}

void frmSchedule::Changed()
{
    if (mRepainting)
        return;
    mRepainting = true;
    auto setText = [this](QLabel* label, const QString& text) {
        if (label->text() == text)
            return;
        label->setText(text);
        // The run keeps the event loop busy: paint now so the display follows it.
        if (label->isVisible())
            label->repaint();
    };
    setText(lblOverallProcess, OverallProcessName());
    setText(lblCurrentProcess, cScheduleProgress::CurrentProcessName());
    setText(lblCurrentTask, CurrentTaskName());
    for (int i = 1; i <= 2; ++i) {
        setText(lblReportDesc[i], ReportDescription(i));
        setText(lblReportCount[i], ReportCount(i));
    }
    if (progOverallProcess->value() != OverallProcessProgressPercent())
        progOverallProcess->setValue(OverallProcessProgressPercent());
    if (progCurrentProcess->value() != CurrentProcessProgressPercent())
        progCurrentProcess->setValue(CurrentProcessProgressPercent());
    mRepainting = false;
}

void frmSchedule::cmdSchedule_Click()
{
    if (mBusy) {
        // The running action's outcome stays as it is.
        platform::Ui().MsgBox(kWaitText, platform::vbExclamation, cGeneralFunctions::AppTitle());
        return;
    }
    mLastOutcome = ScheduleRun::Outcome{};
    mLastRunReachedScheduler = false;
    mLastRunRefusedByRange = false;
    if (!ctlDateRange->CheckDates(false, true, true)) {
        mLastRunRefusedByRange = true;
        return;
    }
    ScheduleRun::Request request;
    request.Start = ctlDateRange->GetStartDate();
    request.End = ctlDateRange->GetEndDate();
    request.ForceFull = ctlScheduleOptions->Value("FORCEFULL");
    request.DiagnosticMode = ctlScheduleOptions->Value("DIAGNOSTICMODE");

    std::unique_ptr<BusyFrame> busy;
    request.Started = [this, &busy] {
        enterBusy(Operation::Scheduling);
        busy = std::make_unique<BusyFrame>([this] { leaveBusy(Operation::Scheduling); });
        mLastRunReachedScheduler = true;
    };
    mLastOutcome = ScheduleRun::RunScheduling(request, this);
    if (!mLastOutcome.Started)
        return;
    // Hours that went in change the summary even when others failed.
    if (mLastOutcome.Pushed || mLastOutcome.Push.Completed)
        ReadLogDetails(true);
    busy.reset();

    const QString logFile = Globals().gApplicationLogFile;
    if (!Globals().gSilentMode && !logFile.isEmpty() && QFileInfo(logFile).size() > 0)
        frmPrintPreview::DisplayFile(logFile, "Advert Scheduling Log", 1, false);
}

void frmSchedule::cmdRemoveFromPlayout_Click()
{
    if (mBusy) {
        platform::Ui().MsgBox(kWaitText, platform::vbExclamation, cGeneralFunctions::AppTitle());
        return;
    }
    if (!ctlDateRange->CheckDates(false, true, true))
        return;
    std::shared_ptr<IStationDatabase> db = Globals().gStationDatabase;
    if (!db || !db->IsOpen()) {
        platform::Ui().MsgBox("You must select a valid Station Database", platform::vbInformation,
                              cGeneralFunctions::AppTitle());
        return;
    }
    const tyDateTime start = ctlDateRange->GetStartDate();
    const tyDateTime end = ctlDateRange->GetEndDate();
    if (platform::Ui().MsgBox("Are you sure you want to remove the Adverts from the Scheduled Log?",
                              platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                              cGeneralFunctions::AppTitle()) != platform::vbYes)
        return;
    enterBusy(Operation::Removal);
    BusyFrame busy([this] { leaveBusy(Operation::Removal); });
    const qint32 code = ScheduleRun::RunRemoval(start, end);
    DebugTrace("Removal of scheduled adverts gave " + QString::number(code), dbmNormal);
    if (code == 0)
        ReadLogDetails(false);
}

void frmSchedule::ReadLogDetails(bool SilentMode)
{
    DebugTrace(QString("Started ReadLogDetails - SilentMode=") + (SilentMode ? "True" : "False"), dbmNormal, vmIndent);
    std::shared_ptr<IStationDatabase> db = Globals().gStationDatabase;
    if (!db || !db->IsOpen()) {
        DebugTrace("Exiting ReadLogDetails - no Station Database", dbmNormal, vmOutdent);
        return;
    }
    {
        enterBusy(Operation::Summary);
        BusyFrame busy([this] { leaveBusy(Operation::Summary); });
        lblAdvertsScheduled->clear();
        lblMusicScheduled->clear();
        const ScheduleRun::LogDetails d = ScheduleRun::ReadLogDetails(*db, this);
        lblMusicScheduled->setText(d.MusicScheduled);
        lblAdvertsScheduled->setText(d.AdvertsScheduled);
        UpdateButton();
        db.reset();
        ctlDateRange->SetLatestDate(d.Latest);
        ctlDateRange->SetEarliestDate(d.Earliest);
        tyDateTime start = d.PresetStart;
        tyDateTime end = d.PresetEnd;
        ctlDateRange->SetStartDate(start);
        ctlDateRange->SetEndDate(end);
    }
    DebugTrace("Finished ReadLogDetails", dbmNormal, vmOutdent);
}

int frmSchedule::LastExitStatus() const
{
    if (mLastRunRefusedByRange)
        return ScheduleRun::usRefused;
    return ScheduleRun::ExitStatus(mLastOutcome);
}

int RunScheduleWindowUnattended(const QString& startText, const QString& endText, QWidget* mainWindow)
{
    DebugTrace("Unattended scheduling through the schedule window", dbmNormal);
    frmSchedule& window = frmSchedule::Instance(mainWindow);
    window.show();
    window.DisplaySchedule();
    if (std::shared_ptr<IStationDatabase> db = Globals().gStationDatabase; db && db->IsOpen()) {
        ScheduleRun::UnattendedRange range;
        if (const int status = ScheduleRun::ReadUnattendedRange(*db, startText, endText, range);
            status != ScheduleRun::usDone)
            return status;
        if (range.StartGiven)
            window.ctlDateRange->SetStartDate(range.Start);
        if (range.EndGiven)
            window.ctlDateRange->SetEndDate(range.End);
    }
    // The options stay off in an unattended run.
    window.ctlScheduleOptions->SetValue("FORCEFULL", false);
    window.ctlScheduleOptions->SetValue("DIAGNOSTICMODE", false);
    window.cmdSchedule_Click();
    const int status = window.LastExitStatus();
    const ScheduleRun::Outcome& o = window.LastOutcome();
    DebugTrace("Unattended scheduling " + QString(status == 0 ? "succeeded" : "failed") + " (status " +
                   QString::number(status) + ")" + (o.Push.Text.isEmpty() ? QString() : ": " + o.Push.Text),
               dbmNormal);
    return status;
}
