/*
 * Lets the user schedule adverts for a date range or remove them from the scheduled log, in one
 * shared window with two pages. Instance creates the window, and Load shows it and reads the log
 * summary, which also presets the range both pages act on. A scheduling run goes from
 * cmdSchedule_Click to ScheduleRun, which gets this window as its progress display, and Changed
 * paints the steps. enterBusy and leaveBusy bracket the work, while mBusy keeps out a second run
 * and a close. RunScheduleWindowUnattended drives the same window through the same click handler.
 */
#include "breakfill/scheduling/frmSchedule.h"
#include "services/WindowClosing.h"

#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/reports/frmPrintPreview.h"
#include "services/Globals.h"
#include "services/modDebug.h"
#include "services/modWindowHelpers.h"
#include "breakfill/scheduling/frmScheduleLayout.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/render/GraphicFunctions.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uDateRange.h"
#include "controls/render/uHoverButton.h"
#include "platform/commonctl/uListSettings.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>

namespace {

const char* const kPictureKey = "pictureKey";

// Returns the pointer by reference, so that Instance, UnloadInstance, closeEvent and the
// destructor read and write the same one. It is null while no window is held.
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

// The page pictures, drawn here in the renderer's colours: a clock face for scheduling, a
// crossed sheet for removal; the "on" forms are lit.
QPixmap drawPicture(const QString& key, const cGraphicsRenderer& renderer)
{
    // The key decides both shape and lighting: "removeon" lacks the "schedule" prefix and ends
    // with "on", so it gives a lit crossed sheet.
    const bool on = key.endsWith("on");
    const bool schedule = key.startsWith("schedule");
    const QSize size = Twips::Rect(0, 0, 480, 480).size();
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes are drawn on a 32 by 32 grid and scaled to the pixmap. 480 twips are a third of
    // an inch, or 32 pixels at 96 dots an inch, where the scale is 1.
    p.scale(size.width() / 32.0, size.height() / 32.0);
    p.setPen(QPen(GraphicFunctions::ToQColor(renderer.TextColour()), 2));
    p.setBrush(GraphicFunctions::ToQColor(OLE_COLOR(on ? renderer.LightColour() : renderer.InnerColour())));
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

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, bool bold = false)
{
    auto* l = DialogLook::Make<QLabel>(parent, name, text);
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
    // The callable must not be empty, since the destructor calls it without a test. Copying is
    // deleted because a copy would leave the busy state a second time.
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
    // No road of closing the program frees the window under a run.
    WindowClosing::WatchBusy(this, [this] { return mBusy; });
}

// The pointer is cleared only if it still names this window. closeEvent clears it and defers the
// deletion, so by now a newer window may be held there.
frmSchedule::~frmSchedule()
{
    unloadAnimation();
    if (instancePointer() == this)
        instancePointer() = nullptr;
}

// mainWindow counts only when the window is created. The shared pointer is set before Load runs,
// because Load processes events, and a call of Instance from one of them must find this window
// rather than make a second.
frmSchedule& frmSchedule::Instance(QWidget* mainWindow)
{
    frmSchedule*& instance = instancePointer();
    if (!instance) {
        instance = new frmSchedule(mainWindow);
        instance->Load();
    }
    return *instance;
}

// Deletes at once, where closeEvent defers, so it must not be called from within one of the
// window's own methods. With no window it does nothing.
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

// Builds in order of need: the pictures before the selectors and buttons that show them, and the
// signal connections last, so that adding the tabs and setting up the range does not yet call the
// handlers.
void frmSchedule::buildControls()
{
    using namespace frmScheduleLayout;
    const auto renderer = cGraRendSvc().DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());
    for (const char* key : {"schedule", "scheduleon", "remove", "removeon"})
        imgMainTab.insert(key, drawPicture(key, *renderer));

    // Page selectors.
    auto makeSelector = [this, &renderer](QFrame*& frame, const char* frameName, QLabel*& image, const char* imageName,
                                          QLabel*& caption, const char* captionName, const QString& text,
                                          const QString& picture) {
        frame = DialogLook::Make<QFrame>(this, frameName);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setCursor(Qt::PointingHandCursor);
        DialogLook::Fill(frame, renderer->InnerColour(), renderer->InnerTextColour());
        image = DialogLook::Make<QLabel>(frame, imageName);
        image->setAlignment(Qt::AlignCenter);
        setPicture(image, picture);
        caption = makeLabel(frame, captionName, text);
        caption->setAlignment(Qt::AlignCenter);
        caption->setWordWrap(true);
        for (QObject* o : std::initializer_list<QObject*>{frame, image, caption})
            o->installEventFilter(this);
    };
    makeSelector(fraSchedule, "fraSchedule", imgSchedule, "imgSchedule", lblScheduleDesc, "lblScheduleDesc",
                 "Schedule Adverts", "schedule");
    makeSelector(fraRemovePlayout, "fraRemovePlayout", imgRemovePlayout, "imgRemovePlayout", lblRemovePlayoutDesc,
                 "lblRemovePlayoutDesc", "Remove Playout", "remove");
    DialogLook::Place(fraSchedule, ScheduleSelector);
    DialogLook::Place(fraRemovePlayout, RemoveSelector);

    // Pages: the tab headers are not used, the selectors choose the page.
    tbsOverall = DialogLook::Make<QTabWidget>(this, "tbsOverall");
    tbsOverall->tabBar()->hide();
    auto page = [this, &renderer](const char* name) {
        auto* w = new QWidget;
        w->setObjectName(name);
        DialogLook::Fill(w, renderer->MainColour(), renderer->TextColour());
        tbsOverall->addTab(w, QString());
        return w;
    };
    // SelectorClicked and tbsOverall_Click use Tab values as page indexes, so the order in which
    // pages are added must agree with that enum.
    QWidget* removePage = page("picRemovePage");
    QWidget* schedulePage = page("picSchedulePage");
    mCurrentTab = tbsOverall->currentIndex();

    auto button = [&renderer](QWidget* parent, const char* name, const QString& caption, const QPixmap& picture,
                              const QPixmap& on) {
        auto* b = DialogLook::Make<uHoverButton>(parent, name);
        b->SetCaption(caption);
        DialogLook::SkinButton(b, *renderer);
        // The page pictures at button size, beside the caption.
        const QSize size = Twips::Rect(0, 0, 240, 240).size();
        b->SetOrientation(hcoHorizontal);
        b->SetPicture(picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        b->SetHovPicture(on.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        b->SetDownPicture(on.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return b;
    };
    fraScheduleOptions = DialogLook::Make<QGroupBox>(schedulePage, "fraScheduleOptions", "Options:");
    ctlScheduleOptions = DialogLook::Make<uListSettings>(fraScheduleOptions, "ctlScheduleOptions");
    cmdSchedule = button(schedulePage, "cmdSchedule", "Schedule", imgMainTab.value("schedule"),
                         imgMainTab.value("scheduleon"));
    DialogLook::Place(schedulePage, SchedulePage);
    DialogLook::Place(fraScheduleOptions, ScheduleOptions);

    fraRemoveOptions = DialogLook::Make<QGroupBox>(removePage, "fraRemoveOptions", "Options:");
    lblRemovePlayoutNotice = makeLabel(fraRemoveOptions, "lblRemovePlayoutNotice",
                                       "There are no options for removing scheduled adverts from Corvane.");
    lblRemovePlayoutNotice->setWordWrap(true);
    cmdRemoveFromPlayout = button(removePage, "cmdRemoveFromPlayout", "Remove", imgMainTab.value("remove"),
                                  imgMainTab.value("removeon"));
    DialogLook::Place(removePage, RemovePage);
    DialogLook::Place(fraRemoveOptions, RemoveOptions);

    // The range both pages act on.
    ctlDateRange = DialogLook::Make<uDateRange>(this, "ctlDateRange");
    ctlDateRange->InitProperties();

    // Log summary.
    picLogsAvailable = DialogLook::Make<QFrame>(this, "picLogsAvailable");
    lblLogsAvailableDesc = makeLabel(picLogsAvailable, "lblLogsAvailableDesc", "Logs are available for:", true);
    imgClock = DialogLook::Make<QLabel>(picLogsAvailable, "imgClock");
    imgClock->setPixmap(imgMainTab.value("schedule"));
    lblMusicScheduledLogsDesc = makeLabel(picLogsAvailable, "lblMusicScheduledLogsDesc", "Scheduled Hours to:");
    lblMusicScheduled = makeLabel(picLogsAvailable, "lblMusicScheduled", "Checking...");
    lblMusicScheduled->setWordWrap(true);
    lblAdvertsScheduledDesc = makeLabel(picLogsAvailable, "lblAdvertsScheduledDesc", "Adverts Scheduled to:");
    lblAdvertsScheduled = makeLabel(picLogsAvailable, "lblAdvertsScheduled", "Checking...");
    DialogLook::Place(picLogsAvailable, LogsAvailable);

    // Progress, over the pages while a run lasts.
    fraScheduleProgress = DialogLook::Make<QGroupBox>(this, "fraScheduleProgress", "Scheduling Progress:");
    fraScheduleProgress->setAutoFillBackground(true);
    lblOverallProcessDesc = makeLabel(fraScheduleProgress, "lblOverallProcessDesc", "Overall Process:", true);
    lblOverallProcess = makeLabel(fraScheduleProgress, "lblOverallProcess", QString());
    progOverallProcess = DialogLook::Make<QProgressBar>(fraScheduleProgress, "progOverallProcess");
    lblCurrentProcessDesc = makeLabel(fraScheduleProgress, "lblCurrentProcessDesc", "Current Process:", true);
    lblCurrentProcess = makeLabel(fraScheduleProgress, "lblCurrentProcess", QString());
    progCurrentProcess = DialogLook::Make<QProgressBar>(fraScheduleProgress, "progCurrentProcess");
    lblCurrentTaskDesc = makeLabel(fraScheduleProgress, "lblCurrentTaskDesc", "Current Task:", true);
    lblCurrentTask = makeLabel(fraScheduleProgress, "lblCurrentTask", QString());
    lblInformationDesc = makeLabel(fraScheduleProgress, "lblInformationDesc", "Information:", true);
    for (int i = 1; i <= 2; ++i) {
        lblReportDesc[i] = makeLabel(fraScheduleProgress, i == 1 ? "lblReportDesc1" : "lblReportDesc2", "n/a");
        lblReportCount[i] = makeLabel(fraScheduleProgress, i == 1 ? "lblReportCount1" : "lblReportCount2", QString());
        lblReportCount[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (QProgressBar* bar : {progOverallProcess, progCurrentProcess}) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    DialogLook::Place(fraScheduleProgress, ScheduleProgress);
    fraScheduleProgress->hide();

    // Busy animation.
    pnlAnimation = DialogLook::Make<QFrame>(this, "pnlAnimation");
    pnlAnimation->setFrameShape(QFrame::Panel);
    pnlAnimation->setFrameShadow(QFrame::Sunken);
    animSchedule = DialogLook::Make<QProgressBar>(pnlAnimation, "animSchedule");
    animSchedule->setTextVisible(false);
    // A range of 0 to 1 holds the bar still; enterBusy sets 0 to 0, which Qt shows as a moving
    // busy bar.
    animSchedule->setRange(0, 1);
    DialogLook::Place(pnlAnimation, Animation);
    pnlAnimation->hide();

    DialogLook::Place(this, Window);
    // The range's width follows its font, its height the open calendar: the window takes the
    // size both need and keeps it, as its controls stand at fixed places.
    const int rangeWidth = std::max(ctlDateRange->width(), ctlDateRange->MinimumLayoutWidth());
    const tyLayout layout = ComputeLayout(Twips::FromPixelsX(rangeWidth), Twips::FromPixelsY(ctlDateRange->OpenHeight()));
    picLogsAvailable->move(Twips::ToPixelsX(layout.LogsLeft), picLogsAvailable->y());
    for (QWidget* pages : {static_cast<QWidget*>(tbsOverall), static_cast<QWidget*>(fraScheduleProgress)})
        pages->resize(Twips::ToPixelsX(layout.PagesWidth), pages->height());
    setFixedSize(Twips::ToPixelsX(layout.InnerWidth), Twips::ToPixelsY(layout.InnerHeight));

    // tbsOverall_Click needs the page being left in order to put out its picture, and Qt passes
    // only the new index, so mCurrentTab keeps the old one between changes.
    connect(tbsOverall, &QTabWidget::currentChanged, this, [this](int) {
        const int previous = mCurrentTab;
        mCurrentTab = tbsOverall->currentIndex();
        tbsOverall_Click(previous);
    });
    connect(cmdSchedule, &uHoverButton::Click, this, [this] { cmdSchedule_Click(); });
    connect(cmdRemoveFromPlayout, &uHoverButton::Click, this, [this] { cmdRemoveFromPlayout_Click(); });
    connect(ctlDateRange, &uDateRange::StartChanged, this, [this] { UpdateButton(); });
    connect(ctlDateRange, &uDateRange::EndChanged, this, [this] { UpdateButton(); });
    connect(ctlDateRange, &uDateRange::Resize, this, [this] { ctlDateRange->raise(); });
}

// Runs once per window. The window is shown and events are processed before the log is read, so
// that the user has it on screen during the read. The option keys added here must match those
// cmdSchedule_Click asks for.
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

// Key and pixmap are set together, so that PictureKey names the picture on display. A key missing
// from imgMainTab gives an empty pixmap.
void frmSchedule::setPicture(QLabel* image, const QString& key)
{
    image->setProperty(kPictureKey, key);
    image->setPixmap(imgMainTab.value(key));
}

// The frame, the picture and the caption of a selector act as one button. Any mouse button counts,
// and returning true keeps the release from the widget itself.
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

// Puts out the picture of the page left and has the Display method light the new one. The tab
// widget already holds the new index, so that method takes its first branch and does not switch
// again.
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

// With another page showing, this works in two passes: setCurrentIndex raises currentChanged, and
// tbsOverall_Click calls back in here with the page now current, which sets the title and picture.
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

// Scheduling and the summary take the progress panel and the Schedule button, removal and the
// summary the Remove button; only the summary sets the wait cursor. mBusy is set first, so that
// slots of BusyChanged already find the window busy. Each call needs a leaveBusy with the same op,
// which the callers leave to a BusyFrame.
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

// Undoes enterBusy for the same op. mBusy is a flag and not a depth count: when ReadLogDetails
// runs inside another operation, its leave already clears it, so the outer operation should do no
// more work after that than leave.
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
    // Cleared before the signal, so that a slot which closes the window or starts new work is not
    // turned away.
    mBusy = false;
    emit BusyChanged(false);
}

// Both closeEvent and the destructor call this, so a second call must do no harm. The child
// controls still exist in the destructor, as QWidget deletes them only afterwards.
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
        WindowClosing::SayWait();
        event->ignore();
        return;
    }
    // Closed, the window unloads: the next opening loads it afresh (options off, the summary
    // and the range read again).
    unloadAnimation();
    // The pointer is let go before the deletion, which follows later from the event loop, so that
    // a call of Instance in between makes a new window. Inside a QMdiSubWindow no deletion is
    // scheduled here.
    if (instancePointer() == this) {
        instancePointer() = nullptr;
        if (!qobject_cast<QMdiSubWindow*>(parentWidget()))
            deleteLater();
    }
    QWidget::closeEvent(event);
}

void frmSchedule::SetCurrentProcessName(const QString& name)
{
    mCurrentProcessName = name;
    cScheduleProgress::SetCurrentProcessName(name);
}

// Copies the progress values to the controls, touching only those that differ to spare needless
// painting. If painting leads back in here, mRepainting ends the inner call at once, and newer
// values wait for the next call.
void frmSchedule::Changed()
{
    if (mRepainting)
        return;
    mRepainting = true;
    auto setText = [](QLabel* label, const QString& text) {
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

// The last outcome is reset only past the busy test, and a range that fails the check is noted
// separately, because LastExitStatus must tell that refusal from the result of a run.
void frmSchedule::cmdSchedule_Click()
{
    if (mBusy) {
        // The running action's outcome stays as it is.
        platform::Ui().MsgBox(WindowClosing::WaitText(), platform::vbExclamation, cGeneralFunctions::AppTitle());
        return;
    }
    mLastOutcome = ScheduleRun::Outcome{};
    mLastRunReachedScheduler = false;
    mLastRunRefusedByRange = false;
    // Checked again on the click, as leaveBusy enables the button without looking at the range.
    if (!ctlDateRange->CheckDates(false, true, true)) {
        mLastRunRefusedByRange = true;
        return;
    }
    ScheduleRun::Request request;
    request.Start = ctlDateRange->GetStartDate();
    request.End = ctlDateRange->GetEndDate();
    request.ForceFull = ctlScheduleOptions->Value("FORCEFULL");
    request.DiagnosticMode = ctlScheduleOptions->Value("DIAGNOSTICMODE");

    // Declared outside the callback so that the guard it creates lives on during the run; an early
    // return or an exception then still leaves the busy state. The callback refers to this local,
    // so it may be called only while this method runs.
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
    // Leaves the busy state before the log is shown, so that the window is usable again while the
    // preview is open.
    busy.reset();

    const QString logFile = Globals().gApplicationLogFile;
    // size() gives 0 for a missing file, so a missing log is passed over like an empty one.
    if (!Globals().gSilentMode && !logFile.isEmpty() && QFileInfo(logFile).size() > 0)
        frmPrintPreview::DisplayFile(logFile, "Advert Scheduling Log", 1, false);
}

// Four tests come in turn: busy, range, database and the user's answer. The busy state is entered
// only after the last, so a refused click leaves nothing to undo.
void frmSchedule::cmdRemoveFromPlayout_Click()
{
    if (mBusy) {
        platform::Ui().MsgBox(WindowClosing::WaitText(), platform::vbExclamation, cGeneralFunctions::AppTitle());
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
    // Read before the question is asked, so that the range cannot change between the question and
    // the removal.
    const tyDateTime start = ctlDateRange->GetStartDate();
    const tyDateTime end = ctlDateRange->GetEndDate();
    // The second button is the default, so Enter alone answers No.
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

// Reads how far the log is scheduled and presets the range from it. SilentMode affects nothing but
// the trace line. The trace indents on entry, so each way out must trace with vmOutdent.
void frmSchedule::ReadLogDetails(bool SilentMode)
{
    DebugTrace(QString("Started ReadLogDetails - SilentMode=") + (SilentMode ? "True" : "False"), dbmNormal, vmIndent);
    // This copy of the shared pointer keeps the database alive during the read, even if the global
    // one is replaced meanwhile.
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
        // The limits go in before the dates, so that the preset is set under the new limits and
        // not those of an earlier read.
        ctlDateRange->SetLatestDate(d.Latest);
        ctlDateRange->SetEarliestDate(d.Earliest);
        tyDateTime start = d.PresetStart;
        tyDateTime end = d.PresetEnd;
        ctlDateRange->SetStartDate(start);
        ctlDateRange->SetEndDate(end);
    }
    DebugTrace("Finished ReadLogDetails", dbmNormal, vmOutdent);
}

// The range refusal is looked at first, because mLastOutcome is then a blank one that knows
// nothing of it. After a click turned away as busy, the answer still belongs to the earlier run.
int frmSchedule::LastExitStatus() const
{
    if (mLastRunRefusedByRange)
        return ScheduleRun::usRefused;
    return ScheduleRun::ExitStatus(mLastOutcome);
}

// Schedules through the window as a click would and returns the status. A new window has already
// preset its range from the log, and given dates replace it end by end: with only a start given,
// the preset end stays. Without an open database the texts are not read and the status comes from
// the click handler alone.
int RunScheduleWindowUnattended(const QString& startText, const QString& endText, QWidget* mainWindow)
{
    DebugTrace("Unattended scheduling through the schedule window", dbmNormal);
    frmSchedule& window = frmSchedule::Instance(mainWindow);
    window.show();
    window.DisplaySchedule();
    if (std::shared_ptr<IStationDatabase> db = Globals().gStationDatabase; db && db->IsOpen()) {
        ScheduleRun::UnattendedRange range;
        // Any status but usDone ends the call here, before the click, so nothing is scheduled.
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
    // Both options are set outright, as Instance may return a window already open in which the
    // user has ticked them.
    window.ctlScheduleOptions->SetValue("DIAGNOSTICMODE", false);
    window.cmdSchedule_Click();
    const int status = window.LastExitStatus();
    const ScheduleRun::Outcome& o = window.LastOutcome();
    DebugTrace("Unattended scheduling " + QString(status == 0 ? "succeeded" : "failed") + " (status " +
                   QString::number(status) + ")" + (o.Push.Text.isEmpty() ? QString() : ": " + o.Push.Text),
               dbmNormal);
    return status;
}
