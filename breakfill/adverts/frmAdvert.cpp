/*
 * Builds and runs the window in which one advert is edited. The constructor creates the controls,
 * sizes the grids and loads an empty advert; LoadAdvert then fills the controls from the advert
 * the window model holds. From there each control's change signal marks the model as edited and,
 * when the model allows writing, puts the value into the advert. Saving and closing pass through
 * the model, which gets its input from saveRequest, and a successful save loads the advert again.
 * Contacts, the cart editor, audio import and the histories are reached through one shared set of
 * hooks, best set before a window is built because some buttons read it just once.
 */
#include "breakfill/adverts/frmAdvert.h"

#include "platform/audio/IAudioPlayers.h"
#include "platform/commonctl/uStatusBar.h"

#include "breakfill/adverts/AdvertHelpers.h"
#include "breakfill/adverts/AdvertSchedulePrint.h"
#include "breakfill/adverts/AdvertWindowLook.h"
#include "breakfill/adverts/ComboItems.h"
#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/adverts/frmCartChooser.h"
#include "breakfill/adverts/frmAdvertLayout.h"
#include "services/Globals.h"
#include "services/LocalisationFN.h"
#include "controls/render/GraphicFunctions.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/uComboImageBox.h"
#include "controls/render/uDateRange.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cControlFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QPointer>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The schedule history's status panels as they read before a history is shown.
const char* const kHistoryPanelTexts[] = {"Time Range: ", "Play Count: ", "Average Interval : "};

// The schedule history's row that begins the week of its first play: the "Week beginning"
// row above it (a row merged across the hours), else the play's own day; 0 with no play.
int firstPlayWeekRow(const QTableWidget* grid)
{
    // A row counts as merged when its cell in column 1 spans further columns; such rows carry a
    // week's label, not plays.
    const auto merged = [grid](int row) { return grid->columnSpan(row, 1) > 1; };
    for (int row = 1; row < grid->rowCount(); ++row) {
        if (merged(row))
            continue;
        // Column 0 is the date, so the search for a play starts at column 1 and ends at the first
        // cell with text.
        bool played = false;
        for (int c = 1; c < grid->columnCount() && !played; ++c)
            played = grid->item(row, c) && !grid->item(row, c)->text().isEmpty();
        if (!played)
            continue;
        // Looks back over at most seven rows and not above row 1: for a play in row 10 it tries
        // rows 9 down to 3.
        for (int above = row - 1; above >= 1 && above >= row - 7; --above)
            if (merged(above))
                return above;
        return row;
    }
    return 0;
}

// The one set of hooks for all windows of this class, created at the first call. It is returned by
// reference, so SetHooks replaces what open windows read the next time they ask.
frmAdvert::Hooks& hooks()
{
    static frmAdvert::Hooks h;
    return h;
}

// Hands the control to the layout code under its name and gives it back with its own type, so
// callers can go on setting it up without a cast.
template <class W>
W* make(QWidget* parent, const char* name, W* w)
{
    return AdvertWindowLook::Place(parent, frmAdvertLayout::kControls, name, w);
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    return make(parent, name, new QLabel(text));
}

// Push buttons in a dialog are auto-default in Qt: one with the focus would take Enter for itself.
// Turning that off leaves the default to cmdOK, which eventFilter switches on and off.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip = {})
{
    auto* b = make(parent, name, new QPushButton(text));
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

// Has no text, so the tool tip is the button's only wording. The icon comes from the parent's
// style, and the parent must therefore exist already.
QPushButton* pictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip)
{
    auto* b = button(parent, name, {}, tip);
    b->setIcon(GraphicFunctions::WithDisabledLook(parent->style()->standardIcon(icon)));
    return b;
}

// A ticked or an empty box, as the collision grid's cells show them.
QPixmap checkPicture(bool ticked)
{
    // Qt draws a one-pixel outline one pixel larger than the size given, so drawRect with 12 by 12
    // fills pixels 0 to 12, the whole 13 by 13 picture.
    QPixmap pm(13, 13);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(0, 0, 12, 12);
    if (ticked) {
        // The tick is two strokes that meet at (5, 9): a short one down from the left and a long
        // one up to the right.
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(3, 6, 5, 9);
        p.drawLine(5, 9, 10, 3);
    }
    return pm;
}

// Paints the collision grid's tick columns as pictures taken from the model's Qt::UserRole value;
// the name column keeps Qt's own painting. Tick cells get no selection or focus look, because the
// base class is not called for them.
class TickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() == cCollisionGridModel::colName) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Made at the first paint and shared by all cells. A QPixmap needs the running
        // application, so these must not become globals.
        static const QPixmap tick = checkPicture(true), empty = checkPicture(false);
        const QPixmap& pm = index.data(Qt::UserRole).toBool() ? tick : empty;
        const QRect r = option.rect;
        // Centres the picture in the cell: in a cell 41 pixels wide it starts (41 - 13) / 2 = 14
        // pixels from the left edge.
        painter->drawPixmap(r.x() + (r.width() - pm.width()) / 2, r.y() + (r.height() - pm.height()) / 2, pm);
    }
};

// Text for the "Added" and "Modified" labels. A serial of 30000 or less counts as no date and
// gives an empty text, so an advert with zero there shows a blank label. The date follows the
// user's locale, while the time is fixed to 24-hour form.
QString dateText(double serial)
{
    if (serial <= 30000)
        return {};
    const QDateTime when = cTimeFunctions::DateToQDateTime(serial);
    return QLocale().toString(when.date(), QLocale::ShortFormat) + when.toString(QStringLiteral(" hh:mm:ss"));
}

tyDateTime toDateTime(double serial) { return cTimeFunctions::FromDate(serial); }

} // namespace

// The buttons and the cell are noted before the base class handles the press, and Pressed goes out
// afterwards, when the grid has already moved its current cell and selection.
void uAdvertGrid::mousePressEvent(QMouseEvent* event)
{
    const Qt::MouseButtons buttons = event->buttons();
    mPressed = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
    emit Pressed(buttons);
}

// Emitted after the base class is done, so a listener that reads the selection finds the finished
// drag.
void uAdvertGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    QTableView::mouseReleaseEvent(event);
    emit Released(pos);
}

void uAdvertGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // Qt scrolls a clicked cell into view a moment after the click: an editor over that cell
    // moves with it (it lies on the viewport) and stays open.
    const bool was = mScrollingToCell;
    // The earlier value is kept and put back, not simply cleared, so that a scrollTo called within
    // another does not end the outer one's protection too soon.
    mScrollingToCell = true;
    QTableView::scrollTo(index, hint);
    mScrollingToCell = was;
}

// Scrolled is held back while scrollTo is at work, so listeners hear of wheel and scroll bar moves
// but not of a cell being brought into view.
void uAdvertGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (!mScrollingToCell)
        emit Scrolled();
}

// Replaces the whole set. A window already open keeps the enabling its constructor chose for Play
// History and Import Audio, so set the hooks before opening one.
void frmAdvert::SetHooks(Hooks h) { hooks() = std::move(h); }
const frmAdvert::Hooks& frmAdvert::CurrentHooks() { return hooks(); }

// The order matters: the renderer before applyColours, the controls before anything that sizes or
// fills them, and the categories before the first load, which picks one by its tag.
frmAdvert::frmAdvert(QWidget* mainWindow) : QDialog(mainWindow, Qt::Window)
{
    setObjectName(QStringLiteral("frmAdvert"));
    setWindowTitle(QStringLiteral("Advert:"));
    // The window deletes itself once a close is accepted. It must be created with new, and a
    // pointer kept elsewhere goes stale unless its owner listens to Closed or uses a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::ToPixelsX(frmAdvertLayout::kInnerWidth), Twips::ToPixelsY(frmAdvertLayout::kInnerHeight));
    mRenderer = CreateGraRendSvc();
    buildControls();
    SetControlsToSysCharSet(this);
    applyColours();
    // Connected before the first load, so that the load's changes of state already reach OK, Apply
    // and Delete.
    connect(&mModel, &cAdvertWindowModel::EditedStateChanged, this, &frmAdvert::applyEnabling);

    // Window set-up.
    ctlDateRange->SetEarliestDate(cTimeFunctions::MakeDateTime(cTimeFunctions::DayNumber(1, 1, 2001), 0));
    // 86399 is the last second of a day (24 * 3600 - 1), which makes 1 January 2049 itself a
    // permitted end.
    ctlDateRange->SetLatestDate(cTimeFunctions::MakeDateTime(cTimeFunctions::DayNumber(1, 1, 2049), 86399));
    // A cart box takes as many characters as the highest cart number has: "9999" gives 4. At least
    // 1 is kept, since a limit of 0 would let nothing be typed.
    const int cartLength = qMax(1, int(cAdvertWindowModel::HighestCart().size()));
    txtHDRef[1]->setMaxLength(cartLength);
    txtHDRef[2]->setMaxLength(cartLength);
    // The players' hot keys come first, with the main cart for the key that plays it.
    HotKeyRoute::Attach(this, [this] { return txtHDRef[1]->text(); });
    fillCategories();
    layOutGrids();
    // An empty pointer asks for a new advert. LoadAdvert uses the model's advert straight after
    // BeginLoad, so BeginLoad must leave one there in this case too.
    cAdvertPtr fresh;
    LoadAdvert(fresh);
    tbsDetails->setCurrentIndex(3);
    // Filling the controls fires their change signals; the window must still open as unedited, or
    // closing it untouched would ask about saving.
    mModel.BeenEdited(false);
    // A window just opened takes its typing in the title.
    txtItemTitle->setFocus();
    if (mainWindow) {
        // Kept inside the main window's area.
        const QRect area = mainWindow->geometry();
        // Centred across, and a third of the spare height down: a 600 by 500 window in a 1000 by
        // 800 area is moved by 200 and 100. If the window is larger than the area, the offset
        // stays 0 and its top left corner remains in reach.
        move(area.topLeft() + QPoint(qMax(0, (area.width() - width()) / 2), qMax(0, (area.height() - height()) / 3)));
    }
}

frmAdvert::~frmAdvert() = default;

// Creates the controls from the outside in, as each needs its parent page or frame first, then
// connects them. The event filter for every child comes last, when all children exist.
void frmAdvert::buildControls()
{
    tbsGeneral = make(this, "tbsGeneral", new QTabWidget);
    auto* advertPage = new QWidget;
    advertPage->setObjectName(QStringLiteral("pageAdvert"));
    tbsGeneral->addTab(advertPage, QStringLiteral("Advert"));
    tbsDetails = make(this, "tbsDetails", new QTabWidget);
    // The page order is fixed by number elsewhere: index 3, "Plays", is chosen by the constructor
    // and by afterRefusal. Inserting a page before it means changing those too.
    QWidget* pages[4];
    const char* const pageNames[] = {"Schedule", "Notes", "Collisions", "Plays"};
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget;
        pages[i]->setObjectName(QStringLiteral("page") + QString::fromLatin1(pageNames[i]));
        tbsDetails->addTab(pages[i], QString::fromLatin1(pageNames[i]));
    }

    cmdClear = pictureButton(this, "cmdClear", QStyle::SP_FileIcon, QStringLiteral("New Advert"));
    cmdDelete = pictureButton(this, "cmdDelete", QStyle::SP_TrashIcon, QStringLiteral("Delete Advert"));
    cmdDuplicate = pictureButton(this, "cmdDuplicate", QStyle::SP_FileDialogNewFolder, QStringLiteral("Duplicate this Advert"));
    cmdOK = button(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("Cancel"));
    cmdApply = button(this, "cmdApply", QStringLiteral("Apply"));
    // Enter presses OK from the one-line boxes. eventFilter takes this away while the notes, the
    // date boxes or the week editor have the focus.
    cmdOK->setDefault(true);

    // Page "Advert".
    QWidget* a = advertPage;
    lblIDDesc = label(a, "lblIDDesc", QStringLiteral("Advert No:"));
    lblID = label(a, "lblID", {});
    lblEnteredDesc = label(a, "lblEnteredDesc", QStringLiteral("Added:"));
    lblOriginallyAdded = label(a, "lblOriginallyAdded", {});
    lblLastEditedDesc = label(a, "lblLastEditedDesc", QStringLiteral("Modified:"));
    lblLastEdited = label(a, "lblLastEdited", {});
    lblItemTitle = label(a, "lblItemTitle", QStringLiteral("Advert Title:"));
    txtItemTitle = make(a, "txtItemTitle", new QLineEdit);
    txtItemTitle->setMaxLength(50);
    lblTheirRefDesc = label(a, "lblTheirRefDesc", QStringLiteral("Their Ref:"));
    txtTheirRef = make(a, "txtTheirRef", new QLineEdit);
    lblCategory = label(a, "lblCategory", QStringLiteral("Category:"));
    comboCategory = make(a, "comboCategory", new uComboImageBox);
    lblContactDesc = label(a, "lblContactDesc", QStringLiteral("Contact:"));
    lblContact = label(a, "lblContact", {});
    cmdChooseContact = pictureButton(a, "cmdChooseContact", QStyle::SP_FileDialogContentsView, QStringLiteral("Select the Contact"));
    cmdOpenContact = pictureButton(a, "cmdOpenContact", QStyle::SP_DirOpenIcon, QStringLiteral("Show the Contact's Details"));
    cmdAddNewContact = pictureButton(a, "cmdAddNewContact", QStyle::SP_FileDialogNewFolder,
                                     QStringLiteral("Add a new Contact's Details to the Directory"));
    lblHDRef = label(a, "lblHDRef", QStringLiteral("Cart No:"));
    chkTailAdvert = make(a, "chkTailAdvert", new QCheckBox(QStringLiteral("Use 'Tail' Cart:")));
    // The cart controls are counted from 1, where 1 is the main cart and 2 the tail cart; element
    // 0 of these arrays is not filled, so do not loop over it.
    for (int i = 1; i <= 2; ++i) {
        const QByteArray n = QByteArray::number(i);
        txtHDRef[i] = make(a, QByteArray("txtHDRef" + n).constData(), new QLineEdit);
        mskExtro[i] = make(a, QByteArray("mskExtro" + n).constData(), new QLineEdit);
        // The mask matches the hours, minutes and seconds that cartChanged writes with two digits
        // each; a shorter text would be spread wrongly over the mask.
        mskExtro[i]->setInputMask(QStringLiteral("99:99:99"));
        mskExtro[i]->setReadOnly(true);
        cmdBrowse[i] = button(a, QByteArray("cmdBrowse" + n).constData(), QStringLiteral("..."),
                              QStringLiteral("Choose the Cart from the Audiowall"));
        cmdPlayCart[i] = button(a, QByteArray("cmdPlayCart" + n).constData(), QStringLiteral("Play"));
        cmdEditCart[i] = button(a, QByteArray("cmdEditCart" + n).constData(), QStringLiteral("Edit"));
        // Playing needs a cart with audio; editing the cart editor.
        cmdPlayCart[i]->setEnabled(false);
        // The starting state, with the tail cart's button off. Once a playout system is there,
        // cartChanged sets it again from the hook and the tail box.
        cmdEditCart[i]->setEnabled(bool(hooks().editCart) && i == 1);
    }
    cmdReReadCartInfo = button(a, "cmdReReadCartInfo1", QStringLiteral("Copy Details"),
                               QStringLiteral("Copy the Cart's title and notes into the Advert"));
    cmdImportAudio = button(a, "cmdImportAudio1", QStringLiteral("Import Audio"));
    cmdImportAudio->setEnabled(bool(hooks().importIntoCart));

    // Page "Schedule".
    QWidget* s = pages[0];
    // One heading row and 25 columns: the date in column 0 and hours 0 to 23 in columns 1 to 24.
    grdLog = make(s, "grdLog", new QTableWidget(1, 25));
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLog->verticalHeader()->hide();
    grdLog->horizontalHeader()->hide();
    // Without this the style's smallest section width could make the 24 narrow hour columns wider
    // than asked and push the last ones out of view.
    grdLog->horizontalHeader()->setMinimumSectionSize(1);
    grdLog->setTextElideMode(Qt::ElideNone);
    grdLog->setWordWrap(false);
    grdLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StatusBar1 = make(s, "StatusBar1", new uStatusBar(nullptr, 3));
    const char* const panelTips[] = {"The amount of days this History shows", "The number of times it has been scheduled to play",
                                     "The average time between being scheduled"};
    for (int i = 1; i <= 3; ++i) {
        // The status bar counts its panels from 1, the arrays of texts from 0.
        StatusPanel[i] = StatusBar1->Panel(i);
        StatusPanel[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanel[i]->setText(QString::fromLatin1(kHistoryPanelTexts[i - 1]));
        StatusPanel[i]->setToolTip(QString::fromLatin1(panelTips[i - 1]));
        StatusBar1->SetPanelAutoSize(i, uStatusBar::sbrSpring);
    }
    pnlOptions = make(s, "pnlOptions", new QFrame);
    cmdPrintSchedule = button(pnlOptions, "cmdPrintSchedule", QStringLiteral("Print Schedule"));
    cmdViewPlayHistory = button(pnlOptions, "cmdViewPlayHistory", QStringLiteral("Play History"));
    cmdMoreHistory = button(pnlOptions, "cmdMoreHistory", QStringLiteral("&More History"));
    cmdPreviousItem = button(pnlOptions, "cmdPreviousItem", QStringLiteral("Previous"));
    lblListCount = label(pnlOptions, "lblListCount", QStringLiteral("Count"));
    lblListCount->setAlignment(Qt::AlignCenter);
    cmdNextItem = button(pnlOptions, "cmdNextItem", QStringLiteral("Next"));
    // The other three have no action.
    for (QPushButton* b : {cmdMoreHistory, cmdPreviousItem, cmdNextItem})
        b->setEnabled(false);
    cmdViewPlayHistory->setEnabled(bool(hooks().showPlayHistory));
    connect(cmdViewPlayHistory, &QPushButton::clicked, this, [this] {
        // Tested again at the click, because the shared hooks may have been replaced since the
        // button was enabled.
        if (hooks().showPlayHistory)
            hooks().showPlayHistory(txtHDRef[1]->text().trimmed(), this);
    });

    // Page "Notes".
    fraNotes = make(pages[1], "fraNotes", new QGroupBox(QStringLiteral("Notes:")));
    txtNotes = make(fraNotes, "txtNotes", new QPlainTextEdit);
    txtNotes->setTabChangesFocus(true);

    // Page "Collisions".
    fraOtherCollisions = make(pages[2], "fraOtherCollisions", new QGroupBox(QStringLiteral("Other Collisions:")));
    chkContactCollisions = make(fraOtherCollisions, "chkContactCollisions",
                                new QCheckBox(QStringLiteral("Allow this advert in the same break as another from the same Contact/Client?")));
    chkAdvertCollisions = make(fraOtherCollisions, "chkAdvertCollisions",
                               new QCheckBox(QStringLiteral("Allow this advert to appear in the same break more than once if necessary?")));
    fraCollisions = make(pages[2], "fraCollisions", new QGroupBox(QStringLiteral("Collisions")));
    grdCollisions = make(fraCollisions, "grdCollisions", new uAdvertGrid);
    // The grid does not own its model; mCollisions, like mWeek below, is a member of the window.
    grdCollisions->setModel(&mCollisions);
    // setItemDelegate takes no ownership, so the delegate gets the grid as its parent and is freed
    // with it.
    grdCollisions->setItemDelegate(new TickDelegate(grdCollisions));
    grdCollisions->setSelectionMode(QAbstractItemView::SingleSelection);
    grdCollisions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCollisions->verticalHeader()->hide();

    // Page "Plays".
    QWidget* p = pages[3];
    ctlDateRange = make(p, "ctlDateRange", new uDateRange);
    lineDateRangeFoot = make(p, "lineDateRangeFoot", new QFrame);
    lineDateRangeFoot->setFrameShape(QFrame::HLine);
    gridWeek = make(p, "gridWeek", new uAdvertGrid);
    gridWeek->setModel(&mWeek);
    gridWeek->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A drag then gives one block of cells, which the editor can describe with just two corners.
    gridWeek->setSelectionMode(QAbstractItemView::ContiguousSelection);
    gridWeek->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab leaves the grids, as the other controls do; the editor closing must not move the
    // current cell either.
    gridWeek->setTabKeyNavigation(false);
    grdCollisions->setTabKeyNavigation(false);
    gridWeek->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A child of the viewport, not of the grid, so that a rectangle from visualRect can be used
    // for it unchanged.
    txtAdvertplays = new QLineEdit(gridWeek->viewport());
    txtAdvertplays->setObjectName(QStringLiteral("txtAdvertplays"));
    txtAdvertplays->setAlignment(Qt::AlignCenter);
    txtAdvertplays->setFrame(false);
    txtAdvertplays->hide();
    txtAdvertplays->installEventFilter(this);

    for (QLineEdit* e : {txtItemTitle, txtTheirRef, txtHDRef[1], txtHDRef[2]}) {
        e->installEventFilter(this);
        cControlFunctions::SelectAllOnFocus(e);
    }
    txtNotes->installEventFilter(this);
    for (QLineEdit* e : ctlDateRange->findChildren<QLineEdit*>())
        e->installEventFilter(this);

    // Edits.
    connect(txtItemTitle, &QLineEdit::textChanged, this, &frmAdvert::titleChanged);
    connect(txtTheirRef, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The pattern of the edit handlers here: mark the model as edited, then write only if
        // MayWrite agrees. The advert is used without a further null test, so MayWrite must not
        // say yes without one.
        mModel.BeenEdited(true);
        if (mModel.MayWrite())
            mModel.Advert()->SetTheirRef(t);
    });
    connect(txtNotes, &QPlainTextEdit::textChanged, this, [this] {
        mModel.BeenEdited(true);
        if (mModel.MayWrite())
            mModel.Advert()->SetNotes(txtNotes->toPlainText());
    });
    connect(comboCategory, &uComboImageBox::Change, this, [this] {
        mModel.BeenEdited(true);
        if (mModel.MayWrite() && comboCategory->ListIndex() > 0)
            mModel.Advert()->SetCategory(qint16(comboCategory->ItemTag(comboCategory->ListIndex()).toInt()));
    });
    connect(ctlDateRange, &uDateRange::StartChanged, this, [this] { datesToAdvert(true); });
    connect(ctlDateRange, &uDateRange::EndChanged, this, [this] { datesToAdvert(false); });
    connect(ctlDateRange, &uDateRange::Edited, this, [this] { mModel.BeenEdited(true); });
    connect(ctlDateRange, &uDateRange::Resize, this, &frmAdvert::keepDateRangeOnLine);
    for (int i = 1; i <= 2; ++i) {
        // The index is captured by value, so each connection keeps its own cart number after the
        // loop has moved on.
        connect(txtHDRef[i], &QLineEdit::textChanged, this, [this, i] { cartChanged(i); });
        connect(cmdBrowse[i], &QPushButton::clicked, this, [this, i] { cmdBrowse_Click(i); });
        connect(cmdEditCart[i], &QPushButton::clicked, this, [this, i] { cmdEditCart_Click(i); });
        connect(cmdPlayCart[i], &QPushButton::clicked, this, [this, i] { cmdPlayCart_Click(i); });
    }
    // clicked comes from the user alone; setChecked in a load does not raise it. LoadAdvert
    // therefore calls tailClicked itself.
    connect(chkTailAdvert, &QCheckBox::clicked, this, &frmAdvert::tailClicked);
    connect(cmdReReadCartInfo, &QPushButton::clicked, this, &frmAdvert::cmdReReadCartInfo_Click);
    connect(cmdImportAudio, &QPushButton::clicked, this, &frmAdvert::cmdImportAudio_Click);
    connect(chkContactCollisions, &QCheckBox::clicked, this, [this] {
        mModel.BeenEdited(true);
        if (mModel.MayWrite())
            mModel.Advert()->SetAllowContactCollisions(chkContactCollisions->isChecked());
    });
    connect(chkAdvertCollisions, &QCheckBox::clicked, this, [this] {
        mModel.BeenEdited(true);
        if (mModel.MayWrite())
            mModel.Advert()->SetAllowAdvertCollisions(chkAdvertCollisions->isChecked());
    });
    // Remembers that a press began in the grid; openWeekEditor runs at the release and does
    // nothing without it.
    connect(gridWeek, &uAdvertGrid::Pressed, this, [this](Qt::MouseButtons b) { mGridMouseDown = b != Qt::NoButton; });
    connect(gridWeek, &uAdvertGrid::Released, this, [this] { openWeekEditor(); });
    connect(txtAdvertplays, &QLineEdit::textChanged, this, &frmAdvert::weekEditorChanged);
    connect(grdCollisions, &uAdvertGrid::Released, this, &frmAdvert::collisionReleased);

    // Commands.
    connect(cmdOK, &QPushButton::clicked, this, &frmAdvert::cmdOK_Click);
    connect(cmdApply, &QPushButton::clicked, this, [this] { SaveAdvert(); });
    // Goes through closeEvent, so Cancel also asks about unsaved changes.
    connect(cmdCancel, &QPushButton::clicked, this, &frmAdvert::close);
    connect(cmdClear, &QPushButton::clicked, this, &frmAdvert::cmdClear_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmAdvert::cmdDelete_Click);
    connect(cmdDuplicate, &QPushButton::clicked, this, &frmAdvert::cmdDuplicate_Click);
    connect(cmdChooseContact, &QPushButton::clicked, this, &frmAdvert::cmdChooseContact_Click);
    connect(cmdAddNewContact, &QPushButton::clicked, this, &frmAdvert::cmdAddNewContact_Click);
    connect(cmdOpenContact, &QPushButton::clicked, this, &frmAdvert::cmdOpenContact_Click);
    connect(cmdPrintSchedule, &QPushButton::clicked, this, [this] { PrintGrid(grdLog); });

    // The window sees every key before its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void frmAdvert::applyColours()
{
    AdvertWindowLook::Paint(*mRenderer, this,
                            {tbsGeneral->widget(0), tbsDetails->widget(0), tbsDetails->widget(1), tbsDetails->widget(2),
                             tbsDetails->widget(3), pnlOptions});
}

// Runs once, after the models are attached. Sizes are kept in twips in the layout and turned into
// pixels here.
void frmAdvert::layOutGrids()
{
    using namespace frmAdvertLayout;
    // Week grid.
    gridWeek->verticalHeader()->setFixedWidth(Twips::ToPixelsX(kWeekDayColumn));
    gridWeek->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gridWeek->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gridWeek->horizontalHeader()->setMinimumSectionSize(1);
    gridWeek->verticalHeader()->setMinimumSectionSize(1);
    gridWeek->horizontalHeader()->setFixedHeight(Twips::ToPixelsY(kWeekRow));
    for (int c = 0; c < cWeekGridModel::kColumns; ++c)
        gridWeek->setColumnWidth(c, Twips::ToPixelsX(cWeekGridModel::IsRangeColumn(c) ? kWeekRangeColumn : kWeekHourColumn));
    for (int r = 0; r < cAdvert::kDays; ++r)
        gridWeek->setRowHeight(r, Twips::ToPixelsY(kWeekRow));
    gridWeek->setCurrentIndex(mWeek.index(0, 0));

    // Collision grid.
    mCollisions.ReadNames();
    auto* h = grdCollisions->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setMinimumSectionSize(1);
    grdCollisions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont bold = h->font();
    bold.setBold(true);
    h->setFont(bold);
    h->setFixedHeight(Twips::ToPixelsY(kCollisionRow));
    grdCollisions->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdCollisions->verticalHeader()->setMinimumSectionSize(1);
    int shown = 0;
    for (int r = 0; r < cAdvert::kCollisionGroups; ++r) {
        grdCollisions->setRowHeight(r, Twips::ToPixelsY(kCollisionRow));
        grdCollisions->setRowHidden(r, !mCollisions.RowShown(r));
        shown += mCollisions.RowShown(r) ? 1 : 0;
    }
    const qint32 gridWidth = Find("grdCollisions")->Width;
    // Worked out in twips with one row more for the heading: 10 shown groups need 11 row heights.
    // The answer tells CollisionNameWidth whether all rows fit without scrolling.
    const bool allVisible = (shown + 1) * kCollisionRow <= Find("grdCollisions")->Height;
    grdCollisions->setColumnWidth(0, Twips::ToPixelsX(CollisionNameWidth(gridWidth, allVisible)));
    grdCollisions->setColumnWidth(1, Twips::ToPixelsX(kTickColumn));
    grdCollisions->setColumnWidth(2, Twips::ToPixelsX(kTickColumn));
    grdCollisions->setCurrentIndex(mCollisions.index(0, 1));

    // Schedule history grid.
    sizeHistoryColumns(0);
    grdLog->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Date:")));
    // Column c stands for hour c - 1: column 1 is headed "0" and column 24 "23".
    for (int c = 1; c <= 24; ++c) {
        auto* item = new QTableWidgetItem(QString::number(c - 1));
        item->setTextAlignment(Qt::AlignCenter);
        grdLog->setItem(0, c, item);
    }
    QFont headerFont = grdLog->font();
    headerFont.setBold(true);
    // The history keeps row 0 as its heading; it heads the columns, so it stays in view.
    for (int c = 0; c <= 24; ++c) {
        grdLog->item(0, c)->setFont(headerFont);
        // The table owns the item in its cell, so the header gets a copy; one item cannot serve in
        // both places.
        grdLog->setHorizontalHeaderItem(c, grdLog->item(0, c)->clone());
    }
    grdLog->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdLog->horizontalHeader()->show();
    // Hidden, not removed: the history code counts its rows from 1, and PrintGrid still reads row
    // 0 for the headings.
    grdLog->setRowHidden(0, true);
}

// Shares the grid's width between the date and the 24 hours. The width given is in twips; 0 means
// that no date has been measured.
void frmAdvert::sizeHistoryColumns(qint32 dateWidth)
{
    using namespace frmAdvertLayout;
    const qint32 logWidth = Find("grdLog")->Width;
    const int date = Twips::ToPixelsX(HistoryDateWidth(logWidth, dateWidth));
    int hour = Twips::ToPixelsX(HistoryHourWidth(logWidth, dateWidth));
    // Each hour's width rounds to whole pixels: the 24 of them and the date still leave the
    // scroll bar its room, so hour 23 is never under it.
    int room = grdLog->width() - 2 * grdLog->frameWidth() -
               grdLog->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grdLog);
    if (grdLog->verticalHeader()->isVisibleTo(grdLog))
        room -= grdLog->verticalHeader()->sizeHint().width();
    // Example: with room for 700 pixels, a date of 100 and hours of 26, the total of 724 is too
    // much, so each hour becomes (700 - 100) / 24 = 25. An hour keeps at least one pixel, even
    // when the date takes all the room.
    if (date + 24 * hour > room)
        hour = std::max(1, (room - date) / 24);
    grdLog->setColumnWidth(0, date);
    for (int c = 1; c <= 24; ++c)
        grdLog->setColumnWidth(c, hour);
}

// Measures the labels below the heading and widens the date column to the longest. With no labels
// it passes 0, which brings back the layout's own width.
void frmAdvert::fitHistoryDates()
{
    // Every date whole: the widest label and the room a cell keeps either side of its text.
    const int margin = 2 * (grdLog->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grdLog) + 1) + 1;
    int widest = 0;
    for (int r = 1; r < grdLog->rowCount(); ++r)
        if (const QTableWidgetItem* label = grdLog->item(r, 0); label && !label->text().isEmpty())
            widest = qMax(widest, QFontMetrics(label->font()).horizontalAdvance(label->text()) + margin);
    sizeHistoryColumns(widest > 0 ? Twips::FromPixelsX(widest + 1) : 0);
}

// Leaves the view where it is when the history has no play.
void frmAdvert::showFirstHistoryWeek()
{
    const int row = firstPlayWeekRow(grdLog);
    if (row <= 0)
        return;
    // The rows just filled are laid out later; a scroll before that is lost.
    grdLog->doItemsLayout();
    grdLog->scrollTo(grdLog->model()->index(row, 0), QAbstractItemView::PositionAtTop);
}

// "<Held>" with tag 0 is put in first and stays at index 0; the database's categories follow it.
// Without a database it is the only entry. Tags are qint16, the type LoadAdvert searches with.
void frmAdvert::fillCategories()
{
    comboCategory->Clear();
    comboCategory->AddItem(QStringLiteral("<Held>"), QVariant(qint16(0)));
    const auto& db = Globals().gAdvertDatabase;
    if (db)
        ComboItems::AddComboItem(comboCategory, db->Categories(), 0, false, false);
    comboCategory->SetListIndex(0);
}

// Shows an advert, or a new one for an empty pointer, and is used for opening, after saving, for
// New and for Duplicate. Everything is set between BeginLoad and EndLoad, because setting a
// control raises the same signals as the user's typing.
bool frmAdvert::LoadAdvert(cAdvertPtr& advert)
{
    mModel.BeginLoad(advert);
    cAdvert& a = *mModel.Advert();
    // Hidden before anything else: weekEditorChanged ignores a hidden editor, so text left from
    // the last advert cannot reach this one.
    txtAdvertplays->hide();
    grdLog->setRowCount(1);
    // The last advert's figures go with its rows: an advert never scheduled has none.
    for (int i = 1; i <= 3; ++i)
        StatusPanel[i]->setText(QString::fromLatin1(kHistoryPanelTexts[i - 1]));
    lblID->setText(a.Reference() > 0 ? QString::number(a.Reference()) : QString());
    // Cleared first, so that the search by tag does not start from the last advert's category.
    comboCategory->SetListIndex(-1);
    comboCategory->SetByItemTag(QVariant(qint16(a.Category())));
    lblOriginallyAdded->setText(dateText(a.Created()));
    lblLastEdited->setText(dateText(a.LastModified()));
    txtHDRef[1]->setText(a.HDReference(1));
    txtHDRef[2]->setText(a.HDReference(2));
    chkTailAdvert->setChecked(a.UseTailAudio());
    cartChanged(1); // also when the box kept its text
    tailClicked();
    txtTheirRef->setText(a.TheirRef());
    txtItemTitle->setText(a.ItemTitle());
    // setText is silent when the text stays the same, so the window title is brought up to date by
    // a direct call.
    titleChanged(a.ItemTitle());
    displayContact();
    const double today = AdvertHelpers::TodaySerial();
    // An advert without dates is shown as running from today for a week: opened on the 1st, it
    // reads 1st to 8th.
    tyDateTime start = toDateTime(a.StartDate() != 0 ? a.StartDate() : today);
    tyDateTime end = toDateTime(a.EndDate() != 0 ? a.EndDate() : today + 7);
    ctlDateRange->SetStartDate(start);
    ctlDateRange->SetEndDate(end);
    txtNotes->setPlainText(a.Notes());
    // The grid models get a plain pointer to the advert, which mModel keeps. Each load must set
    // both again, or a grid would go on editing the former advert.
    mCollisions.SetAdvert(&a);
    chkContactCollisions->setChecked(a.AllowContactCollisions());
    chkAdvertCollisions->setChecked(a.AllowAdvertCollisions());
    mWeek.SetAdvert(&a);
    // An advert not yet saved has no reference and so no history to ask for.
    if (a.Reference() > 0)
        fillHistory();
    mModel.EndLoad();
    return true;
}

// Follows the model's edited state. Delete is the opposite of OK and Apply: an advert with unsaved
// changes has to be saved or left first.
void frmAdvert::applyEnabling(bool edited)
{
    cmdOK->setEnabled(edited);
    cmdApply->setEnabled(edited);
    cmdDelete->setEnabled(!edited);
}

// Keeps the window's caption in step with the title as it is typed; a title of nothing but spaces
// shows the bare "Advert:".
void frmAdvert::titleChanged(const QString& text)
{
    mModel.BeenEdited(true);
    setWindowTitle(text.trimmed().isEmpty() ? QStringLiteral("Advert:") : QStringLiteral("Advert: ") + text);
    if (mModel.MayWrite())
        mModel.Advert()->SetItemTitle(text);
}

// Writes just the end of the range that changed, so a signal from one date box does not put the
// other one's value into the advert.
void frmAdvert::datesToAdvert(bool start)
{
    if (mModel.MayWrite()) {
        if (start)
            mModel.Advert()->SetStartDate(cTimeFunctions::ToDate(ctlDateRange->GetStartDate()));
        else
            mModel.Advert()->SetEndDate(cTimeFunctions::ToDate(ctlDateRange->GetEndDate()));
    }
    mModel.BeenEdited(true);
}

void frmAdvert::keepDateRangeOnLine()
{
    // The bottom edge stays on the line while the height changes: with the line at 200, a control
    // growing from 60 to 90 moves its top from 140 to 110.
    ctlDateRange->move(ctlDateRange->x(), lineDateRangeFoot->y() - ctlDateRange->height());
}

// Shows the contact's text and sets the three contact buttons. Opening needs a contact that was
// found as well as the hook; choosing and adding need just their hooks.
void frmAdvert::displayContact()
{
    if (!mModel.Advert())
        return;
    bool found = false;
    lblContact->setText(cAdvertWindowModel::ContactText(mModel.Advert()->ContactReference(), found));
    lblContact->setToolTip(lblContact->text());
    cmdOpenContact->setEnabled(found && bool(hooks().openContact));
    cmdChooseContact->setEnabled(bool(hooks().chooseContact));
    cmdAddNewContact->setEnabled(bool(hooks().addNewContact));
}

// Takes a cart box's text into the advert, then asks the playout system about that cart to set its
// time and its buttons. It is also called directly where the text stays the same but the cart, or
// the tail tick, may have changed.
void frmAdvert::cartChanged(int index)
{
    mModel.BeenEdited(true);
    if (mModel.MayWrite())
        mModel.Advert()->SetHDReference(index, txtHDRef[index]->text());
    const auto& audio = Globals().gPlayoutSystemAudio;
    mskExtro[index]->setEnabled(false);
    if (!Globals().gPlayoutSystem || !audio) {
        cmdPlayCart[index]->setEnabled(false);
        if (index == 1)
            cmdReReadCartInfo->setEnabled(false);
    } else {
        cGeneralFunctions::Trace(QStringLiteral("Getting info from Primary Playout System - Song, Not full"));
        qint32 flag = 0;
        const QString cart = txtHDRef[index]->text();
        // A blank box is not looked up; it is treated like a cart that was not found, with a time
        // of 00:00:00 and no playing.
        const auto item = cart.trimmed().isEmpty() ? nullptr : audio->HardDiskItem(cart, 3, flag);
        double extro = 0;
        if (item) {
            cGeneralFunctions::Trace(QStringLiteral("Reading Lengths"));
            cGeneralFunctions::Trace(QStringLiteral("Reading Extro"));
            extro = qMax(0.0, std::floor(double(item->Extro(1))));
        } else {
            cGeneralFunctions::Trace(QStringLiteral("No info from recieved from Primary Playout System"));
        }
        const int whole = int(extro);
        // Example: 3725 seconds give 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, shown as
        // 01:02:05.
        mskExtro[index]->setText(QStringLiteral("%1:%2:%3")
                                     .arg(whole / 3600, 2, 10, QLatin1Char('0'))
                                     .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
                                     .arg(whole % 60, 2, 10, QLatin1Char('0')));
        // Playing needs an item with some length, and for the tail cart also the tick in its box.
        cmdPlayCart[index]->setEnabled(item && item->Length() > 0 && (index == 1 || chkTailAdvert->isChecked()));
        if (index == 1)
            cmdReReadCartInfo->setEnabled(item != nullptr);
        cmdEditCart[index]->setEnabled(bool(hooks().editCart) && (index == 1 || chkTailAdvert->isChecked()));
        if (mModel.Advert()) {
            cAdvert& a = *mModel.Advert();
            // Whichever box changed, the details come from cart 1. The advert's own TitleFromHD
            // setting is passed on here, whereas cmdReReadCartInfo_Click passes true.
            if (a.FillWithHDItemDetails(a.HDReference(1), audio.get(), a.TitleFromHD())) {
                txtItemTitle->setText(a.ItemTitle());
                txtNotes->setPlainText(a.Notes());
            }
        }
    }
    mModel.BeenEdited(true);
}

// Turns the tail controls on or off and stores the choice. It does not mark the edit itself but
// leaves that to cartChanged(2), which also sets the tail's buttons again.
void frmAdvert::tailClicked()
{
    const bool on = chkTailAdvert->isChecked();
    txtHDRef[2]->setEnabled(on);
    mskExtro[2]->setEnabled(on);
    cmdBrowse[2]->setEnabled(on);
    if (mModel.MayWrite())
        mModel.Advert()->SetUseTailAudio(on);
    cartChanged(2);
}

void frmAdvert::cmdBrowse_Click(int index)
{
    const QString current = txtHDRef[index]->text().trimmed();
    // The choice waits for the user; this window may close meanwhile (another station database).
    const QPointer<frmAdvert> self(this);
    const QString chosen = (hooks().chooseCart ? hooks().chooseCart(current, this) : frmCartChooser::ChooseCart(current, this)).trimmed();
    if (!self || chosen.isEmpty())
        return;
    // Choosing the cart already in the box raises no textChanged, so its details are read again by
    // a direct call.
    if (txtHDRef[index]->text() == chosen)
        cartChanged(index);
    else
        txtHDRef[index]->setText(chosen);
}

void frmAdvert::cmdPlayCart_Click(int index)
{
    const auto& audio = Globals().gPlayoutSystemAudio;
    const auto& players = Globals().gPlayers;
    if (!audio || !players)
        return;
    // Plays what the box holds now, so a cart can be heard before the advert is saved.
    players->PlayItem(audio->HardDiskItem(txtHDRef[index]->text(), 3));
}

void frmAdvert::cmdEditCart_Click(int index)
{
    const auto& audio = Globals().gPlayoutSystemAudio;
    if (!hooks().editCart || !audio)
        return;
    // A box without a usable cart number takes the next free cart.
    if (!audio->IsValidCartNumber(txtHDRef[index]->text().trimmed()))
        txtHDRef[index]->setText(audio->NextFreeCart(QString(), 0));
    // Read again from the box, which may just have been given a new number. If there was no free
    // cart to give, it is blank and the editor is not opened.
    const QString cart = txtHDRef[index]->text().trimmed();
    if (!cart.isEmpty())
        hooks().editCart(cart, this);
}

void frmAdvert::cmdImportAudio_Click()
{
    const auto& audio = Globals().gPlayoutSystemAudio;
    if (!hooks().importIntoCart || !audio)
        return;
    // As for editing: a box without a usable cart number takes the next free cart.
    if (!audio->IsValidCartNumber(txtHDRef[1]->text().trimmed()))
        txtHDRef[1]->setText(audio->NextFreeCart(QString(), 0));
    const QString cart = txtHDRef[1]->text().trimmed();
    if (cart.isEmpty())
        return;
    // The cart store holds no item for a cart number nothing was put into yet: such a cart is
    // a good place for the advert's first audio; only a number the audiowall cannot hold is not.
    const auto item = audio->HardDiskItem(cart, 3);
    if (!item && !audio->IsValidCartNumber(cart)) {
        platform::Ui().MsgBox("That is not a valid Cart Number", platform::vbExclamation | platform::vbOKOnly,
                              AdvertHelpers::AppTitle());
        return;
    }
    // Asked only when the cart already has audio. "No" is the default button, so a quick Enter
    // does not replace it.
    if (item && item->Length() > 0
        && platform::Ui().MsgBox("That cart already contains '" + item->ItemTitle() + "'.\n\nAre you sure you want to replace it?",
                                 platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                                 AdvertHelpers::AppTitle())
               != platform::vbYes)
        return;
    // The cart number in the box has not changed, so no signal would report the new audio; its
    // time and buttons are read again here.
    if (hooks().importIntoCart(cart, this))
        cartChanged(1);
}

// Copies the cart's details because the user asked for it, by passing true in place of the
// advert's TitleFromHD setting. Setting the two boxes then marks the edit through their own
// signals.
void frmAdvert::cmdReReadCartInfo_Click()
{
    if (!mModel.Advert())
        return;
    cAdvert& a = *mModel.Advert();
    if (a.FillWithHDItemDetails(a.HDReference(1), Globals().gPlayoutSystemAudio.get(), true)) {
        txtItemTitle->setText(a.ItemTitle());
        txtNotes->setPlainText(a.Notes());
    }
}

// --- the week grid's editor ----------------------------------------------------------------

void frmAdvert::openWeekEditor()
{
    // Puts the editor over the cell that was pressed and keeps the dragged block as two corners:
    // that cell and the one opposite. Any earlier editor is hidden first, which stops its text
    // from reaching the grid.
    txtAdvertplays->hide();
    // The cell where the press began, wherever the drag ended.
    const QModelIndex current = gridWeek->PressedIndex().isValid() ? gridWeek->PressedIndex() : gridWeek->currentIndex();
    if (mGridMouseDown && current.isValid()) {
        // NoUpdate moves the current cell but leaves the dragged selection, which is read next.
        gridWeek->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        mEditRow = current.row();
        mEditColumn = current.column();
        mEditEndRow = mEditRow;
        mEditEndColumn = mEditColumn;
        const QItemSelection sel = gridWeek->selectionModel()->selection();
        for (const QItemSelectionRange& range : sel) {
            if (!range.contains(current))
                continue;
            // The far corner is whichever edge the press was not on: pressed in row 2 and dragged
            // to 5, it is the bottom, 5; pressed in 5 and dragged up to 2, it is the top, 2.
            mEditEndRow = current.row() == range.top() ? range.bottom() : range.top();
            mEditEndColumn = current.column() == range.left() ? range.right() : range.left();
        }
        // The model limits how far the block may reach from its first column. If that shortens it,
        // the selection is drawn again, so that the user sees exactly the cells that typing will
        // fill.
        const int clamped = cWeekGridModel::ClampEndColumn(mEditColumn, mEditEndColumn);
        if (clamped != mEditEndColumn) {
            mEditEndColumn = clamped;
            gridWeek->selectionModel()->select(QItemSelection(current, mWeek.index(mEditEndRow, mEditEndColumn)),
                                               QItemSelectionModel::ClearAndSelect);
        }
        txtAdvertplays->setGeometry(gridWeek->visualRect(current));
        // A shorter limit cuts the last cell's text, which is a change of text too: nothing
        // the editor does until the user types may reach the cell it now stands over.
        mEditorFilling = true;
        txtAdvertplays->clear();
        txtAdvertplays->setMaxLength(cWeekGridModel::EditorLength(mEditColumn));
        txtAdvertplays->setText(mWeek.CellText(mEditRow, mEditColumn));
        mEditorFilling = false;
        txtAdvertplays->show();
        txtAdvertplays->setFocus();
        txtAdvertplays->selectAll();
    }
    // Each opening needs a press of its own.
    mGridMouseDown = false;
}

// Every change of the text goes at once into the whole block, from the first corner to the far
// one. There is no later commit, so Escape closes the editor without undoing anything.
void frmAdvert::weekEditorChanged(const QString& text)
{
    // Only what is typed into the open editor reaches the advert.
    if (mEditorFilling || txtAdvertplays->isHidden())
        return;
    mModel.BeenEdited(true);
    mWeek.ApplyText(mEditRow, mEditColumn, mEditEndRow, mEditEndColumn, text);
}

// Closes the editor, correcting a text the column does not allow. A second call finds it hidden
// and returns, so it may be called from both the key handling and the loss of focus.
void frmAdvert::weekEditorLeft()
{
    if (!txtAdvertplays->isVisible())
        return;
    if (const auto fix = cWeekGridModel::LimitOnLeave(mEditColumn, txtAdvertplays->text())) {
        platform::Ui().MsgBox(fix->message, platform::vbExclamation | platform::vbOKOnly, AdvertHelpers::AppTitle());
        // Set while the editor is still showing, because weekEditorChanged ignores a hidden one
        // and the correction would not reach the cells.
        txtAdvertplays->setText(fix->text);
    }
    txtAdvertplays->hide();
    cmdOK->setDefault(true);
}

void frmAdvert::collisionReleased(const QPoint& position)
{
    if (!mModel.Advert())
        return;
    // A release over the group names does nothing: with a name column of 200 pixels, x = 199 is
    // ignored and x = 200 is the first tick column.
    if (position.x() < grdCollisions->columnWidth(0))
        return;
    const QModelIndex current = grdCollisions->currentIndex();
    if (!current.isValid())
        return;
    // Only a toggle that the model reports as made counts as an edit.
    if (mCollisions.Toggle(current.row(), current.column()))
        mModel.BeenEdited(true);
}

void frmAdvert::fillHistory()
{
    // The hook fills both the rows and the status panels. Without it the grid keeps the single
    // heading row that LoadAdvert left.
    if (hooks().fillHistory && mModel.Advert())
        hooks().fillHistory(mModel.Advert()->Reference(), grdLog, StatusBar1);
    fitHistoryDates();
    // The history opens at the week of its first play, once the grid has its size.
    mHistoryToFirstWeek = true;
    // When the Schedule page is not in front the flag stays set, and eventFilter does the
    // scrolling when the grid is first shown.
    if (grdLog->isVisible()) {
        showFirstHistoryWeek();
        mHistoryToFirstWeek = false;
    }
}

// Sees the events of every child before the child does; returning true keeps the event from it.
// The window's own keys are tested first, then the week editor, which leaves early, and then the
// default button, the cart boxes and the date boxes.
bool frmAdvert::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdLog && event->type() == QEvent::Show && mHistoryToFirstWeek) {
        // After the grid's own show, which scrolls to its current cell (today).
        mHistoryToFirstWeek = false;
        // Queued, so that it runs when the show event has been handled completely.
        QMetaObject::invokeMethod(this, &frmAdvert::showFirstHistoryWeek, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::KeyPress) {
        // Ctrl+Enter saves and closes, Ctrl+F4 closes, whatever the buttons' states.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::ControlModifier) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Called directly, since a click on a disabled button would do nothing.
                cmdOK_Click();
                return true;
            }
            if (key->key() == Qt::Key_F4) {
                close();
                return true;
            }
        }
    }
    if (watched == txtAdvertplays) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
                // Moving the focus normally closes the editor through its FocusOut event; the call
                // after it covers the case where that did not happen, and otherwise returns at
                // once.
                gridWeek->setFocus();
                weekEditorLeft();
                return true;
            }
            const QString text = key->text();
            // Only single printable characters are filtered. Backspace and Tab have codes below 32
            // and the arrow keys have no text, so they pass.
            if (text.size() == 1 && text[0].unicode() >= 32) {
                // The answer is 0 to refuse the key, the same code to let it through, or another
                // code to type in its place.
                const int filtered = cWeekGridModel::FilterKey(mEditColumn, text[0].unicode());
                if (filtered == 0)
                    return true;
                if (filtered != text[0].unicode()) {
                    QKeyEvent replaced(QEvent::KeyPress, key->key(), key->modifiers(), QString(QChar(filtered)));
                    // The replacement comes through this filter again, so FilterKey must accept
                    // its own result unchanged; otherwise the key would be replaced without end.
                    QApplication::sendEvent(txtAdvertplays, &replaced);
                    return true;
                }
            }
        } else if (event->type() == QEvent::FocusIn) {
            cmdOK->setDefault(false);
        } else if (event->type() == QEvent::FocusOut && txtAdvertplays->isVisible()) {
            // Another application or a menu taking the focus leaves the editor where it is.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                weekEditorLeft();
        }
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        // OK is the default in the one-line boxes but not in the date boxes, nor in the notes,
        // where Enter begins a new line.
        if (watched == txtNotes || qobject_cast<QLineEdit*>(watched))
            cmdOK->setDefault(watched != txtNotes && !ctlDateRange->isAncestorOf(static_cast<QWidget*>(watched)));
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == txtNotes || ctlDateRange->isAncestorOf(static_cast<QWidget*>(watched)))
            cmdOK->setDefault(true);
    } else if (event->type() == QEvent::KeyPress && (watched == txtHDRef[1] || watched == txtHDRef[2])) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && text[0].unicode() >= 32) {
            int key = text[0].unicode();
            // Cart boxes refuse whatever FilterNumericKey turns to 0; pasted text does not come
            // this way.
            if (cGeneralFunctions::FilterNumericKey(key, 1) == 0) {
                cControlFunctions::RefuseTypedKey(static_cast<QWidget*>(watched), 1);
                return true;
            }
        }
    } else if (event->type() == QEvent::KeyPress && ctlDateRange->isAncestorOf(static_cast<QWidget*>(watched))) {
        // Esc stays with the date boxes while they have the focus.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- saving and the commands ---------------------------------------------------------------

cAdvertWindowModel::SaveRequest frmAdvert::saveRequest()
{
    // Collects what the model needs from the controls, for saving and for the question at closing
    // alike.
    cAdvertWindowModel::SaveRequest r;
    r.tailChecked = chkTailAdvert->isChecked();
    // Passed as a function, so that the model decides when in its own checks the dates are tested.
    // It holds the window's pointer, so the request must not outlive the window.
    r.checkDates = [this] { return ctlDateRange->CheckDates(false, true, true); };
    r.end = ctlDateRange->GetEndDate();
    return r;
}

// Takes the user to the control that has to be put right. No message is shown here, and outcomes
// not listed leave the focus where it is.
void frmAdvert::afterRefusal(cAdvertWindowModel::SaveOutcome outcome)
{
    using O = cAdvertWindowModel::SaveOutcome;
    switch (outcome) {
    case O::MissingTitle:
        txtItemTitle->setFocus();
        break;
    case O::MissingContact:
    case O::ContactNotFound:
        // Without its hook the button is disabled and could not take the focus.
        if (cmdChooseContact->isEnabled())
            cmdChooseContact->setFocus();
        break;
    case O::CartDeclined:
        txtHDRef[1]->setFocus();
        break;
    case O::BadTailCart:
        txtHDRef[2]->setFocus();
        break;
    case O::BadDates:
        tbsDetails->setCurrentIndex(3);
        break;
    default:
        break;
    }
}

// Saves through the model and shows the result; false leaves the window and its contents as they
// were, with the focus where the correction is needed.
bool frmAdvert::SaveAdvert()
{
    // Keep what the date boxes hold before it is checked.
    if (txtAdvertplays->isVisible())
        weekEditorLeft();
    const auto outcome = mModel.Save(saveRequest());
    if (outcome != cAdvertWindowModel::SaveOutcome::Saved) {
        afterRefusal(outcome);
        return false;
    }
    // A pointer of its own keeps the advert alive while LoadAdvert hands it back to the model. The
    // reload brings the advert number and dates on the window up to date.
    cAdvertPtr saved = mModel.Advert();
    LoadAdvert(saved);
    return true;
}

void frmAdvert::cmdOK_Click()
{
    // A refused save leaves the window open.
    if (SaveAdvert()) {
        mClosing = true; // saved: no question
        close();
    }
}

void frmAdvert::cmdClear_Click()
{
    // "New Advert" starts afresh: unsaved changes go without a question.
    cAdvertPtr fresh;
    LoadAdvert(fresh);
}

void frmAdvert::cmdDelete_Click()
{
    const cAdvertPtr a = mModel.Advert();
    // A reference of 0 means the advert was not saved yet, so the database has nothing to delete.
    if (!a || a->Reference() == 0)
        return;
    if (platform::Ui().MsgBox(QStringLiteral("Are you sure you want to delete this Advert?"),
                              platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                              AdvertHelpers::AppTitle()) != platform::vbYes)
        return;
    const auto& db = Globals().gAdvertDatabase;
    // The window closes only when the database reports the deletion done, and then without asking
    // to save an advert that is gone.
    if (db && db->DeleteAdvert(a->Reference(), true)) {
        mModel.BeenEdited(false);
        mClosing = true;
        close();
    }
}

void frmAdvert::cmdDuplicate_Click()
{
    cAdvertPtr a = mModel.Advert();
    if (a)
        mModel.Duplicate();
    LoadAdvert(a);
    if (a)
        mModel.BeenEdited(true);
}

void frmAdvert::cmdChooseContact_Click()
{
    if (!mModel.Advert() || !hooks().chooseContact)
        return;
    const qint32 chosen = hooks().chooseContact(this);
    // A result of 0 or less means that nothing was chosen; the advert keeps its contact and stays
    // unedited.
    if (chosen <= 0)
        return;
    mModel.Advert()->SetContactReference(chosen);
    displayContact();
    mModel.BeenEdited(true);
}

void frmAdvert::cmdAddNewContact_Click()
{
    if (!mModel.Advert() || !hooks().addNewContact)
        return;
    const qint32 added = hooks().addNewContact(this);
    if (added <= 0)
        return;
    mModel.Advert()->SetContactReference(added);
    displayContact();
    // A new contact on the advert is a change to save.
    mModel.BeenEdited(true);
}

void frmAdvert::cmdOpenContact_Click()
{
    if (!mModel.Advert() || !hooks().openContact)
        return;
    bool found = false;
    // Only the found flag matters here. The contact is looked up again because it may have gone
    // from the directory since the button was enabled.
    cAdvertWindowModel::ContactText(mModel.Advert()->ContactReference(), found);
    if (!found) {
        platform::Ui().MsgBox(QStringLiteral("The selected Contact cannot be found in the Contacts Directory"),
                              platform::vbExclamation | platform::vbOKOnly, AdvertHelpers::AppTitle());
        return;
    }
    hooks().openContact(mModel.Advert()->ContactReference(), this);
}

// Copies the grid into plain text, widths and merged marks, so the printing code does not touch
// the widget. Row 0 is hidden on screen but goes along as the headings.
void frmAdvert::PrintGrid(QTableWidget* grid)
{
    if (!grid)
        return;
    AdvertSchedulePrint::GridText text;
    // Widths go over in twips; a hidden column gets 0 but keeps its place, so the cells of each
    // row still match the widths.
    for (int c = 0; c < grid->columnCount(); ++c)
        text.widths.append(Twips::FromPixelsX(grid->isColumnHidden(c) ? 0 : grid->columnWidth(c)));
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->columnCount(); ++c)
            row << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        text.rows.append(row);
        // Marks the rows that span the hours, using the same test of column 1 as firstPlayWeekRow.
        text.merged.append(grid->columnCount() > 2 && grid->columnSpan(r, 1) > 1);
    }
    AdvertSchedulePrint::PrintToPrinter(text, txtItemTitle->text());
}

// QDialog's own reject, which Escape reaches, would hide the window without a close event; this
// way unsaved changes are asked about first.
void frmAdvert::reject() { close(); }

bool frmAdvert::QueryClose()
{
    // Keep what the week grid's editor holds before it is asked about.
    if (txtAdvertplays->isVisible())
        weekEditorLeft();
    return mModel.QueryClose(saveRequest());
}

// Every way of closing ends here. mClosing is set by OK and Delete, which have already dealt with
// the advert, and skips the question; otherwise a refusal from QueryClose keeps the window open.
void frmAdvert::closeEvent(QCloseEvent* event)
{
    if (!mClosing && !QueryClose()) {
        event->ignore();
        return;
    }
    mClosing = false;
    event->accept();
    // Sent while the window still exists, as Qt deletes it only after this event; a listener
    // should drop its pointer now.
    emit Closed(this);
}
