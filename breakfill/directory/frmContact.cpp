/*
 * Edits one directory entry in a uContact control, with a toolbar above, OK and Cancel, and a page
 * listing the contact's adverts. The adverts frame is not inside the tab control but lies over it,
 * so it is shown, raised, placed and filled by hand as the tab changes, and ctlContact must be
 * placed before the frame. Saving runs through SaveDetails. Closing runs through askToSave, whose
 * Cancel answer keeps the window open. The sort column and direction are members, so a refilled
 * list keeps its order.
 */
#include "breakfill/directory/frmContact.h"

#include "breakfill/adverts/AdvertListRows.h"
#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/directory/ContactFN.h"
#include "breakfill/directory/ContactWindowsFN.h"
#include "breakfill/directory/frmContactLayout.h"
#include "services/ChildWindows.h"
#include "services/Globals.h"
#include "services/cPrinterDevice.h"
#include "services/cPrinting.h"
#include "controls/render/Twips.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/dirctl/uContact.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace {

using frmContactLayout::Rect;

// Takes twips and sets pixels. Negative sizes, which a small window can produce, become zero.
void place(QWidget* w, const Rect& r)
{
    w->setGeometry(Twips::ToPixelsX(r.left), Twips::ToPixelsY(r.top), Twips::ToPixelsX(std::max(0, r.width)),
                   Twips::ToPixelsY(std::max(0, r.height)));
}

// The key does double duty: it is the action's object name, by which ToolbarButton finds it, and
// the word toolbarClick acts on.
struct ToolButton {
    const char* key;
    const char* tip;
    QStyle::StandardPixmap icon;
    bool separatorBefore;
};

// Keys must be lower case, because ToolbarButton lowers the key it is given and findChild matches
// names exactly.
constexpr ToolButton kButtons[] = {
    {"new", "Create a new Contact", QStyle::SP_FileIcon, false},
    {"save", "Save", QStyle::SP_DialogSaveButton, false},
    {"print", "Print", QStyle::SP_FileDialogDetailedView, true},
    {"printaddress", "Print Address Labels", QStyle::SP_FileDialogListView, false},
    {"undo", "Undo last edit", QStyle::SP_ArrowBack, true},
    {"cut", "Cut", QStyle::SP_DialogDiscardButton, false},
    {"copy", "Copy", QStyle::SP_FileDialogContentsView, false},
    {"paste", "Paste", QStyle::SP_DialogApplyButton, false},
    {"delete", "Delete", QStyle::SP_TrashIcon, false},
    {"history", "Display this users recent activity history", QStyle::SP_FileDialogInfoView, true},
    {"help", "Help!", QStyle::SP_DialogHelpButton, true},
};

struct Column {
    const char* key;
    const char* caption;
    // In twips; zero marks a hidden column that exists only to be sorted on.
    int width;
    // Sorting goes by the hidden column named after this key plus "SORT", because the visible text
    // would not sort correctly as text: "10" comes before "9".
    bool sortsByKey;
};

// Each row marked true needs its matching "SORT" row here, or columnOf returns -1 when its header
// is clicked.
constexpr Column kColumns[] = {
    {"REFERENCE", "Reference", 600, true},   {"ITEMTITLE", "Item Title", 2700, false},
    {"CLIENT", "Client", 2200, false},       {"CART", "Cart", 600, true},
    {"LENGTH", "Length", 1000, true},        {"DATES", "Dates", 2240, true},
    {"REFERENCESORT", "", 0, false},         {"CARTSORT", "", 0, false},
    {"LENGTHSORT", "", 0, false},            {"DATESSORT", "", 0, false},
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

int columnOf(const QString& key)
{
    for (int i = 0; i < kColumnCount; ++i)
        if (key == QLatin1String(kColumns[i].key))
            return i;
    return -1;
}

} // namespace

frmContact::frmContact(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmContact");
    setWindowTitle("Contact");
    // A document window: its keys reach the players' hot keys first.
    HotKeyRoute::Attach(this, QString());
    resize(Twips::ToPixelsX(10500), Twips::ToPixelsY(8200));
    setMinimumSize(Twips::ToPixelsX(frmContactLayout::MinimumWidth), Twips::ToPixelsY(frmContactLayout::MinimumHeight));
    const QColor light = ContactFN::UseLightBackground(*this);

    toolbarMain = new QToolBar(this);
    toolbarMain->setObjectName("toolbarMain");
    toolbarMain->setIconSize(QSize(16, 16));
    for (const ToolButton& b : kButtons) {
        if (b.separatorBefore)
            toolbarMain->addSeparator();
        QAction* a = toolbarMain->addAction(style()->standardIcon(b.icon), QString());
        a->setObjectName(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromLatin1(b.tip));
        // Copied into the lambda by value, as the click comes long after this loop has ended.
        const QString key = QString::fromLatin1(b.key);
        connect(a, &QAction::triggered, this, [this, key] { toolbarClick(key); });
    }
    lineLight = new QFrame(this);
    lineLight->setObjectName("lineLight");
    lineLight->setFrameShape(QFrame::HLine);
    lineLight->setFrameShadow(QFrame::Plain);
    lineLight->setStyleSheet("color: white;");
    lineDark = new QFrame(this);
    lineDark->setObjectName("lineDark");
    lineDark->setFrameShape(QFrame::HLine);
    lineDark->setFrameShadow(QFrame::Plain);
    lineDark->setStyleSheet("color: gray;");

    ctlContact = new uContact(this);
    ctlContact->setObjectName("ctlContact");
    ctlContact->SetBackColour(light);
    ctlContact->SetDirectory(Globals().gDirectory.get());
    ctlContact->SetTabCount(5);
    ctlContact->SetTabCaption(AdvertsPage, "Adverts");

    // A child of the window and not of the tab page, so switching tabs does not show or hide it;
    // showAdvertsPage does. It starts hidden until the Adverts tab is chosen.
    fraContactAdverts = new QGroupBox("Adverts:", this);
    fraContactAdverts->setObjectName("fraContactAdverts");
    fraContactAdverts->hide();
    comboAdvertsAvailable = new QComboBox(fraContactAdverts);
    comboAdvertsAvailable->setObjectName("comboAdvertsAvailable");
    // The filter value travels as the item's data and fillAdverts reads it from there, so captions
    // and their order can change without touching the query.
    comboAdvertsAvailable->addItem("Currently 'On-Air' Adverts", AdvertListRows::OnAirNow);
    comboAdvertsAvailable->addItem("Adverts 'On-Air' soon", AdvertListRows::StartingLater);
    comboAdvertsAvailable->addItem("Old Adverts", AdvertListRows::Ended);
    comboAdvertsAvailable->addItem("All Adverts", AdvertListRows::AllAdverts);
    comboAdvertsAvailable->setCurrentIndex(0);
    lvwContactAdverts = new QTreeWidget(fraContactAdverts);
    lvwContactAdverts->setObjectName("lvwContactAdverts");
    lvwContactAdverts->setRootIsDecorated(false);
    lvwContactAdverts->setColumnCount(kColumnCount);
    QStringList captions;
    for (const Column& c : kColumns)
        captions << QString::fromLatin1(c.caption);
    lvwContactAdverts->setHeaderLabels(captions);
    for (int i = 0; i < kColumnCount; ++i) {
        // Never narrower than the caption, so no header is cut at a larger font.
        const int caption = lvwContactAdverts->header()->fontMetrics().horizontalAdvance(captions[i]) + 24;
        lvwContactAdverts->setColumnWidth(i, std::max(Twips::ToPixelsX(kColumns[i].width), kColumns[i].width ? caption : 0));
        lvwContactAdverts->setColumnHidden(i, kColumns[i].width == 0);
    }
    // Item Title takes the room the other columns leave, not the last column.
    lvwContactAdverts->header()->setStretchLastSection(false);
    lvwContactAdverts->header()->setSectionsClickable(true);
    lvwContactAdverts->header()->setSortIndicatorShown(true);
    // The tree's built-in sorting stays off: it would sort on the clicked column itself, whereas
    // sortAdverts may redirect to a hidden one.
    connect(lvwContactAdverts->header(), &QHeaderView::sectionClicked, this, [this](int c) { sortAdverts(c); });
    connect(lvwContactAdverts, &QTreeWidget::itemDoubleClicked, this, [this] { openSelectedAdvert(); });
    // Mouse presses on a tree arrive at its viewport, not at the tree widget, so the filter has to
    // sit there.
    lvwContactAdverts->viewport()->installEventFilter(this);

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    // A failed save leaves the window open with the edits still in it.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (SaveDetails())
            ChildWindows::Close(this);
    });
    // Cancel discards nothing by itself; closeEvent still asks about unsaved changes.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { ChildWindows::Close(this); });

    connect(ctlContact, &uContact::SaveStateChanged, this, [this](bool canSave) { ToolbarButton("save")->setEnabled(canSave); });
    connect(ctlContact, &uContact::HistoryKeyChanged, this,
            [this](const QString& key) { ToolbarButton("history")->setEnabled(!key.isEmpty()); });
    connect(ctlContact, &uContact::TabChanged, this, [this](qint16 page) { showAdvertsPage(page); });
    // The contact control sizes its pages after its own resize (a maximised window): the page
    // laid over them follows each change.
    if (auto* pages = ctlContact->findChild<QTabWidget*>("tabPages"))
        if (QWidget* page = pages->widget(AdvertsPage))
            page->installEventFilter(this);
    connect(comboAdvertsAvailable, &QComboBox::currentIndexChanged, this, [this] {
        // Off the Adverts tab no query is run. Nothing is missed, because showAdvertsPage fills
        // the list with the current filter whenever the tab is opened.
        if (ctlContact->CurrentTab() == AdvertsPage)
            fillAdverts();
    });
    // An advert of the contact saved in its own window (a duplicate, a new one) is listed at once.
    AdvertListRows::RefillAfterSaves(this, [this] {
        if (ctlContact->CurrentTab() == AdvertsPage)
            AdvertListRows::RefillKeepingSelection(lvwContactAdverts, [this] { fillAdverts(); });
    });

    // Who may create and change contacts decides the editing buttons.
    std::shared_ptr<IDirectoryEntry> user = Globals().gDirectory ? Globals().gDirectory->CurrentUser() : nullptr;
    // Without a directory or a current user this is false, and creating, cutting and pasting are
    // switched off.
    const bool maySave = user && user->DirectoryRights().CanSaveContacts();
    for (const char* key : {"new", "cut", "paste"})
        ToolbarButton(key)->setEnabled(maySave);
    // Both start disabled and wait for the contact control's signals, connected above, to enable
    // them.
    ToolbarButton("save")->setEnabled(false);
    ToolbarButton("history")->setEnabled(false);
    layoutControls();
}

// Works because QToolBar makes itself the parent of the actions it creates. An unknown key gives
// null, and the callers in this class use the result unchecked, so they must pass keys from
// kButtons.
QAction* frmContact::ToolbarButton(const QString& key) const
{
    return toolbarMain->findChild<QAction*>(key.toLower());
}

bool frmContact::SaveDetails()
{
    return ContactFN::SaveDetails(*ctlContact, Globals().gDirectory.get());
}

void frmContact::PrintContact()
{
    if (!ctlContact->Contact())
        return;
    // The page shows the fields as they stand; the entry keeps only what was saved, so a
    // print of unsaved edits keeps nothing the user later declines.
    IDirectoryEntry shown;
    // The order matters: the stored entry is copied first and the fields on screen are laid over
    // it. The other way round, the copy would overwrite the unsaved edits.
    uContact::CopyDetails(*ctlContact->Contact(), shown);
    ctlContact->StoreDetailsInto(shown);
    const IDirectoryEntry* entry = &shown;
    cPrinting printing;
    QPrinter& printer = printing.Printer();
    printer.setPrintRange(QPrinter::AllPages);
    const QString title = "Contact " + entry->FullName().trimmed();
    // Declining the printer choice ends here, before any page is started.
    if (!printing.ChoosePrinter("Print Contact Details", title))
        return;
    printing.PreparePrinter(title);
    cPrinterDevice device(printer);
    if (!device.Begin()) {
        platform::Ui().MsgBox("There was a problem printing the contact and the error's description was reported as : \n\n\""
                                  + device.ErrorText() + "\"",
                              platform::vbExclamation, cGeneralFunctions::AppTitle());
        return;
    }
    ContactFN::PrintEntry(device, *entry, ContactFN::CategoryName(Globals().gDirectory.get(), entry->Category()));
    // The document is ended before the user is told about the printed file, so the message does
    // not come while the job is still open.
    device.EndDoc();
    printing.TellPrintedFile("Contact Details");
}

void frmContact::toolbarClick(const QString& key)
{
    const QString k = key.toLower();
    if (k == "new") {
        if (Globals().gDirectory)
            ctlContact->SetContact(Globals().gDirectory->NewEntry(0));
    } else if (k == "save") {
        // The result is not needed here: the window stays open whether or not the save succeeded.
        SaveDetails();
    } else if (k == "print") {
        PrintContact();
    } else if (k == "cut") {
        ctlContact->EditCut();
    } else if (k == "copy") {
        ctlContact->EditCopy();
    } else if (k == "paste") {
        ctlContact->EditPaste();
    } else if (k == "delete") {
        ctlContact->EditDelete();
    }
}

// Settles unsaved changes and tells the caller whether it may go on. vbNo means nothing had
// changed or the user gave the changes up, vbYes that they were saved, and vbCancel that the
// window must stay.
int frmContact::askToSave()
{
    if (!ctlContact->Changed())
        return platform::vbNo;
    const int answer = platform::Ui().MsgBox(ContactFN::SaveChangesQuestion(ctlContact->Contact().get()),
                                             platform::vbYesNoCancel | platform::vbExclamation,
                                             cGeneralFunctions::AppTitle());
    // A save that fails is reported as Cancel, so closing stops and the edits are not lost.
    if (answer == platform::vbYes)
        return SaveDetails() ? platform::vbYes : platform::vbCancel;
    // An answer other than Yes or No counts as Cancel.
    return answer == platform::vbNo ? platform::vbNo : platform::vbCancel;
}

bool frmContact::QueryClose()
{
    // The program's end: the entry's flag stays as it is until the window really goes.
    return askToSave() != platform::vbCancel;
}

void frmContact::closeEvent(QCloseEvent* event)
{
    // Read before the question, because askToSave also answers vbNo when nothing had changed; this
    // tells a real refusal from that case.
    const bool changed = ctlContact->Changed();
    const int answer = askToSave();
    if (answer == platform::vbCancel) {
        event->ignore();
        return;
    }
    if (changed && answer == platform::vbNo)
        if (std::shared_ptr<IDirectoryEntry> entry = ctlContact->Contact())
            entry->SetChanged(false);
    event->accept();
}

void frmContact::keyPressEvent(QKeyEvent* event)
{
    // A plain QWidget has no Escape handling of its own, unlike QDialog. This takes the same route
    // as the Cancel button, question included.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        ChildWindows::Close(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmContact::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A minimised window has no useful size to lay out; the resize on restoring it does the work.
    if (!isMinimized())
        layoutControls();
}

// Places everything from the window's current size. The toolbar goes first because its lower edge
// is where the rest begins, and the adverts page last because it is measured from ctlContact's new
// position.
void frmContact::layoutControls()
{
    toolbarMain->setGeometry(0, 0, width(), toolbarMain->sizeHint().height());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a toolbar 26 pixels
    // high has its bottom at 25, and the content starts at 26.
    const auto l = frmContactLayout::ComputeLayout(Twips::FromPixelsX(width()), Twips::FromPixelsY(height()),
                                                   Twips::FromPixelsY(toolbarMain->geometry().bottom() + 1));
    place(lineLight, l.lineLight);
    place(lineDark, l.lineDark);
    place(cmdCancel, l.cmdCancel);
    place(cmdOK, l.cmdOK);
    place(ctlContact, l.ctlContact);
    layoutAdvertsPage();
}

// Fits the frame over the contact control's page area and gives the Item Title column the width
// left over. It reads the control's actual geometry, so it must also run when the control resizes
// its pages by itself, which eventFilter sees to.
void frmContact::layoutAdvertsPage()
{
    const Rect contact{Twips::FromPixelsX(ctlContact->x()), Twips::FromPixelsY(ctlContact->y()),
                       Twips::FromPixelsX(ctlContact->width()), Twips::FromPixelsY(ctlContact->height())};
    const auto p = frmContactLayout::ComputeAdvertsPage(contact, ctlContact->PageLeft(), ctlContact->PageTop(),
                                                        ctlContact->PageWidth(), ctlContact->PageHeight());
    place(fraContactAdverts, p.frame);
    place(comboAdvertsAvailable, p.filter);
    place(lvwContactAdverts, p.list);
    int others = 0;
    // Hidden columns report a width of zero, so the sort columns add nothing to the sum.
    for (int i = 0; i < kColumnCount; ++i)
        if (i != columnOf("ITEMTITLE"))
            others += Twips::FromPixelsX(lvwContactAdverts->columnWidth(i));
    const int title = columnOf("ITEMTITLE");
    const int caption = lvwContactAdverts->header()->fontMetrics().horizontalAdvance(
                            lvwContactAdverts->headerItem()->text(title)) + 24;
    // The room kept for the list's frame and its vertical scroll bar is what they take here,
    // so that the last column never goes behind a horizontal scroll bar.
    const int kept = Twips::FromPixelsX(2 * lvwContactAdverts->frameWidth() +
                                        lvwContactAdverts->verticalScrollBar()->sizeHint().width() + 1);
    // Only the part above 315 twips is taken off: with 360 kept the list counts as 45 narrower,
    // with 300 its width is unchanged.
    const int listWidth = p.list.width - std::max(0, kept - 315);
    lvwContactAdverts->setColumnWidth(
        title, Twips::ToPixelsX(frmContactLayout::ItemTitleWidth(listWidth, others, Twips::FromPixelsX(caption))));
}

void frmContact::showAdvertsPage(int page)
{
    if (page != AdvertsPage) {
        fraContactAdverts->hide();
        return;
    }
    fraContactAdverts->show();
    // The frame and ctlContact are siblings, so without raising it the frame could lie behind the
    // control.
    fraContactAdverts->raise();
    layoutAdvertsPage();
    fillAdverts();
}

void frmContact::fillAdverts()
{
    std::shared_ptr<IDirectoryEntry> entry = ctlContact->Contact();
    const qint32 reference = entry ? entry->Reference() : 0;
    if (comboAdvertsAvailable->currentIndex() < 0 || reference <= 0)
        return;
    // The list is disabled and the wait cursor set while the rows are replaced. Both are undone at
    // the end, so a return added in between must restore them too.
    lvwContactAdverts->setEnabled(false);
    platform::Ui().SetWaitCursor(true);
    lvwContactAdverts->clear();
    // Without an advert database the list has already been cleared and stays empty.
    if (Globals().gAdvertDatabase)
        AdvertListRows::Fill(lvwContactAdverts, Globals().gAdvertDatabase->Connection(), reference,
                             comboAdvertsAvailable->currentData().toInt());
    // A list once sorted keeps its order when it is filled again.
    if (mSortColumn >= 0)
        lvwContactAdverts->sortItems(mSortColumn, static_cast<Qt::SortOrder>(mSortOrder));
    platform::Ui().SetWaitCursor(false);
    lvwContactAdverts->setEnabled(true);
}

// Sorts by the clicked header, going through its hidden column where it has one. Clicking Cart,
// column 3, looks up "CARTSORT" and sorts on column 7.
void frmContact::sortAdverts(int column)
{
    if (column < 0 || column >= kColumnCount)
        return;
    int sortColumn = column;
    if (kColumns[column].sortsByKey)
        sortColumn = columnOf(QString::fromLatin1(kColumns[column].key) + "SORT");
    QTreeWidget* list = lvwContactAdverts;
    auto order = static_cast<Qt::SortOrder>(mSortOrder);
    // A second click on the same header reverses the direction. Another header keeps the current
    // one: after Cart descending, Client also starts descending.
    if (mSortColumn == sortColumn)
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // The column really sorted on is remembered, possibly a hidden one, so the comparison above
    // and the re-sort in fillAdverts can use it directly.
    mSortColumn = sortColumn;
    mSortOrder = order;
    list->sortItems(sortColumn, order);
    // The arrow goes on the clicked header, since the sorted column may not be visible.
    list->header()->setSortIndicator(column, order);
    // Sorting moves the rows, so the current one is scrolled back into view.
    if (QTreeWidgetItem* selected = list->currentItem())
        list->scrollToItem(selected);
}

void frmContact::openSelectedAdvert()
{
    QTreeWidgetItem* item = lvwContactAdverts->currentItem();
    // A tree can have a current item that is not selected; such a row is not opened.
    if (!item || !item->isSelected())
        return;
    const QString key = item->data(0, Qt::UserRole).toString();
    bool ok = false;
    // The row's key is one leading character followed by the advert's reference, so the number is
    // read from the second character on. A key without a number there opens nothing.
    const qint32 reference = key.mid(1).toInt(&ok);
    if (ok)
        ContactWindowsFN::OpenAdvert(reference);
}

// Serves two watched widgets: the contact control's adverts page, for its resizes, and the list's
// viewport, for mouse presses.
bool frmContact::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport's own resizes are left out because layoutAdvertsPage resizes the list, which
    // would call it again from within.
    if (event->type() == QEvent::Resize && watched != lvwContactAdverts->viewport())
        layoutAdvertsPage();
    // A press away from every row leaves none selected, whatever the button.
    if (watched == lvwContactAdverts->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!lvwContactAdverts->itemAt(mouse->position().toPoint())) {
            lvwContactAdverts->clearSelection();
            // Clearing the selection leaves the current item in place, so it is reset as well;
            // openSelectedAdvert and the scrolling in sortAdverts both go by the current item.
            lvwContactAdverts->setCurrentItem(nullptr);
        }
    }
    // The event is passed on in either case, so the tree and the page still handle it as usual.
    return QWidget::eventFilter(watched, event);
}
