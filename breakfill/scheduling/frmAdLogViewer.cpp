/*
 * Builds the advert log window in code and fills its list from one day's log file. The date and
 * hour fields hold what is asked for: the date button only fills them in, and the view button
 * checks them and passes them to DisplayLog(), which reads the file and selects a row. Layout is
 * worked out in twips and runs in two stages, the window placing the tabbed frame and the page's
 * own resize, caught in eventFilter(), placing the list. Printing works from the rows in the list
 * and stays disabled until a log with rows has been loaded.
 */
#include "breakfill/scheduling/frmAdLogViewer.h"

#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/scheduling/AdLogViewerFN.h"
#include "services/EmptyListNotice.h"
#include "services/Globals.h"
#include "services/ListColumnFit.h"
#include "services/cPrinting.h"
#include "services/modWindowHelpers.h"
#include "controls/render/GraphicFunctions.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uDateRange.h"
#include "controls/render/uHoverButton.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/IStationDatabaseSettings.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cControlFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// One picker shared by all viewers, made on first use and empty until SetDatePicker() is called.
frmAdLogViewer::DatePicker& picker()
{
    static frmAdLogViewer::DatePicker p;
    return p;
}

struct Column {
    const char* key;
    const char* caption;
    int width;
};
// Widths are in twips. Notes has 0 because setNotesWidth() works its width out from the room the
// other four leave.
constexpr Column kColumns[] = {
    {"TIME", "Time", 600}, {"CART", "Cart", 800}, {"TITLE", "Title", 3000}, {"REF", "Scheduler Ref", 1000}, {"NOTES", "Notes", 0}};

QString dateText(qint32 day) { return QLocale().toString(cTimeFunctions::DateFromDay(day), "dd MMMM yyyy"); }

void place(QWidget* w, int left, int top, int width, int height)
{
    // Sizes below zero become 0, which can come up when a caller takes margins off a very small
    // window.
    w->setGeometry(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(std::max(0, width)),
                   Twips::ToPixelsY(std::max(0, height)));
}

QPixmap standardPicture(QWidget* w, QStyle::StandardPixmap which)
{
    return w->style()->standardIcon(which).pixmap(16, 16);
}

} // namespace

void frmAdLogViewer::SetDatePicker(DatePicker p) { picker() = std::move(p); }

frmAdLogViewer::frmAdLogViewer(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmAdLogViewer");
    // Closing also deletes the window, so a pointer kept to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("View Advert Log");
    // Its keys reach the players' hot keys before Escape and the controls see them.
    HotKeyRoute::Attach(this, QString());
    setMinimumSize(Twips::ToPixelsX(6750), Twips::ToPixelsY(4000));
    // Qt holds back the resize event of a window not yet shown, so resizeEvent() does not reach
    // layoutControls() here, before tbsView exists.
    resize(Twips::ToPixelsX(9000), Twips::ToPixelsY(6500));
    const QColor light = GraphicFunctions::ToQColor(
        static_cast<OLE_COLOR>(cGraRendSvc().DefaultGraphicsRenderer()->LightColour()));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, light);
    setPalette(pal);
    setAutoFillBackground(true);

    tbsView = new QTabWidget(this);
    tbsView->setObjectName("tbsView");
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    page->setPalette(pal);
    tbsView->addTab(page, "Advert Log");

    picNavigation = new QWidget(page);
    picNavigation->setObjectName("picNavigation");
    cmdStart = new QPushButton("Display Log From:", picNavigation);
    cmdStart->setObjectName("cmdStart");
    lblStartDay = new QLabel(picNavigation);
    lblStartDay->setObjectName("lblStartDay");
    lblStartDay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtStartDate = new QLineEdit(picNavigation);
    txtStartDate->setObjectName("txtStartDate");
    txtStarthour = new QLineEdit(picNavigation);
    txtStarthour->setObjectName("txtStarthour");
    txtStarthour->setAlignment(Qt::AlignCenter);
    txtStartMinutes = new QLineEdit("00", picNavigation);
    txtStartMinutes->setObjectName("txtStartMinutes");
    txtStartMinutes->setAlignment(Qt::AlignCenter);
    // The log is asked for by whole hours: neither the picker nor DisplayLog() writes to the
    // minutes.
    txtStartMinutes->setReadOnly(true);
    cmdView = new uHoverButton(picNavigation);
    cmdView->setObjectName("cmdView");
    cmdView->SetCaption(QString());
    cmdView->SetPicture(standardPicture(this, QStyle::SP_BrowserReload));
    cmdView->setToolTip("View the log");
    cmdPrint = new uHoverButton(picNavigation);
    cmdPrint->setObjectName("cmdPrint");
    cmdPrint->SetCaption(QString());
    cmdPrint->SetPicture(standardPicture(this, QStyle::SP_FileDialogDetailedView));
    cmdPrint->setToolTip("Print the log");
    cmdPrint->SetEnabled(false);
    // Left to right along the strip, in twips.
    int x = 0;
    // Each control is 315 high with a gap of 60 after it: a first button 1755 wide puts the next
    // control at 1815. The final x is also the width of the whole strip.
    const auto strip = [&x](QWidget* w, int width) {
        place(w, x, 0, width, 315);
        x += width + 60;
    };
    // Wide enough for the longest day name and date at the font in use.
    int longestDay = 0;
    for (int d = 1; d <= 7; ++d)
        longestDay = std::max(longestDay, fontMetrics().horizontalAdvance(QLocale().dayName(d)));
    strip(cmdStart, std::max(1755, Twips::FromPixelsX(cmdStart->sizeHint().width())));
    strip(lblStartDay, std::max(975, Twips::FromPixelsX(longestDay + 6)));
    strip(txtStartDate, std::max(1800, Twips::FromPixelsX(fontMetrics().horizontalAdvance("28 September 2024") + 12)));
    strip(txtStarthour, 315);
    strip(txtStartMinutes, 315);
    strip(cmdView, 315);
    strip(cmdPrint, 315);
    place(picNavigation, 120, 120, x, 315);

    lViewLog = new QTreeWidget(page);
    lViewLog->setObjectName("lViewLog");
    lViewLog->setRootIsDecorated(false);
    lViewLog->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lViewLog->setAllColumnsShowFocus(true);
    ProgressBar1 = new QProgressBar(page);
    ProgressBar1->setObjectName("ProgressBar1");
    // Equal limits make Qt draw a busy bar without a percentage, as the length of the read is not
    // known beforehand.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->hide();

    txtStartDate->setText(dateText(cTimeFunctions::NowDateTime().Date));
    txtStarthour->setText(QStringLiteral("%1").arg(cTimeFunctions::Hour(cTimeFunctions::NowDateTime()), 2, 10, QLatin1Char('0')));
    // The change handler is connected further down, so the first day name has to be set here.
    if (auto d = uDateRange::ParseDate(txtStartDate->text()))
        lblStartDay->setText(QLocale().dayName(d->dayOfWeek()));

    // While a date is half typed and cannot be parsed, the last day name stays.
    connect(txtStartDate, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (auto d = uDateRange::ParseDate(text))
            lblStartDay->setText(QLocale().dayName(d->dayOfWeek()));
    });
    // The page is watched for its resizes, the date for losing focus and the hour for typed keys;
    // eventFilter() tells them apart by the watched object.
    page->installEventFilter(this);
    txtStartDate->installEventFilter(this);
    txtStarthour->installEventFilter(this);
    cControlFunctions::SelectAllOnFocus(txtStartDate);
    cControlFunctions::SelectAllOnFocus(txtStarthour);
    connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
    connect(cmdView, &uHoverButton::Click, this, [this] { cmdView_Click(); });
    connect(cmdPrint, &uHoverButton::Click, this, [this] { PrintInfo(); });

    layoutControls();
    QStringList captions;
    for (const Column& c : kColumns)
        captions << QString::fromLatin1(c.caption);
    lViewLog->setHeaderLabels(captions);
    // The columns' widths, or what their captions and a time need at the font in use.
    const int timeWidth = lViewLog->fontMetrics().horizontalAdvance(cTimeFunctions::FormatTime(86399, 4)) + 16;
    for (int i = 0; i < 4; ++i) {
        const int caption = lViewLog->header()->fontMetrics().horizontalAdvance(captions[i]) + 24;
        lViewLog->setColumnWidth(i, std::max({Twips::ToPixelsX(kColumns[i].width), caption, i == 0 ? timeWidth : 0}));
    }
    // Has to follow the loop above, because it reads the widths just given to the other columns.
    setNotesWidth();
    // Opened from the menu the list stays empty until View is pressed: it says so.
    EmptyListNotice::Set(lViewLog, AdLogViewerFN::NothingAskedYet);
}

// Gives Notes the list's width less the other four columns and a fixed allowance of 315 twips.
// With a list of 8000 and columns of 600, 800, 3000 and 1000, that leaves 8000 - 90 - 5400 - 225 =
// 2285.
void frmAdLogViewer::setNotesWidth()
{
    int others = 0;
    for (int i = 0; i < 4; ++i)
        others += Twips::FromPixelsX(lViewLog->columnWidth(i));
    const int width = Twips::FromPixelsX(lViewLog->width()) - 90 - others - 225;
    // Never narrower than its caption: the list scrolls sideways instead.
    const int caption = lViewLog->header()->fontMetrics().horizontalAdvance(lViewLog->headerItem()->text(4)) + 24;
    lViewLog->setColumnWidth(4, std::max(Twips::ToPixelsX(std::max(0, width)), caption));
}

bool frmAdLogViewer::CanPrint() const { return lViewLog->topLevelItemCount() >= 1; }

// Puts a typed date into the long form used throughout the window. Text that cannot be parsed is
// left as typed, so the user can correct it.
void frmAdLogViewer::rewriteDate()
{
    if (auto d = uDateRange::ParseDate(txtStartDate->text()))
        txtStartDate->setText(dateText(cTimeFunctions::DayFromDate(*d)));
}

// Offers the date and hour in the fields as the picker's starting point, or the present moment
// when the date cannot be parsed. An hour of 14 is passed as 14 * 3600 = 50400 seconds. The choice
// only goes into the fields; the list is unchanged until View is pressed.
void frmAdLogViewer::cmdStart_Click()
{
    tyDateTime start;
    if (auto d = uDateRange::ParseDate(txtStartDate->text()))
        start = tyDateTime{cTimeFunctions::DayFromDate(*d),
                           static_cast<float>(cGeneralFunctions::Val(txtStarthour->text()) * 3600)};
    else
        start = cTimeFunctions::NowDateTime();
    if (!picker())
        return;
    const tyDateTime chosen = picker()(start, 3, this);
    if (chosen.Date == 0)
        return;
    txtStartDate->setText(dateText(chosen.Date));
    // Just the first two characters, the hour, are kept from the formatted time.
    txtStarthour->setText(cTimeFunctions::FormatTime(chosen.Time, 4).left(2));
}

void frmAdLogViewer::cmdView_Click()
{
    // Parsed before rewriteDate() changes the text, so the day loaded comes from what the user
    // typed.
    const auto d = uDateRange::ParseDate(txtStartDate->text());
    if (!d) {
        platform::Ui().MsgBox("You must enter a valid Date to view", platform::vbInformation, cGeneralFunctions::AppTitle());
        return;
    }
    rewriteDate();
    const tyDateTime when{cTimeFunctions::DayFromDate(*d),
                          static_cast<float>(cGeneralFunctions::Val(txtStarthour->text()) * 3600)};
    // Lets waiting events, such as repaints, run before the file is read on this same thread.
    platform::Ui().DoEvents();
    DisplayLog(when);
}

// Replaces the list with the log of When's day and brings the fields and title into line with it,
// so it can be called without the fields being filled in first. The list is cleared at the start,
// so a day without a file does not leave the previous day's rows on show.
void frmAdLogViewer::DisplayLog(const tyDateTime& When)
{
    lViewLog->clear();
    txtStartDate->setText(dateText(When.Date));
    // Rounds down to the hour for the field: 52200 seconds, half past two, gives 14. The reading
    // below still gets the full time of day.
    const int hour = static_cast<int>(std::floor(When.Time / 3600.0));
    txtStarthour->setText(cGeneralFunctions::FormatNumber(hour, "00"));
    const auto& db = Globals().gStationDatabase;
    // With no station database open the path is empty, and the same early return is taken as when
    // no file name comes back.
    const QString path = db ? db->AdvertLogFileName(When.Date, 0) : QString();
    setWindowTitle("View Advert Log : "
                   + cTimeFunctions::FormatDate(cTimeFunctions::DateToQDateTime(When.Date), "dddddd"));
    const QString day = cTimeFunctions::FormatDate(cTimeFunctions::DateToQDateTime(When.Date), "dddddd");
    EmptyListNotice::Set(lViewLog, AdLogViewerFN::EmptyText(path, day));
    if (path.isEmpty()) {
        cmdPrint->SetEnabled(false);
        return;
    }
    platform::Ui().SetWaitCursor(true);
    ProgressBar1->show();
    // Without station settings the carts are read with an offset of 0.
    const qint32 offset = Globals().gStationDatabaseSettings ? Globals().gStationDatabaseSettings->CartOffset() : 0;
    const AdLogViewerFN::Display display = AdLogViewerFN::ReadDayFile(path, offset, When.Time);
    // Creating an item with the list as parent adds it as the last row and gives the list
    // ownership.
    for (const AdLogViewerFN::Row& r : display.Rows)
        new QTreeWidgetItem(lViewLog, {r.Time, r.Cart, r.Title, r.SchedulerRef, r.Notes});
    // The references show whole; Notes takes what room is left.
    ListColumnFit::Fit(lViewLog, {0, 1, 2, 3});
    setNotesWidth();
    // FirstRow counts from 1, with 0 for no row to select: a value of 3 selects the item at index
    // 2. The upper check keeps the index inside the list.
    if (display.FirstRow > 0 && display.FirstRow <= lViewLog->topLevelItemCount()) {
        QTreeWidgetItem* first = lViewLog->topLevelItem(display.FirstRow - 1);
        lViewLog->setCurrentItem(first);
        lViewLog->scrollToItem(first);
    }
    cmdPrint->SetEnabled(CanPrint());
    ProgressBar1->hide();
    platform::Ui().SetWaitCursor(false);
    // Told last, once the rows are in and the bar and wait cursor are gone, so the message does
    // not wait for an answer under a busy window.
    const QString problem = AdLogViewerFN::ProblemText(display, path);
    if (!problem.isEmpty())
        platform::Ui().MsgBox(problem, platform::vbExclamation, cGeneralFunctions::AppTitle());
}

void frmAdLogViewer::PrintInfo()
{
    cPrinting printing;
    const QString title = "Advert Log for " + txtStartDate->text();
    // With several rows selected the dialog starts on the selection; the user's choice counts.
    printing.Printer().setPrintRange(GetListViewSelectedCount(lViewLog) > 1 ? QPrinter::Selection : QPrinter::AllPages);
    // Cancelling leaves here before the wait cursor is set, so there is nothing to restore.
    if (!printing.ChoosePrinter("Print Document", title))
        return;
    // Read after the dialog, which may have changed the range set above.
    const bool selection = printing.Printer().printRange() == QPrinter::Selection;
    platform::Ui().SetWaitCursor(true);
    platform::Ui().DoEvents();
    const bool ok = printing.PrintListView(lViewLog, title, selection);
    platform::Ui().SetWaitCursor(false);
    if (ok)
        platform::Ui().MsgBox("Your Advert Log has been printed on " + printing.PrinterName(), platform::vbInformation,
                              cGeneralFunctions::AppTitle());
    else
        platform::Ui().MsgBox(printing.ProblemText("Advert Log"), platform::vbInformation, cGeneralFunctions::AppTitle());
}

// Handles events of the child controls without subclassing them. The resize and focus cases do
// their work and let the event carry on; a refused key is the one case that stops it.
bool frmAdLogViewer::eventFilter(QObject* watched, QEvent* event)
{
    // The tabbed frame sizes its page itself, so the page's contents are placed when the page
    // reports its new size, not when the window does.
    if (event->type() == QEvent::Resize && watched == tbsView->widget(0))
        layoutPage();
    if (event->type() == QEvent::FocusOut && watched == txtStartDate)
        rewriteDate();
    if (event->type() == QEvent::KeyPress && watched == txtStarthour) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without text, such as the arrows, skip the filter. Escape does carry a text in Qt,
        // so it is let through by name to reach keyPressEvent() and close the window.
        if (!text.isEmpty() && key->key() != Qt::Key_Escape) {
            int code = text.at(0).unicode();
            // A result of 0 means the key is not accepted; returning true then keeps it from the
            // field.
            if (cGeneralFunctions::FilterNumericKey(code, 1) == 0) {
                cControlFunctions::RefuseTypedKey(txtStarthour, 1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmAdLogViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmAdLogViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A minimised window keeps its last layout.
    if (!isMinimized())
        layoutControls();
}

// Places just the frame: a window 9000 wide gives it 8760. A change in its size resizes the page,
// which leads to layoutPage() through eventFilter().
void frmAdLogViewer::layoutControls()
{
    // The tabbed frame keeps a margin of 120 on every side.
    const int w = Twips::FromPixelsX(width());
    const int h = Twips::FromPixelsY(height());
    place(tbsView, 120, 120, w - 240, h - 240);
}

// The list starts at 495, below the strip's top of 120, its height of 315 and a gap of 60. On a
// page 5000 high it gets 5000 - 120 - 495 = 4385 and so ends 120 above the bottom.
void frmAdLogViewer::layoutPage()
{
    QWidget* page = tbsView->widget(0);
    const int pw = Twips::FromPixelsX(page->width());
    const int ph = Twips::FromPixelsY(page->height());
    const int listTop = 120 + 315 + 60;
    place(lViewLog, 120, listTop, pw - 240, ph - 120 - listTop);
    // Ends level with the list and covers its lowest 195 twips while shown; created after the
    // list, it is drawn on top.
    place(ProgressBar1, 60, ph - 120 - 195, pw - 240, 195);
    // The columns keep their widths once shown; until then the notes take what the list
    // leaves at the size the window opens with.
    if (!isVisible())
        setNotesWidth();
}
