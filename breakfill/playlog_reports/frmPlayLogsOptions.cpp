/*
 * Lets the user edit a play-log settings string in a modal dialog with two tabs. The static entry
 * point builds the dialog, spreads the parsed string over the controls, shows it and, if OK
 * accepted the entries, gathers the controls into an Options value that becomes the new string.
 * Until that moment the caller's string stays as it was, and a single flag, set to cancelled on
 * loading and cleared by OK, decides the outcome. The week's 7 by 24 hours are edited through one
 * small text box that is moved over the clicked cell and writes each change straight into it.
 * Named hour patterns can be saved and loaded as hotlists while the dialog is open.
 */
#include "breakfill/playlog_reports/frmPlayLogsOptions.h"

#include "controls/dialogs/DialogLook.h"
#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/playlog_reports/frmPlayLogsOptionsLayout.h"
#include "breakfill/reports/ReportOptionsFN.h"
#include "breakfill/reports/ReportWindowsFN.h"
#include "services/WindowFonts.h"
#include "services/Globals.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/dialogs/modGoodInputBox.h"
#include "controls/render/GraphicFunctions.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uDateRange.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cControlFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace PlayLogSettingsFN;
namespace L = frmPlayLogsOptionsLayout;

namespace {

// Null when there is no playout system, so a caller tests the result before using it. The global
// keeps ownership; nobody here deletes the pointer.
IPlayoutSystem* Playout()
{
    return Globals().gPlayoutSystem.get();
}

// Also null when absent: the constructor tests it before asking for the last cart.
const IPlayoutSystemAudio* Audio()
{
    return Globals().gPlayoutSystemAudio.get();
}

// Every named control of the layout table at its place.
void PlaceAll(QWidget* root)
{
    // Controls are found by object name at any depth below root, so a name must be set before this
    // runs and be used once in the dialog. A table entry with no matching control is passed over
    // silently.
    for (const auto& e : L::kLayout)
        if (auto* w = root->findChild<QWidget*>(QLatin1String(e.name)))
            ReportLayout::Place(w, e.r);
}

// Gives a new control its parent, which from then on owns and deletes it, and the object name
// PlaceAll looks for. It returns the control in its own type, so it can go straight into a member.
template <class W>
W* Make(QWidget* parent, const char* name, W* w)
{
    w->setParent(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// The order is that of the grid's rows and of the first index of HourGrid: row 0 is Monday, row 6
// is Sunday.
const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

} // namespace

// The order matters: the controls are built first, then placed by name, and the signals are
// connected last, so filling lists and setting first values here does not run the handlers.
frmPlayLogsOptions::frmPlayLogsOptions(QWidget* owner) : QDialog(owner)
{
    setObjectName("frmPlayLogsOptions");
    setWindowTitle(QStringLiteral("Play Log Report Options"));
    setWindowFlags(DialogLook::FixedBorder);
    // Keys the controls pass on go to the players' hot keys.
    HotKeyRoute::Attach(this, QStringLiteral("0"), HotKeyRoute::hkrWindowOnly);
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, GraphicFunctions::ToQColor(
                                       static_cast<OLE_COLOR>(cGraRendSvc().DefaultGraphicsRenderer()->MainColour())));
    setPalette(pal);
    setAutoFillBackground(true);

    tbsOptions = Make(this, "tbsOptions", new QTabWidget);
    auto* page0 = new QWidget();
    auto* page1 = new QWidget();
    tbsOptions->addTab(page0, QStringLiteral("General"));
    tbsOptions->addTab(page1, QStringLiteral("Other Options"));

    fraGeneral = Make(page0, "fraGeneral", new QWidget);
    fraAudioRange = Make(fraGeneral, "fraAudioRange", new QGroupBox(QStringLiteral("Audio Range:")));
    // The label loop near the end of the constructor turns this caption into "&From Cart:".
    lblCartStart = Make(fraAudioRange, "lblCartStart", new QLabel(QStringLiteral("&From ###:")));
    txtStartCart = Make(fraAudioRange, "txtStartCart", new QLineEdit);
    cmdBrowseCartStart = Make(fraAudioRange, "cmdBrowseCartStart", new QPushButton(QStringLiteral("&Browse")));
    lblEndCart = Make(fraAudioRange, "lblEndCart", new QLabel(QStringLiteral("&to")));
    txtEndCart = Make(fraAudioRange, "txtEndCart", new QLineEdit);
    cmdBrowseCartEnd = Make(fraAudioRange, "cmdBrowseCartEnd", new QPushButton(QStringLiteral("B&rowse")));
    // A label cannot take the focus itself: the & key in its caption works through the buddy, so
    // Alt+F goes to the first cart box and Alt+T to the last one.
    lblCartStart->setBuddy(txtStartCart);
    lblEndCart->setBuddy(txtEndCart);
    // The Browse buttons choose in the shared audio browser when the program has one.
    const bool chooser = bool(ReportWindowsFN::CartChooser());
    cmdBrowseCartStart->setEnabled(chooser);
    cmdBrowseCartEnd->setEnabled(chooser);
    // Cart boxes take what a cart number can hold and select their text on entry.
    for (QLineEdit* box : {txtStartCart, txtEndCart}) {
        cControlFunctions::SelectAllOnFocus(box);
        cControlFunctions::FilterTypedKeys(box, 1);
    }

    fraDates = Make(fraGeneral, "fraDates", new QGroupBox(QStringLiteral("Played Dates:")));
    optPlayedRange = Make(fraDates, "optPlayedRange", new QRadioButton(QStringLiteral("Only show items played between:")));
    ctlDateRange = Make(fraDates, "ctlDateRange", new uDateRange);
    ctlDateRange->InitProperties();
    optPlayedRecently = Make(fraDates, "optPlayedRecently", new QRadioButton(QStringLiteral("Only show items played:")));
    comboPlayedRecently = Make(fraDates, "comboPlayedRecently", new QComboBox);
    // Load and Current exchange the chosen period as its position in this list, so the entries
    // must stay in the order of RecentPeriods.
    for (const auto& p : RecentPeriods())
        comboPlayedRecently->addItem(p.first, p.second);

    fraComputers = Make(fraGeneral, "fraComputers", new QGroupBox(QStringLiteral("Computers:")));
    listComputers = Make(fraComputers, "listComputers", new QListWidget);
    cmdAddComputer = Make(fraComputers, "cmdAddComputer", new QPushButton(QStringLiteral("+")));
    cmdAddComputer->setToolTip(QStringLiteral("Add another Computer"));
    cmdRemoveComputer = Make(fraComputers, "cmdRemoveComputer", new QPushButton(QStringLiteral("-")));
    cmdRemoveComputer->setToolTip(QStringLiteral("Remove the selected Computer from the list"));
    cmdRemoveComputer->setEnabled(false);

    fraMiscellaneous = Make(fraGeneral, "fraMiscellaneous", new QGroupBox(QStringLiteral("Miscellaneous:")));
    chkCollate = Make(fraMiscellaneous, "chkCollate", new QCheckBox(QStringLiteral("Collate and order results by Play Count")));
    chkIncludePreview =
        Make(fraMiscellaneous, "chkIncludePreview", new QCheckBox(QStringLiteral("Include items that were only 'Previewed'")));
    lblCSVFormatDesc = Make(fraMiscellaneous, "lblCSVFormatDesc", new QLabel(QStringLiteral("Default Export Format:")));
    comboCSVFormat = Make(fraMiscellaneous, "comboCSVFormat", new QComboBox);
    // The returns' names are long for the frame's width: the narrow font shows them whole.
    comboCSVFormat->setFont(WindowFonts::NarrowFont(comboCSVFormat->font()));
    // Each entry's data equals its position. Load selects by position while Current reads the
    // data, so leaving out or reordering entries here would make the two disagree.
    for (int i = 0; i < ExportFormats().size(); ++i)
        comboCSVFormat->addItem(ExportFormats()[i].first, i);
    // Adding the first entry to an empty combo box selects it. Clearing that leaves no format
    // chosen until Load sets one, and Current then reports -1.
    comboCSVFormat->setCurrentIndex(-1);
    lblDefaultFilenameDesc = Make(fraMiscellaneous, "lblDefaultFilenameDesc", new QLabel(QStringLiteral("Default Filename:")));
    txtDefaultFilename = Make(fraMiscellaneous, "txtDefaultFilename", new QLineEdit);
    cControlFunctions::SelectAllOnFocus(txtDefaultFilename);
    cmdResetFilename = Make(fraMiscellaneous, "cmdResetFilename", new QPushButton(QStringLiteral("R")));
    cmdResetFilename->setToolTip(QStringLiteral("Reset the filename to the default"));

    chkOnAirReference = Make(page1, "chkOnAirReference",
                             new QCheckBox(QStringLiteral("Only show items played whilst the PC was 'On-Air' with a Station Database:")));
    fraOnAirReference = Make(page1, "fraOnAirReference", new QGroupBox);
    // Six references, A to F: i = 0 gives letter A and object names ending in 1, i = 5 gives F and
    // 6. The letters are those the hour cells accept, so another count here means changing the key
    // and text checks too. Their places are worked out from i.
    for (int i = 0; i < 6; ++i) {
        const QChar letter('A' + i);
        lblOnAirReferenceDesc[i] = new QLabel(QStringLiteral("Station Database Name %1:").arg(letter), fraOnAirReference);
        lblOnAirReferenceDesc[i]->setObjectName(QStringLiteral("lblOnAirReferenceDesc%1").arg(i + 1));
        txtOnAirReference[i] = new QLineEdit(fraOnAirReference);
        txtOnAirReference[i]->setObjectName(QStringLiteral("txtOnAirReference%1").arg(i + 1));
        txtOnAirReference[i]->setMaxLength(30);
        cControlFunctions::SelectAllOnFocus(txtOnAirReference[i]);
        cmdSelectDB[i] = new QPushButton(QStringLiteral("..."), fraOnAirReference);
        cmdSelectDB[i]->setObjectName(QStringLiteral("cmdSelectDB%1").arg(i + 1));
        ReportLayout::Place(lblOnAirReferenceDesc[i], L::ReferenceLabel(i));
        ReportLayout::Place(txtOnAirReference[i], L::ReferenceBox(i));
        ReportLayout::Place(cmdSelectDB[i], L::ReferenceButton(i));
        connect(cmdSelectDB[i], &QPushButton::clicked, this, [this, i] { SelectDatabase(i); });
    }
    lblOnAirGridDesc = Make(fraOnAirReference, "lblOnAirGridDesc",
                            new QLabel(QStringLiteral("Station Database Reference to use for each hour:")));
    gridWeek = Make(fraOnAirReference, "gridWeek", new QTableWidget(7, 24));
    gridWeek->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridWeek->setSelectionMode(QAbstractItemView::SingleSelection);
    gridWeek->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridWeek->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStringList hours, days;
    for (int h = 0; h < 24; ++h)
        hours << QString::number(h);
    for (const char* d : kDays)
        days << QString::fromLatin1(d);
    gridWeek->setHorizontalHeaderLabels(hours);
    gridWeek->setVerticalHeaderLabels(days);
    // Qt raises a section to the header's minimum size when it is resized by code, so the minimums
    // go down to 1 before the narrow hour columns and rows are set below.
    gridWeek->horizontalHeader()->setMinimumSectionSize(1);
    gridWeek->verticalHeader()->setMinimumSectionSize(1);
    gridWeek->verticalHeader()->setFixedWidth(Twips::ToPixelsX(L::GridHeaderWidth));
    gridWeek->horizontalHeader()->setFixedHeight(Twips::ToPixelsY(L::GridRowHeight));
    for (int h = 0; h < 24; ++h)
        gridWeek->setColumnWidth(h, Twips::ToPixelsX(L::GridHourWidth));
    for (int d = 0; d < 7; ++d) {
        gridWeek->setRowHeight(d, Twips::ToPixelsY(L::GridRowHeight));
        for (int h = 0; h < 24; ++h) {
            // A table widget has no items until they are set, and item() then returns null.
            // SetGrid, EditCell and Current use the items without a test, so each cell needs one
            // from the start.
            auto* cell = new QTableWidgetItem();
            cell->setTextAlignment(Qt::AlignCenter);
            gridWeek->setItem(d, h, cell);
        }
    }
    // The editor is a child of the viewport, not of the grid, because visualItemRect gives
    // viewport coordinates and EditCell uses them unchanged as the editor's geometry.
    txtHourAssignment = Make(gridWeek->viewport(), "txtHourAssignment", new QLineEdit);
    txtHourAssignment->setMaxLength(1);
    txtHourAssignment->setAlignment(Qt::AlignCenter);
    txtHourAssignment->hide();
    // The filter is how the dialog sees the editor's keys and its gain and loss of focus; without
    // it, leaving the box would not end the editing.
    txtHourAssignment->installEventFilter(this);
    cmdLoadHotlist = Make(fraOnAirReference, "cmdLoadHotlist", new QPushButton(QStringLiteral("Load Hotlist")));
    cmdSaveHotlist = Make(fraOnAirReference, "cmdSaveHotlist", new QPushButton(QStringLiteral("Save Hotlist")));
    lblOnAirRefWildcardDesc =
        Make(fraOnAirReference, "lblOnAirRefWildcardDesc",
             new QLabel(QStringLiteral("Note: Assigning a '*' to an hour means include On-Air plays from All Station Databases.")));

    cmdOK = Make(this, "cmdOK", new QPushButton(QStringLiteral("OK")));
    cmdOK->setDefault(true);
    cmdCancel = Make(this, "cmdCancel", new QPushButton(QStringLiteral("Cancel")));

    // "####" and "###" in the captions name carts.
    for (QLabel* l : findChildren<QLabel*>())
        l->setText(l->text().replace("####", "Cart's").replace("###", "Cart"));

    // Comes after the last named control has been made, since a control created later would not be
    // found and would keep its default place.
    PlaceAll(this);
    setFixedSize(Twips::ToPixelsX(L::InnerWidth), Twips::ToPixelsY(L::InnerHeight));

    // Both buttons report to the same handler, which reads the state of the first one.
    // SetPlayedRange checks the buttons again, but toggled is emitted on a real change alone, so
    // the calls do not go round for ever.
    connect(optPlayedRange, &QRadioButton::toggled, this, [this] { SetPlayedRange(optPlayedRange->isChecked()); });
    connect(optPlayedRecently, &QRadioButton::toggled, this, [this] { SetPlayedRange(optPlayedRange->isChecked()); });
    // When the date control changes height, its frame follows to 120 twips below it. The frame is
    // raised because the larger frame may reach over its neighbours.
    connect(ctlDateRange, &uDateRange::Resize, this, [this] {
        fraDates->resize(fraDates->width(), ctlDateRange->y() + ctlDateRange->height() + Twips::ToPixelsY(120));
        fraDates->raise();
    });
    connect(chkOnAirReference, &QCheckBox::toggled, this, [this] { ApplyOnAirEnabling(); });
    connect(gridWeek, &QTableWidget::cellClicked, this, [this](int r, int c) { EditCell(r, c); });
    connect(txtHourAssignment, &QLineEdit::textChanged, this, [this](const QString& t) { HourTextChanged(t); });
    connect(cmdAddComputer, &QPushButton::clicked, this, [this] { AddComputer(); });
    connect(cmdRemoveComputer, &QPushButton::clicked, this, [this] { RemoveComputer(); });
    connect(listComputers, &QListWidget::itemDoubleClicked, this, [this] { RemoveComputer(); });
    connect(listComputers, &QListWidget::itemClicked, this,
            [this] { cmdRemoveComputer->setEnabled(listComputers->count() > 0); });
    // An entry chosen with the arrow keys can be removed as one chosen with the mouse.
    connect(listComputers, &QListWidget::itemSelectionChanged, this, [this] {
        if (!listComputers->selectedItems().isEmpty())
            cmdRemoveComputer->setEnabled(true);
    });
    connect(cmdLoadHotlist, &QPushButton::clicked, this, [this] { LoadHotlistCommand(); });
    connect(cmdSaveHotlist, &QPushButton::clicked, this, [this] { SaveHotlistCommand(); });
    connect(comboCSVFormat, &QComboBox::currentIndexChanged, this, [this] { FormatChanged(); });
    connect(cmdResetFilename, &QPushButton::clicked, this, [this] {
        // The default name belongs to format 2; with another format chosen, a click leaves the
        // file name as it is.
        if (comboCSVFormat->currentData().toInt() == 2)
            txtDefaultFilename->setText(PrsDefaultFileName());
    });
    connect(cmdBrowseCartStart, &QPushButton::clicked, this, [this] { ReportWindowsFN::BrowseCartRange(this, txtStartCart, txtEndCart, true); });
    connect(cmdBrowseCartEnd, &QPushButton::clicked, this, [this] { ReportWindowsFN::BrowseCartRange(this, txtStartCart, txtEndCart, false); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Cancel(); });

    if (!Playout())
        cmdAddComputer->setEnabled(false);
    mHotlistFolder = HotlistFolder(Playout(), true);
    if (Audio()) {
        // The cart boxes take as many characters as the last cart's number has: a last cart of
        // "9999" allows 4. An empty one still allows 1, because a maximum of 0 would let nothing
        // be typed.
        const int length = std::max<int>(1, int(Audio()->LastCart().size()));
        txtStartCart->setMaxLength(length);
        txtEndCart->setMaxLength(length);
    }
}

// Returns false and leaves settings untouched unless OK accepted the entries. The dialog lives on
// the stack and is merely hidden by OK or Cancel, so its controls can still be read after Present
// returns.
bool frmPlayLogsOptions::GetSettings(QString& settings, bool exportOptions, QWidget* owner)
{
    frmPlayLogsOptions dialog(owner);
    dialog.Load(settings, exportOptions);
    DialogPresenter::Present(dialog, true);
    if (dialog.mCancelled)
        return false;
    settings = WriteOptions(dialog.Current(), Audio(), exportOptions);
    return true;
}

void frmPlayLogsOptions::Load(const QString& settings, bool exportOptions)
{
    // Cancelled is the starting state, so any way of leaving the dialog other than an accepted OK
    // counts as a cancel.
    mCancelled = true;
    // Must be set before the format is selected below, because that selection runs FormatChanged,
    // which reads it.
    mExportOptions = exportOptions;
    const qint32 today = cTimeFunctions::NowDateTime().Date;
    tyDateTime earliest{36892, 0}, latest{today, kEndOfDay};
    // The date control starts on the whole of yesterday: with today as day 45000, from 44999 at 0
    // to 44999 at kEndOfDay. These dates stay in the control when the settings choose a recent
    // period instead of a range.
    tyDateTime start{today - 1, 0}, end{today - 1, kEndOfDay};
    ctlDateRange->SetEarliestDate(earliest);
    ctlDateRange->SetLatestDate(latest);
    ctlDateRange->SetStartDate(start);
    ctlDateRange->SetEndDate(end);
    const Options o = ReadOptions(settings, Audio(), Playout(), exportOptions, start, end);
    txtStartCart->setText(o.StartCart);
    txtEndCart->setText(o.EndCart);
    if (o.PlayedRange) {
        tyDateTime s = o.Start, e = o.End;
        ctlDateRange->SetStartDate(s);
        ctlDateRange->SetEndDate(e);
    }
    comboPlayedRecently->setCurrentIndex(o.RecentIndex);
    // Called directly rather than left to the toggled signals, which stay silent when a button
    // already has the wanted state; the enabling of the dates and the period list would then not
    // be set.
    SetPlayedRange(o.PlayedRange);
    chkCollate->setChecked(o.Collate);
    chkIncludePreview->setChecked(o.IncludePreview);
    listComputers->clear();
    for (const auto& c : o.Computers) {
        auto* item = new QListWidgetItem(c.second, listComputers);
        // The computer's number travels as item data and its name as the text. Current reads both
        // back, and AddComputer compares the numbers.
        item->setData(Qt::UserRole, c.first);
    }
    chkOnAirReference->setChecked(o.OnAirEnabled);
    for (int i = 0; i < 6; ++i)
        txtOnAirReference[i]->setText(o.References[i]);
    SetGrid(o.Grid);
    // A new check box is unchecked, so setting it to false emits no signal. Without this call the
    // references and the grid would stay enabled with the option off.
    ApplyOnAirEnabling();
    // No control shows this part; it is kept here so that Current can hand it back unchanged.
    mReportSpecific = o.ReportSpecific;

    for (QWidget* w : {static_cast<QWidget*>(lblCSVFormatDesc), static_cast<QWidget*>(comboCSVFormat),
                       static_cast<QWidget*>(lblDefaultFilenameDesc), static_cast<QWidget*>(txtDefaultFilename)})
        w->setVisible(exportOptions);
    // The reset button starts hidden, and its final state is set after the format has been
    // selected, since FormatChanged may have shown it in between.
    cmdResetFilename->hide();
    if (exportOptions) {
        comboCSVFormat->setCurrentIndex(o.ExportFormat);
        if (o.ExportFormat == 0) {
            // A generic report keeps its format without offering a choice.
            lblCSVFormatDesc->hide();
            comboCSVFormat->hide();
        }
        cmdResetFilename->setVisible(o.ExportFormat == 2);
        txtDefaultFilename->setText(o.ExportFileName);
    }
    tbsOptions->setCurrentIndex(0);
}

// The reverse of Load: collects the controls' present state without checking it. Ok checks the
// result, GetSettings writes it, and SaveHotlistCommand takes its grid. Database names and hours
// are collected even while the on-air option is off, so they are not dropped.
Options frmPlayLogsOptions::Current() const
{
    Options o;
    o.StartCart = txtStartCart->text();
    o.EndCart = txtEndCart->text();
    o.PlayedRange = optPlayedRange->isChecked();
    o.RecentIndex = comboPlayedRecently->currentIndex();
    o.Start = ctlDateRange->GetStartDate();
    o.End = ctlDateRange->GetEndDate();
    o.Collate = chkCollate->isChecked();
    o.IncludePreview = chkIncludePreview->isChecked();
    for (int i = 0; i < listComputers->count(); ++i)
        o.Computers.append({listComputers->item(i)->data(Qt::UserRole).toInt(), listComputers->item(i)->text()});
    o.OnAirEnabled = chkOnAirReference->isChecked();
    for (int i = 0; i < 6; ++i)
        o.References[i] = txtOnAirReference[i]->text();
    for (int d = 0; d < 7; ++d)
        for (int h = 0; h < 24; ++h)
            o.Grid[d][h] = gridWeek->item(d, h)->text();
    o.ReportSpecific = mReportSpecific;
    // With no entry selected, currentData() would convert to 0, which is a format of its own, so
    // the missing choice is reported as -1.
    o.ExportFormat = comboCSVFormat->currentIndex() < 0 ? -1 : comboCSVFormat->currentData().toInt();
    o.ExportFileName = txtDefaultFilename->text();
    return o;
}

// Each failed check returns before hide(), so the dialog stays open with the entries intact and
// turns to the tab that needs attention. The date control checks its own dates first, and only
// when a range is chosen; CheckOptions then judges the options as a whole.
void frmPlayLogsOptions::Ok()
{
    const Options o = Current();
    if (o.PlayedRange && !ctlDateRange->CheckDates(false, true, true)) {
        tbsOptions->setCurrentIndex(0);
        return;
    }
    const Problem p = CheckOptions(o);
    // A date problem has no message box here: the date control is asked to check again and the
    // first tab is shown.
    if (p.DateRange) {
        ctlDateRange->CheckDates(false, true, true);
        tbsOptions->setCurrentIndex(0);
        return;
    }
    if (!p.Message.isEmpty()) {
        platform::Ui().MsgBox(p.Message, p.Icon, QString());
        tbsOptions->setCurrentIndex(p.Tab);
        return;
    }
    mCancelled = false;
    hide();
}

void frmPlayLogsOptions::Cancel()
{
    mCancelled = true;
    hide();
}

// Qt calls this for Escape. Going through Cancel sets the flag and hides the dialog in the same
// way as the button does.
void frmPlayLogsOptions::reject()
{
    Cancel();
}

// The event is ignored so that Qt does not close the window itself; Cancel hides it.
void frmPlayLogsOptions::closeEvent(QCloseEvent* event)
{
    // The close box cancels.
    event->ignore();
    Cancel();
}

void frmPlayLogsOptions::SetPlayedRange(bool range)
{
    // Qt refuses to uncheck the checked button of an exclusive pair. When switching to a recent
    // period, it is therefore the next line, checking the second button, that turns this one off.
    optPlayedRange->setChecked(range);
    optPlayedRecently->setChecked(!range);
    ctlDateRange->SetEnabled(range);
    // The list shows on the window colour when it can be used, on the button face when not.
    cControlFunctions::EnableTextBox(comboPlayedRecently, !range);
}

// Runs after loading and at each change of the check box. It changes the look and enabling alone;
// names and hours keep their contents and return when the option is switched on again.
void frmPlayLogsOptions::ApplyOnAirEnabling()
{
    const bool on = chkOnAirReference->isChecked();
    fraOnAirReference->setEnabled(on);
    for (int i = 0; i < 6; ++i) {
        lblOnAirReferenceDesc[i]->setEnabled(on);
        cControlFunctions::EnableTextBox(txtOnAirReference[i], on);
        cmdSelectDB[i]->setEnabled(on);
    }
    lblOnAirGridDesc->setEnabled(on);
    // The grid and the area around its cells show on the window colour when in use, on
    // the button face when not.
    cControlFunctions::EnableTextBox(gridWeek, on);
}

// An hour without an entry is shown as "*", so a grid with gaps still gives each cell a text.
void frmPlayLogsOptions::SetGrid(const HourGrid& grid)
{
    for (int d = 0; d < 7; ++d)
        for (int h = 0; h < 24; ++h)
            gridWeek->item(d, h)->setText(grid[d][h].isEmpty() ? QStringLiteral("*") : grid[d][h]);
}

void frmPlayLogsOptions::EditCell(int row, int column)
{
    // Hiding an editor that still has the focus makes it lose the focus, which runs HourEditorDone
    // and clears mEditRow and mEditColumn. It therefore comes before the new cell is recorded.
    txtHourAssignment->hide();
    if (row < 0 || column < 0)
        return;
    const QRect cell = gridWeek->visualItemRect(gridWeek->item(row, column));
    mEditRow = row;
    mEditColumn = column;
    txtHourAssignment->setGeometry(cell);
    // Setting the text emits textChanged just as typing does. Without the flag, a cell loaded with
    // some other text would be rewritten to "*" merely by being clicked.
    mFillingEditor = true;
    txtHourAssignment->setText(gridWeek->item(row, column)->text());
    mFillingEditor = false;
    txtHourAssignment->show();
    txtHourAssignment->setFocus();
    txtHourAssignment->selectAll();
}

// Writes each change straight into the cell, so there is no separate step to accept it: "b" gives
// "B", while "G" or an emptied box gives "*". The check is needed besides the key filter because
// text can also arrive without a key press, for example by the context menu's Paste.
void frmPlayLogsOptions::HourTextChanged(const QString& text)
{
    if (mFillingEditor)
        return;
    QTableWidgetItem* cell = EditedCell();
    if (!cell)
        return;
    const QString t = text.toUpper();
    if (t == "*" || (t.size() == 1 && t[0] >= 'A' && t[0] <= 'F'))
        cell->setText(t);
    else
        cell->setText(QStringLiteral("*"));
}

// Null when no cell is being edited, which is marked by -1 in the row and column.
QTableWidgetItem* frmPlayLogsOptions::EditedCell() const
{
    return mEditRow < 0 || mEditColumn < 0 ? nullptr : gridWeek->item(mEditRow, mEditColumn);
}

// Ends the editing, whether by a key or by loss of focus. Moving the focus to the grid below sends
// FocusOut and so enters this method a second time; by then the cell is cleared and the editor has
// no focus, so the inner call changes no cell and does not go deeper.
void frmPlayLogsOptions::HourEditorDone()
{
    if (QTableWidgetItem* cell = EditedCell(); cell && txtHourAssignment->text().trimmed().isEmpty())
        cell->setText(QStringLiteral("*"));
    mEditRow = mEditColumn = -1;
    // The grid takes the focus before the editor goes, so the focus is not passed on to the
    // next cell (which would move the grid's current cell).
    if (txtHourAssignment->hasFocus())
        gridWeek->setFocus();
    txtHourAssignment->hide();
    // Undoes what the filter did when the editor gained the focus: during editing OK is not the
    // default button, so Enter belongs to the cell.
    cmdOK->setDefault(true);
}

// Returning true keeps a key from the editor and the dialog, false lets the editor handle it.
bool frmPlayLogsOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtHourAssignment) {
        if (event->type() == QEvent::FocusIn)
            cmdOK->setDefault(false);
        else if (event->type() == QEvent::FocusOut)
            HourEditorDone();
        else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int k = key->key();
            // These keys end the editing and go no further; otherwise Escape would cancel the
            // whole dialog.
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
                HourEditorDone();
                return true;
            }
            if (k == Qt::Key_Backspace || k == Qt::Key_Delete || k == Qt::Key_Period || k == Qt::Key_Left
                || k == Qt::Key_Right || k == Qt::Key_Tab)
                return false;
            // A valid key replaces the text instead of being inserted: with "B" in the box, the
            // limit of one character would refuse a typed "c", whereas this makes it "C". Keys
            // that are neither valid nor in the list above are swallowed.
            const QString t = key->text().toUpper();
            if (t == "*" || (t.size() == 1 && t[0] >= 'A' && t[0] <= 'F')) {
                // Typed letters are kept in upper case.
                txtHourAssignment->setText(t);
                return true;
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmPlayLogsOptions::AddComputer()
{
    IPlayoutSystem* playout = Playout();
    if (!playout)
        return;
    qint32 number = -1;
    QString name;
    if (!playout->ChooseComputer(number, name))
        return;
    // Computers are told apart by number, so two with the same name can both be listed.
    for (int i = 0; i < listComputers->count(); ++i)
        if (listComputers->item(i)->data(Qt::UserRole).toInt() == number) {
            platform::Ui().MsgBox(QStringLiteral("You have already added this Computer to the list!"),
                                  platform::vbExclamation, QString());
            return;
        }
    auto* item = new QListWidgetItem(name, listComputers);
    item->setData(Qt::UserRole, number);
    // Adding does not select the new entry, so the remove button is enabled only when some entry
    // is already current.
    if (listComputers->currentItem())
        cmdRemoveComputer->setEnabled(true);
}

// Serves the button and the double click. An entry must be both current and selected, so one that
// is merely current is not removed.
void frmPlayLogsOptions::RemoveComputer()
{
    QListWidgetItem* item = listComputers->currentItem();
    if (listComputers->count() == 0 || !item || !item->isSelected())
        return;
    delete item;
    // Deleting the item takes it out of the list, and Qt may make a neighbour current. Clearing
    // that stops a second click from removing an entry nobody chose. The button is disabled last
    // because selection changes on the way can enable it.
    listComputers->setCurrentRow(-1);
    listComputers->clearSelection();
    cmdRemoveComputer->setEnabled(false);
}

void frmPlayLogsOptions::SelectDatabase(int i)
{
    IPlayoutSystem* playout = Playout();
    if (!playout) {
        platform::Ui().MsgBox(QStringLiteral("You Playout System does not allow Database Selection"),
                              platform::vbExclamation, QString());
        return;
    }
    auto list = playout->NewStationDatabaseList();
    if (!list)
        return;
    const QString name = list->ChooseDatabase(IStationDatabaseLocator::KindStation,
                                              playout->DataPath(IPlayoutSystem::pdpStationDatabases),
                                              playout->DataPath(IPlayoutSystem::pdpServer), false,
                                              txtOnAirReference[i]->text().trimmed());
    // An empty name leaves the box as it was.
    if (!name.isEmpty())
        txtOnAirReference[i]->setText(name);
}

void frmPlayLogsOptions::LoadHotlistCommand()
{
    const QStringList names = HotlistNames(mHotlistFolder);
    if (names.isEmpty()) {
        platform::Ui().MsgBox(QStringLiteral("There are no Hotlists saved"), platform::vbExclamation, QString());
        return;
    }
    qint16 chosen = 0;
    if (GoodListBox(QStringLiteral("Select Hotlist:"), modGoodInputBox::StringArray{1, names}, chosen,
                    QStringLiteral("Load Hotlist"), this, true, 1))
        return;
    // The list box counts from 1, the string list from 0: the second hotlist comes back as 2 and
    // is names[1]. A number outside the list gives an empty name, and the command stops.
    const QString name = names.value(chosen - 1);
    if (name.isEmpty())
        return;
    // Remembered so that Save Hotlist offers the same name. The grid is replaced only if the
    // loading succeeds.
    mHotlistName = name;
    HourGrid grid;
    if (LoadHotlist(mHotlistFolder, name, grid))
        SetGrid(grid);
}

void frmPlayLogsOptions::SaveHotlistCommand()
{
    QString answer;
    if (GoodComboInputBox(QStringLiteral("Save Hotlist"), mHotlistName, answer, QStringLiteral("Save Hotlist"), this, true,
                          modGoodInputBox::StringArray{0, HotlistNames(mHotlistFolder)}))
        return;
    // The typed name is cleaned first, and the cleaned form is the one stored and offered next
    // time. A name with nothing left after cleaning is refused.
    const QString clean = CleanHotlistName(answer);
    if (clean.isEmpty()) {
        platform::Ui().MsgBox(QStringLiteral("You have not entered any valid characters for the Hotlist Name"),
                              platform::vbExclamation, QString());
        return;
    }
    mHotlistName = clean;
    // Takes the hours as the grid shows them now; the database names are not part of a hotlist.
    SaveHotlist(mHotlistFolder, clean, Current().Grid);
}

// Also runs when Load selects the format. With no entry selected the data converts to 0, so the
// button is not shown then.
void frmPlayLogsOptions::FormatChanged()
{
    if (mExportOptions && comboCSVFormat->currentData().toInt() == 2)
        cmdResetFilename->show();
}
