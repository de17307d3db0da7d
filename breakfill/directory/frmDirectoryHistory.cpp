/*
 * Builds the event search window, turns its boxes into a filter and lists the events that match.
 * The constructor creates the controls, then fills the choices that depend on the directory;
 * applicationChosen refills the action box whenever another application is picked. SearchHistory
 * is the centre: it empties the list, gathers the filters, adds one row per event and enables
 * printing and saving when rows exist. Details, printing and export then work from the list's
 * rows, not from the event log. Each resize passes through layoutControls, which takes its
 * positions from the layout header.
 */
#include "breakfill/directory/frmDirectoryHistory.h"

#include "breakfill/directory/DirectoryHistoryFN.h"
#include "breakfill/directory/frmDirectoryHistoryLayout.h"
#include "services/ChildWindows.h"
#include "services/Globals.h"
#include "services/LocalisationFN.h"
#include "services/cPrinting.h"
#include "platform/base/Clock.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cControlFunctions.h"
#include "platform/vmfunctions/cFileFunctions.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

using namespace DirectoryHistoryFN;

namespace {

// Keeps each row's event key in column 0 as item data, apart from the text the user sees.
constexpr int kKeyRole = Qt::UserRole + 1;

// Creates a child control, names it and places it by that name, so a name must match its entry in
// the layout tables exactly. The window's table is looked up first, then the information frame's;
// a name found in neither leaves the control at Qt's default geometry.
template <class W, class... A>
W* make(QWidget* parent, const char* name, A&&... args)
{
    // The parent goes last to suit Qt constructors such as QLabel(text, parent). It also owns the
    // control, so nothing here deletes one.
    W* w = new W(std::forward<A>(args)..., parent);
    w->setObjectName(name);
    if (const Twips::tyPlace* p = Twips::Find(frmDirectoryHistoryLayout::kFixed, name))
        w->setGeometry(Twips::Rect(*p));
    else if (const Twips::tyPlace* q = Twips::Find(frmDirectoryHistoryLayout::kInformation, name))
        w->setGeometry(Twips::Rect(*q));
    return w;
}

void placeRect(QWidget* w, const frmDirectoryHistoryLayout::Rect& r)
{
    w->setGeometry(Twips::Rect(r.left, r.top, r.width, r.height));
}

// A code without a case gives a null icon, which leaves the row with text alone.
QIcon applicationIcon(const QStyle* style, qint32 code)
{
    switch (code) {
    case 1: return style->standardIcon(QStyle::SP_DirHomeIcon);
    case 2: return style->standardIcon(QStyle::SP_DriveCDIcon);
    case 4: return style->standardIcon(QStyle::SP_ComputerIcon);
    case 8: return style->standardIcon(QStyle::SP_DesktopIcon);
    case 16: return style->standardIcon(QStyle::SP_FileDialogInfoView);
    case 64: return style->standardIcon(QStyle::SP_MediaVolume);
    default: return {};
    }
}

// Colours come from the style's standard palette rather than the widget's current one, so repeated
// calls can switch back and forth without losing the enabled colour. Base and Button are both set
// because styles differ in which of them fills a combo box.
void setBoxColour(QWidget* w, bool enabled)
{
    QPalette p = w->palette();
    const QPalette standard = w->style()->standardPalette();
    p.setColor(QPalette::Base, standard.color(enabled ? QPalette::Base : QPalette::Button));
    p.setColor(QPalette::Button, standard.color(enabled ? QPalette::Base : QPalette::Button));
    w->setPalette(p);
}

} // namespace

// buildControls must come first: the control pointers are null until then, and everything below
// uses them.
frmDirectoryHistory::frmDirectoryHistory(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmDirectoryHistory");
    setWindowTitle("Directory History");
    platform::Ui().SetWaitCursor(true);
    buildControls();
    SetControlsToSysCharSet(this);

    for (const tyApplication& a : Applications())
        comboApplication->addItem(a.FilterText, a.Code);
    // The activated signal is sent for a user's choice, not for setCurrentIndex, so the action
    // list needs the direct call below to be filled the first time.
    connect(comboApplication, qOverload<int>(&QComboBox::activated), this, &frmDirectoryHistory::applicationChosen);
    comboApplication->setCurrentIndex(0);
    applicationChosen();

    // This entry must stay at index 0, because SearchHistory applies a login filter only for
    // indexes above 0. Directory entries without a login name are left out.
    comboLoginName->addItem("<All Login Names>");
    if (const auto& dir = Globals().gDirectory)
        for (const auto& e : dir->AllEntries())
            if (e && !e->LoginName().isEmpty())
                comboLoginName->addItem(e->LoginName() + " - " + e->FullName().trimmed());
    comboLoginName->setCurrentIndex(0);

    // SearchHistory hands this box's index to SetEventTypes, and etNormal is used as an index
    // here, so the order of the texts must stay in step with those values.
    comboEventType->addItems({"All Events", "Normal Events", "System Events"});
    comboEventType->setCurrentIndex(etNormal);

    QStringList captions;
    for (const tyColumn& c : Columns())
        captions << c.Caption;
    // Setting the labels also creates the columns, so it has to come before their widths are set.
    lvwResults->setHeaderLabels(captions);
    for (int i = 0; i < int(Columns().size()); ++i)
        lvwResults->setColumnWidth(i, Twips::ToPixelsX(Columns()[size_t(i)].Width));

    dtStart->setDate(platform::Clock::Today());
    dtEnd->setDate(platform::Clock::Today());
    platform::Ui().SetWaitCursor(false);
    // The window opens wide enough for every column, OK/FAIL! included, beside a scroll bar.
    int columns = 0;
    // Adds the real pixel widths, since the header may hold a column wider than was asked for.
    for (int i = 0; i < lvwResults->columnCount(); ++i)
        columns += lvwResults->columnWidth(i);
    // The list is 120 twips short of the window on either side, so 10800 twips leave it 10560. At
    // 15 twips to a pixel that is 704 pixels; if the columns, frame and scroll bar need 760, the
    // window opens 56 pixels wider.
    const int listRoom = Twips::ToPixelsX(frmDirectoryHistoryLayout::StartWidth - 2 * 120);
    const int listNeeds = columns + 2 * lvwResults->frameWidth() + lvwResults->verticalScrollBar()->sizeHint().width();
    resize(Twips::ToPixelsX(frmDirectoryHistoryLayout::StartWidth) + std::max(0, listNeeds - listRoom),
           Twips::ToPixelsY(frmDirectoryHistoryLayout::StartHeight));
}

// The window has no parent here and deletes itself when closed, so a caller must not use the
// returned pointer after that. It is registered and placed before it is shown.
frmDirectoryHistory* frmDirectoryHistory::ShowDirectoryHistory()
{
    auto* w = new frmDirectoryHistory;
    w->setAttribute(Qt::WA_DeleteOnClose);
    ChildWindows::Register(w);
    const QRect area = ChildWindows::ClientRect();
    ChildWindows::Place(w, QRect(area.topLeft(), w->size()));
    ChildWindows::ShowInFront(w);
    return w;
}

// Creates the controls and connects their signals, leaving the choices to the constructor. Local
// labels that are never changed later get no member pointer.
void frmDirectoryHistory::buildControls()
{
    make<QLabel>(this, "lblStart", "From:");
    dtStart = make<QDateEdit>(this, "dtStart");
    make<QLabel>(this, "lblEnd", "To:");
    dtEnd = make<QDateEdit>(this, "dtEnd");
    for (QDateEdit* d : {dtStart, dtEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat("dd/MM/yyyy");
    }
    make<QLabel>(this, "lblEventType", "Event Types:");
    comboEventType = make<QComboBox>(this, "comboEventType");
    make<QLabel>(this, "lblApplication", "Application:");
    comboApplication = make<QComboBox>(this, "comboApplication");
    lblAction = make<QLabel>(this, "lblAction", "Action:");
    comboAction = make<QComboBox>(this, "comboAction");
    make<QLabel>(this, "lblLoginName", "Login:");
    comboLoginName = make<QComboBox>(this, "comboLoginName");
    make<QLabel>(this, "lblComputer", "Computer:");
    txtComputer = make<QLineEdit>(this, "txtComputer");
    txtComputer->setText("<All Computers>");
    make<QLabel>(this, "lblNotes", "Notes:");
    txtNotes = make<QLineEdit>(this, "txtNotes");
    // Both boxes send their events to eventFilter, though it acts on the computer box alone.
    for (QLineEdit* t : {txtComputer, txtNotes}) {
        t->installEventFilter(this);
        cControlFunctions::SelectAllOnFocus(t);
    }
    cmdSearch = make<QPushButton>(this, "cmdSearch", "Search");
    cmdPrint = make<QPushButton>(this, "cmdPrint");
    cmdPrint->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdPrint->setToolTip("Print the Results");
    cmdSave = make<QPushButton>(this, "cmdSave");
    cmdSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdSave->setToolTip("Save the Results");
    // There is nothing to print or save until a search has found rows.
    cmdPrint->setEnabled(false);
    cmdSave->setEnabled(false);
    lvwResults = make<QTreeWidget>(this, "lvwResults");
    lvwResults->setRootIsDecorated(false);
    lvwResults->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwResults->setUniformRowHeights(true);
    lvwResults->header()->setDefaultAlignment(Qt::AlignLeft);
    fraInformation = make<QGroupBox>(this, "fraInformation", "Item Information:");
    // The labels below are children of the group box, so their places are relative to it and not
    // to the window.
    QWidget* f = fraInformation;
    make<QLabel>(f, "lblDateTimeCaption", "Date/Time:");
    lblItemDateTime = make<QLabel>(f, "lblItemDateTime");
    make<QLabel>(f, "lblApplicationCaption", "Application:");
    lblItemApplication = make<QLabel>(f, "lblItemApplication");
    make<QLabel>(f, "lblActionCaption", "Action:");
    lblItemAction = make<QLabel>(f, "lblItemAction");
    make<QLabel>(f, "lblLoginNameCaption", "Login Name:");
    lblItemLoginName = make<QLabel>(f, "lblItemLoginName");
    make<QLabel>(f, "lblComputerCaption", "Computer:");
    lblItemComputer = make<QLabel>(f, "lblItemComputer");
    make<QLabel>(f, "lblWindowsLoginCaption", "Windows User:");
    lblItemWindowsLogin = make<QLabel>(f, "lblItemWindowsLogin");
    make<QLabel>(f, "lblNotesCaption", "Notes:");
    lblItemNotes = make<QLabel>(f, "lblItemNotes");

    // The two date handlers keep the start from passing the end by moving the other date along.
    // With both on 10 May, setting the end to 3 May moves the start to 3 May; the start's own
    // handler then finds equal dates and stops, so the pair cannot call each other endlessly.
    connect(dtStart, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (d > dtEnd->date())
            dtEnd->setDate(d);
    });
    connect(dtEnd, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (d < dtStart->date())
            dtStart->setDate(d);
    });
    connect(cmdSearch, &QPushButton::clicked, this, &frmDirectoryHistory::SearchHistory);
    connect(cmdPrint, &QPushButton::clicked, this, &frmDirectoryHistory::printResults);
    connect(cmdSave, &QPushButton::clicked, this, &frmDirectoryHistory::saveResults);
    // Both signals are needed: currentItemChanged covers moves by keyboard, while a click on the
    // row that is already current sends itemClicked alone.
    connect(lvwResults, &QTreeWidget::itemClicked, this, &frmDirectoryHistory::showDetails);
    connect(lvwResults, &QTreeWidget::currentItemChanged, this, &frmDirectoryHistory::showDetails);
}

// Puts the placeholder back when the computer box is left blank, so the box always shows what will
// be searched. The event is still passed on, as the line edit has its own work to do on losing
// focus.
bool frmDirectoryHistory::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtComputer && event->type() == QEvent::FocusOut) {
        if (txtComputer->text().trimmed().isEmpty())
            txtComputer->setText("<All Computers>");
    }
    return QWidget::eventFilter(watched, event);
}

// Rebuilds the action box for the chosen application. It stays disabled when there is no directory
// or the application has no actions, and is then left on the entry for all actions.
void frmDirectoryHistory::applicationChosen()
{
    if (comboApplication->currentIndex() < 0)
        return;
    comboAction->setEnabled(false);
    comboAction->clear();
    // This entry and the separator both carry -1, so choosing the separator by mistake searches
    // for all actions too.
    comboAction->addItem("<All Actions>", -1);
    comboAction->addItem("--------------------", -1);
    if (const auto& dir = Globals().gDirectory) {
        const auto actions = dir->EventLog().ActionList(comboApplication->currentData().toInt());
        for (const auto& [text, code] : actions)
            comboAction->addItem(text, code);
        comboAction->setEnabled(!actions.empty());
    }
    comboAction->setCurrentIndex(0);
    // Comes after the last setEnabled call, since the colour and the label follow the box's final
    // state.
    setBoxColour(comboAction, comboAction->isEnabled());
    lblAction->setEnabled(comboAction->isEnabled());
}

// Replaces the list with the events that match the current filters. Old details and rows go first,
// so a search without results, or without a directory, leaves an empty window with printing and
// saving disabled.
void frmDirectoryHistory::SearchHistory()
{
    platform::Ui().SetWaitCursor(true);
    for (QLabel* l : {lblItemDateTime, lblItemApplication, lblItemAction, lblItemLoginName, lblItemComputer,
                      lblItemWindowsLogin, lblItemNotes})
        l->clear();
    cmdPrint->setEnabled(false);
    cmdSave->setEnabled(false);
    lvwResults->clear();
    const auto& dir = Globals().gDirectory;
    if (!dir) {
        // The early return has to restore the cursor itself, as nothing does so automatically.
        platform::Ui().SetWaitCursor(false);
        return;
    }
    tyFilters f;
    f.Start = dtStart->date();
    f.End = dtEnd->date();
    // With nothing chosen the application falls back to 0 and the action to -1, the same value the
    // entry for all actions carries.
    f.Application = comboApplication->currentIndex() >= 0 ? comboApplication->currentData().toInt() : 0;
    f.Action = comboAction->currentIndex() >= 0 ? comboAction->currentData().toInt() : -1;
    f.Computer = ComputerFilter(txtComputer->text());
    SetEventTypes(f, comboEventType->currentIndex());
    // Index 0 stands for all logins and leaves the filter at its default. Otherwise the whole
    // entry, login and full name, goes to LoginFilter.
    if (comboLoginName->currentIndex() > 0)
        f.Login = LoginFilter(comboLoginName->currentText());
    f.Notes = NotesFilter(txtNotes->text());
    QFont bold = lvwResults->font();
    bold.setBold(true);
    for (const IDirectoryEvent& e : Search(dir->EventLog(), f)) {
        // Giving the list as parent both appends the row and makes the list its owner; clear()
        // deletes it at the next search.
        auto* row = new QTreeWidgetItem(lvwResults);
        row->setData(0, kKeyRole, "l" + QString::number(e.Identifier));
        row->setText(0, TimeText(e));
        row->setIcon(0, applicationIcon(style(), e.ApplicationCode));
        row->setText(1, ApplicationText(e.ApplicationCode));
        row->setText(2, e.ActionText);
        row->setText(3, e.LoginName);
        row->setText(4, e.Notes);
        row->setText(5, e.ComputerName);
        row->setText(6, e.OSLoginName);
        row->setText(7, SuccessText(e.Success));
        // Any value other than 1 counts as a failure and is shown in bold red.
        if (e.Success != 1) {
            row->setForeground(7, QColor(255, 0, 0));
            row->setFont(7, bold);
        }
    }
    const bool any = lvwResults->topLevelItemCount() > 0;
    cmdPrint->setEnabled(any);
    cmdSave->setEnabled(any);
    platform::Ui().SetWaitCursor(false);
}

// Copies the current row into the labels, or blanks them when there is no current row, as can
// happen while the list is being cleared.
void frmDirectoryHistory::showDetails()
{
    const QTreeWidgetItem* row = lvwResults->currentItem();
    const QList<QLabel*> labels = {lblItemDateTime, lblItemApplication, lblItemAction, lblItemLoginName,
                                   lblItemComputer, lblItemWindowsLogin, lblItemNotes};
    // Gives the column for each label in the list above, whose order differs from the columns':
    // the fifth label, the computer, reads column 5, and the last, the notes, reads column 4.
    // Change both lists together.
    const int columns[] = {0, 1, 2, 3, 5, 6, 4};
    for (int i = 0; i < labels.size(); ++i)
        labels[i]->setText(row ? " " + row->text(columns[i]) : QString());
}

// Stops counting at two, so the result is 0, 1 or 2 and not a true total: fifty selected rows give
// 2. Callers ask only whether several rows are selected, since a single one may just be the row
// being viewed.
int frmDirectoryHistory::selectedCount() const
{
    int n = 0;
    for (int i = 0; i < lvwResults->topLevelItemCount() && n < 2; ++i)
        if (lvwResults->topLevelItem(i)->isSelected())
            ++n;
    return n;
}

void frmDirectoryHistory::printResults()
{
    const int selected = selectedCount();
    cPrinting printing;
    QPrinter& printer = printing.Printer();
    // Only a suggestion for the dialog: two or more selected rows preset it to the selection,
    // otherwise to all pages.
    printer.setPrintRange(selected >= 2 ? QPrinter::Selection : QPrinter::AllPages);
    if (!printing.ChoosePrinter("Print Directory History", "Velmora Directory - History"))
        return;
    platform::Ui().SetWaitCursor(true);
    // Lets waiting events, such as repaints after the dialog has closed, be handled before the
    // printing starts.
    platform::Ui().DoEvents();
    printing.PreparePrinter("Velmora Directory - History");
    // Read again after the dialog, because the user may have changed the preset range.
    const bool selectedOnly = printer.printRange() == QPrinter::Selection;
    // A printer that makes copies itself gets the list once. For one that does not, three copies
    // mean three passes through the loop.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    for (int copy = 1; copy <= copies; ++copy) {
        // The first failed pass ends the job, so the remaining copies are not tried and the
        // success message is not shown.
        if (!printing.PrintListView(lvwResults, "Velmora Directory - History", selectedOnly)) {
            platform::Ui().SetWaitCursor(false);
            platform::Ui().MsgBox(printing.ProblemText("Directory History"), platform::vbInformation, QString());
            return;
        }
    }
    platform::Ui().SetWaitCursor(false);
    platform::Ui().MsgBox("Your Directory History has been printed on " + printing.PrinterName(),
                          platform::vbInformation, QString());
}

// Asks for a file and exports the rows to it. As in printing, two or more selected rows limit the
// choice, while one does not.
void frmDirectoryHistory::saveResults()
{
    if (lvwResults->topLevelItemCount() == 0)
        return;
    // May be null without a directory or a current user; the dialog then starts in the documents
    // folder and the chosen folder is not remembered.
    const auto user = Globals().gDirectory ? Globals().gDirectory->CurrentUser() : nullptr;
    const QString documents = cFileFunctions::GetSpecialFolder(5);
    platform::FileRequest request;
    request.mode = platform::FileRequest::Save;
    request.title = "Export Results to CSV File...";
    request.filter = "Comma Separated Variable Files (*.CSV) (*.CSV *.csv);;All Files (*.*) (*)";
    request.folder = user ? user->Preferences().ReadFolder(ExportPathSetting, documents) : documents;
    request.fileName = "*.CSV";
    const QStringList chosen = platform::Ui().ChooseFiles(request);
    if (chosen.isEmpty())
        return;
    QString path = chosen.first();
    // "report" becomes "report.CSV", while a name with an extension, such as "report.txt", is
    // kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += ".CSV";
    // Done before the export, so the folder is remembered even if writing fails.
    if (user)
        user->Preferences().SaveFolder(ExportPathSetting, QFileInfo(path).absolutePath());
    // The message appears on success alone; a false result ends here silently.
    if (ExportCsv(lvwResults, path, selectedCount() >= 2))
        platform::Ui().MsgBox("Your History Report has been saved into " + QFileInfo(path).absoluteFilePath(),
                              platform::vbInformation, QString());
}

void frmDirectoryHistory::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

// Converts the window's pixel size to twips and places the controls that move or stretch. The
// others keep the places make gave them.
void frmDirectoryHistory::layoutControls()
{
    // A minimised window's size says nothing useful about the layout, and the minimum-size rule
    // below would try to enlarge it.
    if (isMinimized())
        return;
    const auto l = frmDirectoryHistoryLayout::ComputeLayout(Twips::FromPixelsX(width()), Twips::FromPixelsY(height()));
    if (l.resizeOnly) {
        // The resize brings another resizeEvent, and that call does the placing. Returning
        // matters, as this layout's rectangles are all still zero.
        resize(Twips::ToPixelsX(l.width), Twips::ToPixelsY(l.height));
        return;
    }
    placeRect(cmdSearch, l.cmdSearch);
    placeRect(cmdPrint, l.cmdPrint);
    placeRect(cmdSave, l.cmdSave);
    placeRect(comboAction, l.comboAction);
    placeRect(comboLoginName, l.comboLoginName);
    placeRect(txtComputer, l.txtComputer);
    placeRect(txtNotes, l.txtNotes);
    placeRect(fraInformation, l.fraInformation);
    placeRect(lvwResults, l.lvwResults);
}
