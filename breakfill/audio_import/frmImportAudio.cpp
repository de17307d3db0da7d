/*
 * Shows the import wizard's window and keeps it in step with the cImportAudioWizard object, which
 * holds the options, the list rows and the running work. Controls write their values into that
 * object, and its signals make the show functions redraw from it. DisplayWizard is the way in: it
 * calls Prepare to load the options and register the pages, runs the window modally and returns
 * the imported count. Page moves go through pageChanging, which may refuse or redirect them, then
 * pageChanged, which fills the new page and starts the import. Closing goes through finished, so
 * busy work can stop first.
 */
#include "breakfill/audio_import/frmImportAudio.h"
#include "services/modFiles.h"
#include "services/WindowClosing.h"

#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/audio_files/MultimediaAPI.h"
#include "breakfill/audio_import/DriveMonitor.h"
#include "breakfill/audio_import/frmImportAudioLayout.h"
#include "breakfill/audio_import/frmSelectAudioFormat.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cControlFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "services/ListColumnFit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <tuple>

namespace L = frmImportAudioLayout;

namespace {

// Position is the column number here: showListRow writes the cell of key c into column c, and a
// tip finds its column by its key's index. A key list and its heading list must therefore keep the
// same length and order, and setColumns relies on the length being column 9. Column 0 is left to
// the tick box. CUTIDSORT has an empty heading, being the padded form used for sorting.
const QStringList kFileKeys = {"RAW", "FILENAME", "TITLE", "ARTIST", "DESC", "CUTID", "CUTIDSORT", "CONTENTTYPE",
                               "CATEGORY", "LENGTH"};
const QStringList kFileHeads = {"", "FileName", "Title", "Artist", "Description", "Cut ID", "", "Content", "Category",
                                "Length"};
const QStringList kCDKeys = {"RAW", "TRACK", "TITLE", "ARTIST", "DESC", "CUTID", "CUTIDSORT", "CONTENTTYPE",
                             "CATEGORY", "LENGTH"};
const QStringList kCDHeads = {"", "#", "Title", "Artist", "Description", "Cut ID", "", "Content", "Category", "Length"};
// The summary has no tick boxes, so its column 0 shows the source, which showListRow takes from
// the row's text and not from a cell.
const QStringList kSummaryKeys = {"SOURCE", "DEST", "TITLE", "ARTIST", "DESC", "CUTID", "CUTIDSORT", "CONTENTTYPE",
                                  "CATEGORY", "LENGTH"};
const QStringList kSummaryHeads = {"Source", "Dest.", "Title", "Artist", "Description", "Cut ID", "", "Content",
                                   "Category", "Length"};
const QStringList kSeparators = {"-", "_", ",", "{space}", "/", "\\"};
// The search button's tip as the page opens, and once a search has run.
const QString kSearchFirstTip = "Search for matching items on the Audiowall";
const QString kSearchTip = "Search for matching items on the AudioWall";

// Returned by reference so that SetModalFormHook can replace the stored function. While none is
// set it tests false and DisplayWizard skips the calls.
std::function<void(QWidget*)>& modalFormHook()
{
    static std::function<void(QWidget*)> hook;
    return hook;
}

// The one wizard window open now; a second entry while it is shown does nothing.
QPointer<QWidget>& openWizard()
{
    // A QPointer turns null by itself when its window is destroyed, so a stale address cannot
    // block the next entry.
    static QPointer<QWidget> open;
    return open;
}

QString flag(bool on)
{
    return on ? "True" : "False";
}

QColor colourOf(quint32 oleColour)
{
    return cGeneralFunctions::ToQColor(cGeneralFunctions::OleColourToRGB(oleColour));
}

// The search button's two pictures: a magnifier, and the square of a stop.
QPixmap searchPicture(const QColor& ink, bool stop)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    if (stop) {
        g.fillRect(QRect(3, 3, 10, 10), ink);
    } else {
        g.setPen(QPen(ink, 2));
        g.drawEllipse(QRect(2, 2, 8, 8));
        g.drawLine(QPoint(9, 9), QPoint(14, 14));
    }
    return p;
}

// The CD page's pictures: a disc, and the globe of the title look-up.
QPixmap cdPicture(const QColor& ink, bool globe)
{
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(ink, 1.5));
    g.drawEllipse(QRectF(2, 2, 20, 20));
    if (globe) {
        g.drawEllipse(QRectF(8, 2, 8, 20));
        g.drawLine(QPointF(2, 12), QPointF(22, 12));
    } else {
        g.drawEllipse(QRectF(9, 9, 6, 6));
    }
    return p;
}

// The last section must not stretch, or it would override the width setColumns gives it. A tree's
// header does not report clicks by default, so it is made clickable here for the sorting wired in
// buildPages.
QTreeWidget* listView(QWidget* parent, const char* name, const QStringList& heads)
{
    auto* v = new QTreeWidget(parent);
    v->setObjectName(name);
    v->setRootIsDecorated(false);
    v->setHeaderLabels(heads);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->header()->setStretchLastSection(false);
    v->header()->setSectionsClickable(true);
    return v;
}

// The columns' widths, a width of 0 hiding its column.
void setColumns(QTreeWidget* v, L::ListKind kind, bool useCategories)
{
    // The widths are worked out in twips from the view's present pixel width, so the view must
    // already have its size. Prepare therefore calls this after the wizard has started.
    const auto widths = L::ColumnWidths(kind, Twips::FromPixelsX(v->width()), useCategories);
    for (int c = 0; c < int(widths.size()); ++c) {
        v->setColumnHidden(c, widths[size_t(c)] == 0);
        if (widths[size_t(c)] > 0)
            v->setColumnWidth(c, Twips::ToPixelsX(widths[size_t(c)]));
    }
    // Column 1 is the track number in the CD list and a text in the other two, hence the two
    // alignments.
    v->headerItem()->setTextAlignment(1, kind == L::CDTracks ? Qt::AlignHCenter : Qt::AlignLeft);
    v->headerItem()->setTextAlignment(9, Qt::AlignRight);
}

QLabel* label(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

QFrame* page(QWidget* parent, const char* name, const cGraphicsRenderer& renderer)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->resize(Twips::ToPixelsX(L::FrameWidth), Twips::ToPixelsY(L::FrameHeight));
    DialogLook::Fill(f, renderer.MainColour(), renderer.TextColour());
    return f;
}

// Hands the same pointer back with its own type, so a control can be created, named and stored in
// one expression.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

// A control the user types text into, where Ctrl and a letter edit the text.
bool TypesText(const QWidget* w)
{
    // An editable combo box is the focus proxy of its inner line edit, so the application reports
    // the combo box as focused and it has to be asked whether it is editable. A plain drop-down
    // list takes no text and gives false.
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

} // namespace

// The order matters. The renderer must exist before buildPages, which dereferences it for the
// frames and buttons, and the pages must exist before the wizard object's signals are connected to
// slots that write to them. The playout callback is attached last, when the progress bar that
// engineReport moves is in place.
frmImportAudio::frmImportAudio(IPlayoutSystemAudio& audio, std::shared_ptr<IDirectoryEntry> user, QWidget* parent)
    : QDialog(parent), mWizard(std::make_unique<cImportAudioWizard>(audio)), mUser(std::move(user)), mAudio(audio)
{
    setObjectName("frmImportAudio");
    setWindowTitle("Import Audio");
    // The window counts as busy while any one of these four flags is set; they are read afresh at
    // each question, so nothing has to be announced when work starts or ends.
    WindowClosing::WatchBusy(this, [this] {
        const cImportAudioWizard& z = *mWizard;
        return z.mbImporting || z.mbAddingFiles || z.mbRipImporting || z.mbSearchRunning;
    });
    // The players' hot keys come first, then the window's own, whichever control has the focus.
    HotKeyRoute::AttachWithKeys(this, QString(), [this](QKeyEvent& key) { return selectionKey(key); });
    cGraRendSvc renderers;
    mRenderer = renderers.DefaultGraphicsRenderer();
    mWizard->User = mUser;
    ctlWizard = new uWizard(this);
    ctlWizard->setObjectName("ctlWizard");
    tmrCd = new QTimer(this);
    tmrCd->setObjectName("tmrCd");
    tmrCd->setInterval(200);
    // The pages write in the wizard's own font.
    setFont(ctlWizard->font());
    buildPages();
    connect(ctlWizard, &uWizard::PageChanging, this, &frmImportAudio::pageChanging);
    connect(ctlWizard, &uWizard::PageChanged, this, &frmImportAudio::pageChanged);
    connect(ctlWizard, &uWizard::Finished, this, &frmImportAudio::finished);
    connect(mWizard.get(), &cImportAudioWizard::ResultsChanged, this, &frmImportAudio::showProgress);
    // Moves the two bars without rewriting the results text, which showProgress does on
    // ResultsChanged.
    connect(mWizard.get(), &cImportAudioWizard::ProgressChanged, this, [this] {
        prgCurrent->setValue(mWizard->prgCurrent);
        prgOverall->setValue(mWizard->prgOverall);
    });
    // A search or folder scan also holds the wizard's buttons while it runs.
    connect(mWizard.get(), &cImportAudioWizard::SearchChanged, this, [this](qint32 index) {
        showSearch(index);
        // In the SearchAsking state the buttons are left as they are. CurrentPage is tested too,
        // because a search area can be redrawn before the wizard shows a page.
        if (mWizard->SearchState[index] != cImportAudioWizard::SearchAsking && ctlWizard->CurrentPage()) {
            ctlWizard->SetCancelEnabled(mWizard->CancelEnabled);
            ctlWizard->SetNextEnabled(mWizard->NextEnabled);
            ctlWizard->SetBackEnabled(mWizard->BackEnabled);
        }
    });
    // Fires once per arming: the disc is read a moment after the page opens or the disc changes.
    connect(tmrCd, &QTimer::timeout, this, [this] {
        // A QTimer repeats by default. Stopping it before the scan gives the single shot, and
        // keeps it from firing again should ScanCD let events run.
        tmrCd->stop();
        if (mWizard->Grabber()) {
            mWizard->ScanCD();
            showCD();
        }
    });
    // Starting a timer that already runs begins its 200 ms again, so several disc changes in quick
    // succession lead to one scan after the last of them.
    connect(mWizard.get(), &cImportAudioWizard::DiscChanged, tmrCd, qOverload<>(&QTimer::start));
    connect(mWizard.get(), &cImportAudioWizard::FilesPageWanted, this, &frmImportAudio::showFilesPage);
    connect(mWizard.get(), &cImportAudioWizard::FilesListChanged, this, &frmImportAudio::showFiles);
    connect(mWizard.get(), &cImportAudioWizard::FileRowAdded, this, &frmImportAudio::showAddedFileRows);
    connect(mWizard.get(), &cImportAudioWizard::SummaryChanged, this,
            [this] { showList(lvwSummary, mWizard->lvwSummary, kSummaryKeys); });
    mDrives = new cDriveMonitor(this);
    if (mDrives->Start())
        mWizard->AttachDriveMonitor(*mDrives);
    mAudio.AttachCallback(this);
}

// The callback is detached first so that the engine can no longer report into a window that is
// going away. The closing flag is raised before End, and the delayed CD opening in showEvent
// checks it as well. DisplayWizard ends the wizard itself on its normal way out; the Active test
// covers a window that goes away earlier, as when Prepare fails.
frmImportAudio::~frmImportAudio()
{
    mAudio.DetachCallback(this);
    mWizard->mbClosing = true;
    mWizard->mbSearchRunning = false;
    if (mWizard->Active())
        mWizard->End();
}

// Runs the whole import as one modal call and gives the number of imported items. A refusal gives
// 0: a wizard already open, no audiowall, no user, a user without audiowall rights, or a Prepare
// that fails. A caller therefore cannot tell a refusal from a run that imported nothing.
qint32 frmImportAudio::DisplayWizard(IPlayoutSystemAudio* audio, std::shared_ptr<IDirectoryEntry> user,
                                     QWidget* parent, qint32 mode, const QString& initialCart,
                                     const QString& fileList, const QString& folder)
{
    if (openWizard())
        return 0;
    // No audiowall, or nobody logged in: nothing to import into or for.
    if (!audio || !user)
        return 0;
    if (user->AudiowallRightsCount() <= 0) {
        platform::Ui().MsgBox("You do not have the correct permissions to add carts to the AudioWall - you will need "
                              "to contact your System Administrator to have the correct permissions granted to you",
                              platform::vbExclamation, cGeneralFunctions::AppTitle());
        return 0;
    }
    // The window lives on this stack frame, so its address must not be kept past the call; both
    // ways out below clear openWizard.
    frmImportAudio w(*audio, std::move(user), parent);
    openWizard() = &w;
    if (!w.Prepare(mode, fileList, folder, initialCart)) {
        openWizard() = nullptr;
        return 0;
    }
    // The hook gets the window before the modal loop starts and null after it ends, so its owner
    // knows when the address stops being usable. It is tested again afterwards because it can be
    // replaced while the window is open.
    if (modalFormHook())
        modalFormHook()(&w);
    DialogPresenter::Present(w, true);
    // Copied out before End runs, so the returned count does not depend on what End leaves in the
    // wizard object.
    const qint32 imported = w.Wizard().mlImportedCount;
    if (modalFormHook())
        modalFormHook()(nullptr);
    w.Wizard().End();
    openWizard() = nullptr;
    return imported;
}

void frmImportAudio::SetModalFormHook(std::function<void(QWidget*)> hook)
{
    modalFormHook() = std::move(hook);
}

// Turns a constructed window into a started wizard. Begin comes first because showOptions copies
// the option values out of the wizard object; when Begin gives false nothing is filled and the
// caller shows no window. The column widths wait until StartWizard has run, and the jump to a page
// comes last: mode 1 goes to the CD page, mode 2 to the files page, and any other mode stays where
// StartWizard put it.
bool frmImportAudio::Prepare(qint32 mode, const QString& fileList, const QString& folder, const QString& initialCart)
{
    if (!mWizard->Begin(mode, initialCart, fileList, folder))
        return false;
    mWizard->mbLoading = true;
    showOptions();
    addPages();
    ctlWizard->StartWizard();
    // The wizard's pages are laid out for this one size: the window keeps it.
    setFixedSize(ctlWizard->size());
    const bool categories = mAudio.AudiowallSettings().UseCategories();
    setColumns(lvwFiles, L::FilesList, categories);
    setColumns(lvwCDTracks, L::CDTracks, categories);
    setColumns(lvwSummary, L::SummaryList, categories);
    showCutIDColumn();
    if (mode == 1)
        ctlWizard->DisplayPage(ctlWizard->FindPage(cImportAudioWizard::PageCD, {}), Forward);
    else if (mode == 2)
        ctlWizard->DisplayPage(ctlWizard->FindPage(cImportAudioWizard::PageFiles, {}), Forward);
    mWizard->mbLoading = false;
    return true;
}

// The builders create the frames and controls, and what the pages share follows once all three
// lists exist. The showSearch calls come last because they touch the lists, the match trees and
// the add and remove buttons.
void frmImportAudio::buildPages()
{
    buildSource();
    buildFiles();
    buildCD();
    buildCarts();
    buildFormat();
    buildSummaryAndImporting();
    // A heading sorts its list; the "Cut ID" heading sorts by the padded cut ID beside it.
    const struct {
        QTreeWidget* view;
        cImportList* rows;
        cImportAudioWizard::tySort* sort;
        const QStringList* keys;
    } lists[] = {{lvwFiles, &mWizard->lvwFiles, &mWizard->FilesSort, &kFileKeys},
                 {lvwCDTracks, &mWizard->lvwCDTracks, &mWizard->CDTracksSort, &kCDKeys},
                 {lvwSummary, &mWizard->lvwSummary, &mWizard->SummarySort, &kSummaryKeys}};
    // The lambda keeps a copy of the struct. Its pointers lead to the views, to members of the
    // wizard object and to the key lists, so the copy stays good after this local array is gone.
    for (const auto& l : lists)
        connect(l.view->header(), &QHeaderView::sectionClicked, this, [this, l](int section) {
            // Header sections count from 0 and ColumnClick is given them from 1: the "Cut ID"
            // heading of the files list is section 5 and is passed as 6, with the tagged flag set.
            // The sort works on the wizard object's rows, so the view has to be redrawn from them
            // afterwards.
            const bool tagged = l.view->headerItem()->text(section) == "Cut ID";
            cImportAudioWizard::ColumnClick(*l.rows, *l.sort, section + 1, tagged, *l.keys);
            if (l.view == lvwFiles)
                showFiles();
            else if (l.view == lvwCDTracks)
                showCD();
            else
                showList(lvwSummary, mWizard->lvwSummary, kSummaryKeys);
        });
    connect(lvwSummary, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // showList adds one item per row in the same order, so the item's place is also the row's
        // index. The range test also covers -1, which the view gives for an item that is not at
        // its top level.
        const int row = lvwSummary->indexOfTopLevelItem(item);
        if (row >= 0 && row < mWizard->lvwSummary.Count())
            mWizard->ShowSummaryReason(mWizard->lvwSummary.Rows()[size_t(row)]);
    });
    for (int i = 0; i < 2; ++i)
        showSearch(i);
}

void frmImportAudio::buildSource()
{
    fraChoose = page(this, "fraChoose", *mRenderer);
    optUseDownloadService = named(new QRadioButton("&Download Audio from an Online Store", fraChoose),
                                  "optUseDownloadService");
    optImportFiles = named(new QRadioButton("&Import Audio files", fraChoose), "optImportFiles");
    optRipCD = named(new QRadioButton("&Rip audio tracks from CD", fraChoose), "optRipCD");
    optCopyAudiowall = named(new QRadioButton("&Copy from another Velmora AudioWall", fraChoose), "optCopyAudiowall");
    optDownloadAudio = named(new QRadioButton("&Download Audio from an Online AudioWall Server", fraChoose),
                             "optDownloadAudio");
    label(fraChoose, "lblDownloadServiceSummary",
          "Download one or more items (and associated information) from an Online Store");
    label(fraChoose, "lblImportFilesSummary",
          "Imports all the Audio or Transport files that are in one or more specified folders.");
    label(fraChoose, "lblRipCDSummary", "'Rip' one or more tracks from a CD and lookup the title information Online.");
    QLabel* copy = label(fraChoose, "lblCopyAudiowallSummary",
                         "Import one or more carts (and associated information) from another AudioWall.");
    QLabel* download = label(fraChoose, "lblDownloadSummary",
                             "Download audio files (and associated information) from an Online Server.");
    // Sources this system does not offer.
    optCopyAudiowall->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(optCopyAudiowall), static_cast<QWidget*>(copy),
                       static_cast<QWidget*>(optDownloadAudio), static_cast<QWidget*>(download)})
        w->hide();
    // The signal comes for the button going off as well as for the one coming on. All three flags
    // are copied each time, so the last signal leaves the wizard object with the buttons' final
    // state. The two hidden choices are not wired.
    for (QRadioButton* o : {optUseDownloadService, optImportFiles, optRipCD})
        connect(o, &QRadioButton::toggled, this, [this] {
            mWizard->optUseDownloadService = optUseDownloadService->isChecked();
            mWizard->optImportFiles = optImportFiles->isChecked();
            mWizard->optRipCD = optRipCD->isChecked();
        });
    DialogLook::Place(fraChoose, L::Source);
}

// Makes a check box tied to one bool of the wizard object through a member pointer. With a key,
// each change is also stored as "True" or "False"; a null key means the choice is not stored from
// here. The lambda keeps the key as a bare pointer, so pass a string literal or something that
// lives as long as the box. A change made by showOptions runs through the same slot as a click.
QCheckBox* frmImportAudio::optionBox(QWidget* parent, const char* name, const QString& caption,
                                     bool cImportAudioWizard::*field, const char* key)
{
    auto* c = named(new QCheckBox(caption, parent), name);
    connect(c, &QCheckBox::toggled, this, [this, field, key](bool on) {
        (*mWizard).*field = on;
        if (key)
            mWizard->StoreOption(key, flag(on));
    });
    return c;
}

// Builds the search button, match tree and scan bar of one page. Index 0 is the files page and 1
// the CD page; the wizard object's search arrays use the same numbers, and showSearch picks the
// list to resize by them.
void frmImportAudio::buildSearch(QFrame* frame, int index)
{
    cmdSearchForMatches[index] = named(new uHoverButton(frame), "cmdSearchForMatches");
    DialogLook::SkinButton(cmdSearchForMatches[index], *mRenderer);
    cmdSearchForMatches[index]->SetCaption({});
    cmdSearchForMatches[index]->SetAlignPictureV(hcaMiddle);
    treeMatches[index] = named(new QTreeWidget(frame), "treeMatches");
    treeMatches[index]->setHeaderHidden(true);
    progScanForMatch[index] = named(new QProgressBar(frame), "progScanForMatch");
    progScanForMatch[index]->setRange(0, 100);
    progScanForMatch[index]->setTextVisible(false);
    connect(cmdSearchForMatches[index], &uHoverButton::Click, this, [this, index] { mWizard->SearchForMatches(index); });
    // Opening or closing a node selects it.
    QTreeWidget* tree = treeMatches[index];
    // The tree itself is the context object, so the connection ends with it and the captured
    // pointer cannot outlive it.
    connect(tree, &QTreeWidget::itemExpanded, tree, [tree](QTreeWidgetItem* item) { tree->setCurrentItem(item); });
    connect(tree, &QTreeWidget::itemCollapsed, tree, [tree](QTreeWidgetItem* item) { tree->setCurrentItem(item); });
}

// Builds the files page. Its titling controls pass their values to the wizard object, have
// UpdateFileItemTitles work out the titles again and then redraw the list through showFiles. The
// list's own signals go the other way and carry ticks and selection back to the rows.
void frmImportAudio::buildFiles()
{
    fraImportFiles = page(this, "fraImportFiles", *mRenderer);
    lvwFiles = listView(fraImportFiles, "lvwFiles", kFileHeads);
    auto button = [&](const char* name, const QString& caption) {
        auto* b = named(new uHoverButton(fraImportFiles), name);
        DialogLook::SkinButton(b, *mRenderer);
        b->SetCaption(caption);
        return b;
    };
    cmdFilesAddFiles = button("cmdFilesAddFiles", "Add &Files...");
    cmdFilesAddFolder = button("cmdFilesAddFolder", "Add F&older...");
    cmdFilesAddFiles->setToolTip("Add a single file");
    cmdFilesAddFolder->setToolTip("Add all the files in a folder");
    cmdFileRemove = button("cmdFileRemove", "&Remove");
    cmdFilesLoadList = button("cmdFilesLoadList", "&Load List...");
    cmdFilesSaveList = button("cmdFilesSaveList", "Sa&ve List...");
    cmdFilesSelect = button("cmdFilesSelect", "Select");
    for (auto [b, tip] : {std::pair{cmdFilesAddFiles, "Add a single file"},
                          std::pair{cmdFilesAddFolder, "Add all the files in a folder"},
                          std::pair{cmdFilesLoadList, "Load a pre-saved list"},
                          std::pair{cmdFilesSaveList, "Save the list to a file"},
                          std::pair{cmdFilesSelect, "Select items based on criteria"}})
        b->setToolTip(tip);
    buildSearch(fraImportFiles, 0);

    mnuSelect = new QMenu(this);
    mnuSelect->setObjectName("mnuSelect");
    // Makes one menu entry with its shortcut and selection rule. The action belongs to the menu it
    // is added to, which is how selectionKey finds it, the submenu's entries included. The rule
    // travels as an int and selectFiles casts it back.
    auto entry = [this](QMenu* m, const char* name, const QString& caption, const char* keys, int rule) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(QKeySequence(QString(keys)));
        connect(a, &QAction::triggered, this, [this, rule] { selectFiles(rule); });
    };
    using W = cImportAudioWizard;
    entry(mnuSelect, "mnuSelectAll", "Select &All", "Ctrl+A", W::SelectAll);
    entry(mnuSelect, "mnuSelectInvert", "&Invert Selection", "Ctrl+I", W::SelectInvert);
    mnuSelect->addSeparator();
    entry(mnuSelect, "mnuSelectCutID", "Select Items that &have a 'Cut ID'", "Ctrl+H", W::SelectCutID);
    mnuSelect->addSeparator();
    entry(mnuSelect, "mnuSelectSameCutID", "&Select Items with Duplicate 'Cut ID'", "Ctrl+J", W::SelectSameCutID);
    entry(mnuSelect, "mnuSelectSameCutIDNewest", "S&elect Items with Duplicate 'Cut ID' - Newest Duplicate", "Ctrl+K",
          W::SelectSameCutIDNewest);
    entry(mnuSelect, "mnuSelectSameCutIDOldest", "Se&lect Items with Duplicate 'Cut ID' - Oldest Duplicate", "Ctrl+L",
          W::SelectSameCutIDOldest);
    mnuSelect->addSeparator();
    QMenu* valid = mnuSelect->addMenu("Select Items with a 'Cut ID' that is a valid Cart &Number");
    valid->setObjectName("mnuSelectAllValidCutID");
    entry(valid, "mnuSelectNumericCutID", "Select All &Items with a 'Cut ID' that is a Cart Number", "Ctrl+N",
          W::SelectNumericCutID);
    entry(valid, "mnuSelectNumericCutIDExistingCarts", "Where that Cart is already in &use", "Ctrl+U",
          W::SelectNumericCutIDExistingCarts);
    entry(valid, "mnuSelectNumericCutIDOlderCarts", "Where the file is older than the existing Cart", "Ctrl+O",
          W::SelectNumericCutIDOlderCarts);
    connect(cmdFilesSelect, &uHoverButton::Click, this,
            [this] { mnuSelect->popup(cmdFilesSelect->mapToGlobal(QPoint(cmdFilesSelect->width(), 0))); });

    label(fraImportFiles, "lblFileTitleHandlingDesc", "Item Titling:");
    comboFilesTitleProcessing = named(new QComboBox(fraImportFiles), "comboFilesTitleProcessing");
    // The order of these entries must stay, because the index itself goes to the wizard object.
    // From index 2 on, an entry takes the file name apart, and the separators are enabled for
    // those entries.
    comboFilesTitleProcessing->addItems({"Don't interpret the file's name", "Use embedded information",
                                         "\"Line 1\"-\"Line 2\"-\"Line 3\"", "\"Line 2\"-\"Line 1\"-\"Line 3\""});
    QLabel* separators = label(fraImportFiles, "lblFileNameSeparatorsDesc", "Separators:");
    QLabel* separatorOr = label(fraImportFiles, "lblFileNameSeparatorOrDesc", "or");
    // The starting separators are set before the signal is connected, so building the page
    // re-titles nothing. Afterwards each change of the text, down to a single key, re-titles the
    // files and redraws the list.
    for (int i = 0; i < 2; ++i) {
        comboFileNameSeparator[i] = new QComboBox(fraImportFiles);
        comboFileNameSeparator[i]->setObjectName(QString("comboFileNameSeparator%1").arg(i + 1));
        comboFileNameSeparator[i]->setEditable(true);
        comboFileNameSeparator[i]->addItems(kSeparators);
        comboFileNameSeparator[i]->setEditText(i == 0 ? "-" : "_");
        connect(comboFileNameSeparator[i], &QComboBox::editTextChanged, this, [this, i](const QString& t) {
            mWizard->comboFileNameSeparator[i] = t;
            mWizard->UpdateFileItemTitles();
            showFiles();
        });
    }
    chkFilesContentType = optionBox(fraImportFiles, "chkFilesContentType", "Set &Content:",
                                &cImportAudioWizard::chkFilesContentType, nullptr);
    comboFilesContentType = named(new QComboBox(fraImportFiles), "comboFilesContentType");
    chkFilesGenre = optionBox(fraImportFiles, "chkFilesGenre", "C&ategory:", &cImportAudioWizard::chkFilesGenre, nullptr);
    comboFilesCategory = named(new QComboBox(fraImportFiles), "comboFilesCategory");
    chkFilesDeleteOriginal = optionBox(fraImportFiles, "chkFilesDeleteOriginal", "&Delete the file after import",
                                   &cImportAudioWizard::chkFilesDeleteOriginal, nullptr);
    chkFileSkipSteps = optionBox(fraImportFiles, "chkFileSkipSteps", "&Skip remaining questions?",
                             &cImportAudioWizard::chkFileSkipSteps, "ImportAudio.SkipFileSteps");
    // Connected after the entries were added, so the index moving to 0 at that moment is not
    // handled here. The signal comes when the index changes and not when the same one is set
    // again, which is why showOptions sets the separators' state itself.
    connect(comboFilesTitleProcessing, &QComboBox::currentIndexChanged, this, [this, separators, separatorOr](int i) {
        mWizard->comboFilesTitleProcessing = i;
        for (QWidget* w : {static_cast<QWidget*>(comboFileNameSeparator[0]),
                           static_cast<QWidget*>(comboFileNameSeparator[1]), static_cast<QWidget*>(separators),
                           static_cast<QWidget*>(separatorOr)})
            w->setEnabled(i >= 2);
        mWizard->UpdateFileItemTitles();
        showFiles();
    });
    // Brings the content and category controls and the wizard object into line, then re-titles; a
    // change in any of the four controls ends here. A content is musical when the part before its
    // first "|" contains "Music" in any letter case, so "Dance music|x" qualifies. The category
    // box needs that and a ticked content box, and the category list needs the category box ticked
    // as well.
    auto retitle = [this] {
        // The category follows a music content only, while the content is set.
        const QString type = comboFilesContentType->currentText().section('|', 0, 0).trimmed();
        const bool musical = chkFilesContentType->isChecked() && type.contains("Music", Qt::CaseInsensitive);
        comboFilesContentType->setEnabled(chkFilesContentType->isChecked());
        chkFilesGenre->setEnabled(musical);
        comboFilesCategory->setEnabled(musical && chkFilesGenre->isChecked());
        // A ticked category box that is greyed out sets nothing.
        mWizard->chkFilesGenre = chkFilesGenre->isChecked() && chkFilesGenre->isEnabled();
        // Both texts are handed over before UpdateFileItemTitles, which is given no arguments and
        // so has to find its values in the wizard object.
        mWizard->comboFilesContentType = comboFilesContentType->currentText();
        mWizard->comboFilesCategory = comboFilesCategory->currentText();
        mWizard->UpdateFileItemTitles();
        showFiles();
    };
    connect(comboFilesContentType, &QComboBox::currentTextChanged, this, retitle);
    // Choosing a music content starts its category list afresh, on its default entry.
    connect(comboFilesContentType, &QComboBox::activated, this, [this] {
        // This signal comes from a choice by the user and not from showOptions filling the box,
        // which fills the category lists itself.
        const QString type = comboFilesContentType->currentText().section('|', 0, 0).trimmed();
        if (chkFilesContentType->isChecked() && type.contains("Music", Qt::CaseInsensitive))
            fillCategories(comboFilesCategory);
    });
    connect(comboFilesCategory, &QComboBox::currentTextChanged, this, retitle);
    connect(chkFilesContentType, &QCheckBox::toggled, this, retitle);
    // optionBox has already connected this box to the same field with its bare tick. Slots run in
    // the order they were connected, so the stricter value from retitle, which also needs the box
    // to be enabled, is the one that stays.
    connect(chkFilesGenre, &QCheckBox::toggled, this, retitle);
    connect(cmdFilesAddFiles, &uHoverButton::Click, this, &frmImportAudio::addFiles);
    connect(cmdFilesAddFolder, &uHoverButton::Click, this, &frmImportAudio::addFolder);
    connect(cmdFileRemove, &uHoverButton::Click, this, &frmImportAudio::removeFiles);
    connect(cmdFilesLoadList, &uHoverButton::Click, this, [this] {
        mWizard->cmdFilesLoadList();
        showFiles();
    });
    connect(cmdFilesSaveList, &uHoverButton::Click, this, [this] { mWizard->cmdFilesSaveList(); });
    connect(lvwFiles, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // Redraws block the view's signals, so building the rows does not come through here. The
        // key kept in column 0 leads back to the row, which works in whatever order the list is
        // sorted; a key that finds no row is ignored.
        if (auto* r = mWizard->lvwFiles.Find(item->data(0, Qt::UserRole).toString())) {
            r->Checked = item->checkState(0) == Qt::Checked;
            mWizard->CountList(mWizard->lvwFiles);
            setWindowTitle(mWizard->WindowCaption);
        }
    });
    connect(lvwFiles, &QTreeWidget::itemSelectionChanged, this, [this] {
        // The signal does not say which items changed, so all of them are walked: each row's
        // Selected flag is renewed and the total counted from nothing. The flags are what lets a
        // selection survive a redraw, since showListRow selects from them.
        qint32 n = 0;
        for (int i = 0; i < lvwFiles->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = lvwFiles->topLevelItem(i);
            if (auto* r = mWizard->lvwFiles.Find(item->data(0, Qt::UserRole).toString())) {
                r->Selected = item->isSelected();
                n += r->Selected ? 1 : 0;
            }
        }
        mWizard->mlSelectedCount = n;
        mWizard->UpdateWindowCaption();
        setWindowTitle(mWizard->WindowCaption);
        cmdFileRemove->SetEnabled(n > 0);
    });
    DialogLook::Place(fraImportFiles, L::Files);
    // Comes after Place, so that this rectangle is the one that stands for the box.
    chkFileSkipSteps->setGeometry(Twips::Rect(L::FilesSkip));
}

// Builds the CD page. Its titling controls share one handler, cdTitlingChanged, which copies all
// the choices at once. The track rows are the wizard object's; they are redrawn by showCD after a
// disc scan, a title look-up, a sort or a change of titling.
void frmImportAudio::buildCD()
{
    fraRipCD = page(this, "fraRipCD", *mRenderer);
    lvwCDTracks = listView(fraRipCD, "lvwCDTracks", kCDHeads);
    auto button = [&](const char* name, const QString& caption) {
        auto* b = named(new uHoverButton(fraRipCD), name);
        DialogLook::SkinButton(b, *mRenderer);
        b->SetCaption(caption);
        return b;
    };
    cmdCDSelectAll = button("cmdCDSelectAll", "Select All");
    cmdCDDeselectAll = button("cmdCDDeselectAll", "De-Select All");
    cmdCDQueryCDDB = button("cmdCDQueryCDDB", "&Get Titles");
    pnlCDQueryStatus = label(fraRipCD, "pnlCDQueryStatus", "Checking...");
    pnlCDQueryStatus->setFrameShape(QFrame::Panel);
    pnlCDQueryStatus->setFrameShadow(QFrame::Sunken);
    pnlCDQueryStatus->setAlignment(Qt::AlignCenter);
    pnlCDQueryStatus->hide();
    // Both labels are made in one pass through pointers to the members, and comparing the pointer
    // tells which of the two pictures is wanted.
    for (QLabel** picture : {&imgCD, &imgFreeDB}) {
        const bool globe = picture == &imgFreeDB;
        *picture = label(fraRipCD, globe ? "imgFreeDB" : "imgCD", {});
        (*picture)->setPixmap(cdPicture(colourOf(mRenderer->TextColour()), globe));
        (*picture)->setAlignment(Qt::AlignCenter);
    }
    // The look-up's picture shows while titles are looked up, the disc's otherwise.
    imgFreeDB->hide();
    buildSearch(fraRipCD, 1);

    chkCDArtist = named(new QCheckBox("Artists:", fraRipCD), "chkCDArtist");
    comboCDArtist = named(new QComboBox(fraRipCD), "comboCDArtist");
    chkCDTitle = named(new QCheckBox("Force Title:", fraRipCD), "chkCDTitle");
    comboCDTitle = named(new QComboBox(fraRipCD), "comboCDTitle");
    // Made editable here because their line edits are connected further down, and greyed until the
    // check box beside them is ticked; cdTitlingChanged switches them.
    for (QComboBox* c : {comboCDArtist, comboCDTitle}) {
        c->setEditable(true);
        c->setEnabled(false);
    }
    lblCDTitleHandlingDesc = label(fraRipCD, "lblCDTitleHandlingDesc", "Title/Artist Order:");
    comboCDTitleOrder = named(new QComboBox(fraRipCD), "comboCDTitleOrder");
    comboCDTitleOrder->addItems({"Normal", "Reversed"});
    lblCDTitleSeparatorDesc = label(fraRipCD, "lblCDTitleSeparatorDesc", "Separators:");
    lblSeperatorDescOr = label(fraRipCD, "lblSeperatorDescOr", "or");
    for (int i = 0; i < 2; ++i) {
        comboCdTitleSeparator[i] = new QComboBox(fraRipCD);
        comboCdTitleSeparator[i]->setObjectName(QString("comboCdTitleSeparator%1").arg(i + 1));
        comboCdTitleSeparator[i]->setEditable(true);
        comboCdTitleSeparator[i]->addItems(kSeparators);
        // Taken from the wizard object before the signals are connected, so filling the box writes
        // nothing back.
        comboCdTitleSeparator[i]->setEditText(mWizard->comboCdTitleSeparator[i]);
        // Typing alone waits for the next re-titling; choosing from the list re-titles now.
        connect(comboCdTitleSeparator[i], &QComboBox::editTextChanged, this,
                [this, i](const QString& t) { mWizard->comboCdTitleSeparator[i] = t; });
        connect(comboCdTitleSeparator[i], &QComboBox::activated, this, [this, i] {
            mWizard->comboCdTitleSeparator[i] = comboCdTitleSeparator[i]->currentText();
            mWizard->UpdateCDTrackTitles();
            showCD();
        });
    }
    lblCDContentDesc = label(fraRipCD, "lblCDContentDesc", "Audio Content:");
    comboCDContentType = named(new QComboBox(fraRipCD), "comboCDContentType");
    lblCDGenreDesc = label(fraRipCD, "lblCDGenreDesc", "Category:");
    comboCDCategory = named(new QComboBox(fraRipCD), "comboCDCategory");
    chkCDSkipSteps = optionBox(fraRipCD, "chkCDSkipSteps", "&Skip remaining questions?",
                               &cImportAudioWizard::chkCDSkipSteps, "ImportAudio.SkipCDSteps");

    // Ticks the rows and redraws once. The redraw blocks the list's signals, so itemChanged does
    // not run for each track, and showCD does the counting at the end.
    auto tick = [this](bool on) {
        for (auto& r : mWizard->lvwCDTracks.Rows())
            r.Checked = on;
        showCD();
    };
    connect(cmdCDSelectAll, &uHoverButton::Click, this, [tick] { tick(true); });
    connect(cmdCDDeselectAll, &uHoverButton::Click, this, [tick] { tick(false); });
    connect(cmdCDQueryCDDB, &uHoverButton::Click, this, [this] {
        // The look-up reads the disc now: a pending re-read waits for nothing.
        tmrCd->stop();
        mWizard->QueryFreeDB(false);
        showCD();
    });
    connect(mWizard.get(), &cImportAudioWizard::CDStatusChanged, this, &frmImportAudio::showCDStatus);
    connect(mWizard.get(), &cImportAudioWizard::CDControlsChanged, this, &frmImportAudio::enableCDControls);
    // Drops the signals' arguments, which differ in type, so one handler serves check boxes, combo
    // boxes and line edits.
    auto retitle = [this] { cdTitlingChanged(); };
    connect(chkCDArtist, &QCheckBox::toggled, this, retitle);
    connect(chkCDTitle, &QCheckBox::toggled, this, retitle);
    connect(comboCDArtist, &QComboBox::activated, this, retitle);
    connect(comboCDTitle, &QComboBox::activated, this, retitle);
    connect(comboCDTitleOrder, &QComboBox::activated, this, retitle);
    connect(comboCDContentType, &QComboBox::activated, this, retitle);
    connect(comboCDCategory, &QComboBox::activated, this, retitle);
    // A typed title or artist counts once the box is left; entering it selects its text.
    for (QComboBox* c : {comboCDTitle, comboCDArtist}) {
        // lineEdit() is there because both boxes were made editable above. editingFinished comes
        // on Enter or when the focus leaves, so the tracks are not re-titled at each key.
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, retitle);
        cControlFunctions::SelectAllOnFocus(c);
    }
    connect(lvwCDTracks, &QTreeWidget::itemSelectionChanged, this, [this] {
        // As on the files page, all rows are renewed because the signal names no item; here the
        // counting is left to CountList.
        for (int i = 0; i < lvwCDTracks->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = lvwCDTracks->topLevelItem(i);
            if (auto* r = mWizard->lvwCDTracks.Find(item->data(0, Qt::UserRole).toString()))
                r->Selected = item->isSelected();
        }
        mWizard->CountList(mWizard->lvwCDTracks);
        setWindowTitle(mWizard->WindowCaption);
    });
    connect(lvwCDTracks, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (auto* r = mWizard->lvwCDTracks.Find(item->data(0, Qt::UserRole).toString())) {
            r->Checked = item->checkState(0) == Qt::Checked;
            mWizard->CountList(mWizard->lvwCDTracks);
            setWindowTitle(mWizard->WindowCaption);
        }
    });
    DialogLook::Place(fraRipCD, L::CD);
    chkCDSkipSteps->setGeometry(Twips::Rect(L::CDSkip));
}

// Builds the cart numbering page. The radio buttons, the offset box and the offset text all lead
// to cartNumbering, which settles what is enabled and stores the choice. For the buttons and the
// box mShowingOptions holds that back while showOptions fills the page, because the controls do
// not agree with one another until all are set.
void frmImportAudio::buildCarts()
{
    fraHDRefs = page(this, "fraHDRefs", *mRenderer);
    optAssignHDRefs = named(new QRadioButton("Automatically assign each file a cart number in sequence", fraHDRefs),
                            "optAssignHDRefs");
    QLabel* start = label(fraHDRefs, "lblHDRefStartDesc", "Starting from Cart:");
    txtInitialHDRef = named(new QLineEdit(fraHDRefs), "txtInitialHDRef");
    cmdSelectHDRef = named(new uHoverButton(fraHDRefs), "cmdSelectHDRef");
    DialogLook::SkinButton(cmdSelectHDRef, *mRenderer);
    cmdSelectHDRef->SetCaption("Select");
    optReadHDRefs = named(new QRadioButton("Use the number in the filename as the cart number", fraHDRefs),
                          "optReadHDRefs");
    optUseCutIDs = named(new QRadioButton("Use the number stored in the 'Cut ID' field as the cart number", fraHDRefs),
                         "optUseCutIDs");
    label(fraHDRefs, "lblHDRefOptionsDesc", "Options:");
    chkHDRefOffset = named(new QCheckBox("Add or subtract a number from the cart number:", fraHDRefs), "chkHDRefOffset");
    QLabel* amount = label(fraHDRefs, "lblHDOffsetDesc", "Amount to add/subtract:");
    txtHDOffset = named(new QLineEdit(fraHDRefs), "txtHDOffset");
    QLabel* example =
        label(fraHDRefs, "lblHDOffsetExampleDesc", "(e.g \"-1000\" would subtract change cart 1234 to cart 234)");
    chkOverwriteHDItems = optionBox(fraHDRefs, "chkOverwriteHDItems",
                                    "If a cart already exists, overwrite it with the new file.",
                                    &cImportAudioWizard::chkOverwriteHDItems, "ImportAudio.OverwriteHDItems");
    // The music scheduler's options are never offered.
    fraCZOptions = named(new QFrame(fraHDRefs), "fraCZOptions");
    label(fraCZOptions, "lblCZOptionsDesc", "Cadenzo Options:");
    chkCZImport = named(new QCheckBox("Import the Item directly into the Cadenzo Database using these rules:",
                                      fraCZOptions),
                        "chkCZImport");
    DialogLook::Place(fraCZOptions, L::Carts);
    fraCZOptions->hide();
    for (QRadioButton* o : {optAssignHDRefs, optReadHDRefs, optUseCutIDs})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            // A choice changes two buttons. Acting just for the one that comes on runs
            // cartNumbering once, with the new button already checked.
            if (on && !mShowingOptions)
                cartNumbering();
        });
    connect(chkHDRefOffset, &QCheckBox::toggled, this, [this] {
        if (!mShowingOptions)
            cartNumbering();
    });
    // A second slot on the same signal, for the labels. Choosing numbers in sequence unticks this
    // box in cartNumbering, and the signal from that is what greys them.
    connect(chkHDRefOffset, &QCheckBox::toggled, this, [this, amount, example] {
        const bool e = chkHDRefOffset->isChecked() && !optAssignHDRefs->isChecked();
        amount->setEnabled(e);
        example->setEnabled(e);
    });
    connect(optAssignHDRefs, &QRadioButton::toggled, start, &QLabel::setEnabled);
    connect(txtInitialHDRef, &QLineEdit::textChanged, this, [this](const QString& t) { mWizard->txtInitialHDRef = t; });
    // Waits until the box is left, because cartNumbering rounds and rewrites the text, which would
    // get in the way of typing. The starting cart is not rewritten, so it is passed on at each
    // change.
    connect(txtHDOffset, &QLineEdit::editingFinished, this, [this] { cartNumbering(); });
    amount->setEnabled(false);
    example->setEnabled(false);
    // eventFilter checks the typed characters of three boxes: these two and txtNormalise. It has
    // to be installed on each of them, and it names them one by one, so a new number box needs
    // both.
    txtInitialHDRef->installEventFilter(this);
    txtHDOffset->installEventFilter(this);
    cControlFunctions::SelectAllOnFocus(txtInitialHDRef);
    cControlFunctions::SelectAllOnFocus(txtHDOffset);
    DialogLook::Place(fraHDRefs, L::Carts);
}

// Builds the page for the target format and the processing options. Files and CD tracks share it:
// the two "Top" boxes have the same caption but separate fields, and prepareFormatPage shows the
// one that fits the chosen source.
void frmImportAudio::buildFormat()
{
    fraAudioFormat = page(this, "fraAudioFormat", *mRenderer);
    optAudioFormatDefault = named(new QRadioButton("Convert the Audio to match the Audiowall's Format", fraAudioFormat),
                                  "optAudioFormatDefault");
    label(fraAudioFormat, "lblAudioFormatDefaultDesc",
          "Automatically convert the audio to match the main format used for the Audiowall");
    optAudioFormatConvert = named(new QRadioButton("Convert the audio to a specified format:", fraAudioFormat),
                                  "optAudioFormatConvert");
    fraAudioFormatConvert = named(new QFrame(fraAudioFormat), "fraAudioFormatConvert");
    lblAudioFormatConvert = label(fraAudioFormatConvert, "lblAudioFormatConvert", {});
    cmdAudioFormatConvert = named(new uHoverButton(fraAudioFormatConvert), "cmdAudioFormatConvert");
    DialogLook::SkinButton(cmdAudioFormatConvert, *mRenderer);
    cmdAudioFormatConvert->SetCaption("Select");
    DialogLook::Place(fraAudioFormatConvert, L::FormatConvert);
    optAudioFormatLeave = named(new QRadioButton("Import the Audio in it's current Audio Format", fraAudioFormat),
                                "optAudioFormatLeave");
    lblAudioFormatLeaveDesc = label(fraAudioFormat, "lblAudioFormatLeaveDesc",
                                    "Leaves the audio in the original format even if this is incompatible with the "
                                    "Audiowall");

    fraFilesOtherAudioOptions = named(new QGroupBox("Other Options:", fraAudioFormat), "fraFilesOtherAudioOptions");
    QGroupBox* other = fraFilesOtherAudioOptions;
    chkAutoExtro = optionBox(other, "chkAutoExtro",
                         "Automatically set the Extro of the new Audio using the threshold set in 'Global AudioWall "
                         "Settings '",
                         &cImportAudioWizard::chkAutoExtro, "ImportAudio.AutoExtro");
    chkFileAutoCrop = optionBox(other, "chkFileAutoCrop", "Automatically crop the audio if 'Trim Points' are stored in the audio files",
                            &cImportAudioWizard::chkFileAutoCrop, "ImportAudio.FileAutoCrop");
    chkFileAutoTop = optionBox(other, "chkFileAutoTop", "Automatically trim the silence from the start of the Audio ('Top')",
                           &cImportAudioWizard::chkFileAutoTop, "ImportAudio.FileAutoTop");
    chkCDAutoTop = optionBox(other, "chkCDAutoTop", "Automatically trim the silence from the start of the Audio ('Top')",
                         &cImportAudioWizard::chkCDAutoTop, nullptr);
    chkNormalise = optionBox(other, "chkNormalise", "Normalise the Audio after it's imported", &cImportAudioWizard::chkNormalise,
                         nullptr);
    fraNormalise = named(new QFrame(other), "fraNormalise");
    comboNormalisationMode = named(new QComboBox(fraNormalise), "comboNormalisationMode");
    // The item data is the mode, and it differs from the index: the second entry has index 1 and
    // mode 0. Other code therefore goes through itemData and findData. The entries are added
    // before the index signal is connected, so filling the list stores no mode.
    comboNormalisationMode->addItem("Using default normalisation", -1);
    comboNormalisationMode->addItem("Using Peak Normalisation", 0);
    comboNormalisationMode->addItem("Using RMS Normalisation", 1);
    lblNormaliseDesc = label(fraNormalise, "lblNormaliseDesc", {});
    txtNormalise = named(new QLineEdit(fraNormalise), "txtNormalise");
    cmdNormaliseDefault = named(new uHoverButton(fraNormalise), "cmdNormaliseDefault");
    DialogLook::SkinButton(cmdNormaliseDefault, *mRenderer);
    cmdNormaliseDefault->SetCaption("Audiowall Default");
    DialogLook::Place(fraNormalise, L::Normalise);
    txtNormalise->installEventFilter(this);
    cControlFunctions::SelectAllOnFocus(txtNormalise);
    DialogLook::Place(other, L::OtherOptions);
    DialogLook::Place(fraAudioFormat, L::Format);

    // Testing two buttons is enough: when neither Convert nor Leave is on, the choice is Default.
    // It runs for the button going off and for the one coming on, and the last run leaves the
    // final choice.
    auto format = [this] {
        mWizard->AudioFormatChoice = optAudioFormatConvert->isChecked() ? cImportAudioWizard::AudioFormatConvert
                                     : optAudioFormatLeave->isChecked() ? cImportAudioWizard::AudioFormatLeave
                                                                        : cImportAudioWizard::AudioFormatDefault;
        const bool c = optAudioFormatConvert->isChecked();
        fraAudioFormatConvert->setEnabled(c);
    };
    for (QRadioButton* o : {optAudioFormatDefault, optAudioFormatConvert, optAudioFormatLeave})
        connect(o, &QRadioButton::toggled, this, format);
    connect(cmdAudioFormatConvert, &uHoverButton::Click, this, &frmImportAudio::chooseFormat);
    connect(chkNormalise, &QCheckBox::toggled, this, &frmImportAudio::showNormalise);
    connect(cmdNormaliseDefault, &uHoverButton::Click, this,
            [this] { txtNormalise->setText(mWizard->DefaultNormaliseText()); });
    // The tidied text is put back when the box is left. If it differs from what was typed,
    // textChanged fires and hands the new text to the wizard object.
    connect(txtNormalise, &QLineEdit::editingFinished, this,
            [this] { txtNormalise->setText(cImportAudioWizard::NormalisePercentText(txtNormalise->text())); });
    connect(comboNormalisationMode, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The level is swapped when it equals the other side's figure: choosing mode 0 with 37 in
        // the box gives 63, and changing from it with 63 in the box gives 37. Any other level
        // stays as it is. The comparison is of exact text, so "37.0" would be kept.
        const qint32 mode = comboNormalisationMode->itemData(i).toInt();
        mWizard->NormalisationModeData = mode;
        mWizard->StoreOption("ImportAudio.NormaliseMode", QString::number(mode));
        if (mode == 0 && txtNormalise->text() == "37")
            txtNormalise->setText("63");
        else if (mode != 0 && txtNormalise->text() == "63")
            txtNormalise->setText("37");
    });
    connect(txtNormalise, &QLineEdit::textChanged, this, [this](const QString& t) { mWizard->txtNormalise = t; });
    fraAudioFormatConvert->setEnabled(false);
}

void frmImportAudio::buildSummaryAndImporting()
{
    fraSummary = page(this, "fraSummary", *mRenderer);
    lvwSummary = listView(fraSummary, "lvwSummary", kSummaryHeads);
    // A long path keeps its folder's start and its file name.
    lvwSummary->setTextElideMode(Qt::ElideMiddle);
    lblSummaryNotes = label(
        fraSummary, "lblSummaryNotes",
        "Note: This Wizard will not overwrite carts that already have audio in them unless you have selected the "
        "Overwrite option - if the destination cart for an item above is no longer empty when the Wizard checks it "
        "just prior to importing the item, then that item will be skipped.");
    lblSummaryNotes->setWordWrap(true);
    lblSummaryNotes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DialogLook::Place(fraSummary, L::Summary);

    fraImporting = page(this, "fraImporting", *mRenderer);
    label(fraImporting, "lblCurrentStatusDesc", "Current Status:");
    lblCurrentStatus = label(fraImporting, "lblCurrentStatus", {});
    label(fraImporting, "lblCurrentProgressDesc", "Current Progress:");
    prgCurrent = named(new QProgressBar(fraImporting), "prgCurrent");
    label(fraImporting, "lblOverallProgressDesc", "Overall Progress:");
    prgOverall = named(new QProgressBar(fraImporting), "prgOverall");
    label(fraImporting, "lblResultsDesc", "Import Results:");
    txtResults = named(new QPlainTextEdit(fraImporting), "txtResults");
    txtResults->setReadOnly(true);
    DialogLook::Place(fraImporting, L::Importing);
    // A new status is drawn at once, while the run keeps the window busy.
    connect(mWizard.get(), &cImportAudioWizard::ResultsChanged, lblCurrentStatus, [this] {
        // This slot is connected during buildPages, before the constructor connects showProgress
        // to the same signal, so it still sees the label's old text and can tell a change. In the
        // other order the label would already hold the new text and the repaint would be skipped.
        // repaint draws at once and does not wait for the event loop.
        if (lblCurrentStatus->text() != mWizard->lblCurrentStatus) {
            lblCurrentStatus->setText(mWizard->lblCurrentStatus);
            repaint();
        }
    });
}

// Redraws one page's search area from the wizard object: the list's height, the match tree, the
// scan bar and the button. It is called whenever rows or search state change, and returns early
// for an index other than 0 and 1 or a page whose button is not built yet.
void frmImportAudio::showSearch(int index)
{
    if (index < 0 || index > 1 || !cmdSearchForMatches[index])
        return;
    cImportAudioWizard& z = *mWizard;
    QTreeWidget* list = index == 0 ? lvwFiles : lvwCDTracks;
    // The track or file list gives up height to what stands below it. The wizard object says
    // whether it ends above the button, above the tree, or at its full height.
    const qint32 height = z.ListEnds[index] == cImportAudioWizard::ListAboveButton ? L::ListHeightAboveButton
                          : z.ListEnds[index] == cImportAudioWizard::ListAboveTree ? L::ListHeightAboveTree
                                                                                   : L::ListHeight;
    list->setGeometry(Twips::Rect(L::ListLeft, L::ListTop, L::ListWidth, height));
    QTreeWidget* tree = treeMatches[index];
    tree->setGeometry(Twips::Rect(L::ListLeft, L::TreeTop, L::ListWidth,
                                  z.TreeToButton[index] ? L::TreeHeightToButton : L::TreeWalkHeight));
    tree->setVisible(z.treeMatchesVisible[index]);
    tree->setEnabled(z.treeMatchesVisible[index]);
    // The tree is rebuilt at each call, so a selection, or a node the user has closed, does not
    // outlast a redraw.
    tree->clear();
    for (const auto& node : z.treeMatches[index]) {
        auto* top = new QTreeWidgetItem(tree, QStringList{node.Text});
        top->setData(0, Qt::UserRole, node.Key);
        for (const auto& [key, text] : node.Carts)
            (new QTreeWidgetItem(top, QStringList{text}))->setData(0, Qt::UserRole, key);
        top->setExpanded(true);
    }
    progScanForMatch[index]->setVisible(z.progScanForMatchVisible[index]);
    progScanForMatch[index]->setValue(z.progScanForMatch[index]);
    uHoverButton* b = cmdSearchForMatches[index];
    // Any state but idle counts as busy. The button then carries the stop picture and tip, while
    // its click still calls SearchForMatches, which has to tell starting from stopping by its own
    // state.
    const bool busy = z.SearchState[index] != cImportAudioWizard::SearchIdle;
    b->SetPicture(searchPicture(colourOf(mRenderer->TextColour()), busy));
    // Set and not cleared here, so the tip's first wording does not come back after a search has
    // run in this window.
    if (busy)
        mSearched[index] = true;
    b->setToolTip(busy ? "Stop Searching" : mSearched[index] ? kSearchTip : kSearchFirstTip);
    const cImportList& rows = index == 0 ? z.lvwFiles : z.lvwCDTracks;
    // A running search keeps the button usable even with an empty list, since it is then the way
    // to stop. The CD page needs mCDSearchAllowed as well, which enableTitleLookUps sets.
    b->SetEnabled(z.SearchButtonEnabled[index] && (busy || rows.Count() > 0) && (index == 0 || mCDSearchAllowed));
    if (index == 0) {
        // A folder scan holds the adding and removing until it ends.
        cmdFilesAddFiles->SetEnabled(!z.mbAddingFiles);
        cmdFilesAddFolder->SetEnabled(!z.mbAddingFiles);
        // The remove button is switched off here and not on again; showFiles gives it back from
        // the selected count once the scan is over.
        if (z.mbAddingFiles)
            cmdFileRemove->SetEnabled(false);
    }
}

// Redraws the CD page from the wizard object: tracks, title and artist boxes, separators, caption
// and search area. Code that changes CD rows or titling options calls this afterwards and does not
// touch the controls itself.
void frmImportAudio::showCD()
{
    showList(lvwCDTracks, mWizard->lvwCDTracks, kCDKeys);
    cImportAudioWizard& z = *mWizard;
    for (auto [box, items, text] : {std::tuple{comboCDTitle, &z.comboCDTitleItems, &z.comboCDTitle},
                                    std::tuple{comboCDArtist, &z.comboCDArtistItems, &z.comboCDArtist}}) {
        const QSignalBlocker block(box);
        if (box->count() != items->size()) {
            box->clear();
            box->addItems(*items);
        }
        box->setEditText(*text);
    }
    for (int i = 0; i < 2; ++i) {
        // Without the blocker, setting the text would run the editTextChanged slot and write into
        // the wizard object in the middle of a redraw.
        const QSignalBlocker block(comboCdTitleSeparator[i]);
        comboCdTitleSeparator[i]->setEditText(z.comboCdTitleSeparator[i]);
    }
    z.CountList(z.lvwCDTracks);
    setWindowTitle(z.WindowCaption);
    showSearch(1);
}

void frmImportAudio::showNormalise()
{
    // A ticked box that is locked counts as off.
    const bool on = chkNormalise->isChecked() && chkNormalise->isEnabled();
    for (QWidget* w : {static_cast<QWidget*>(fraNormalise), static_cast<QWidget*>(lblNormaliseDesc),
                       static_cast<QWidget*>(cmdNormaliseDefault), static_cast<QWidget*>(txtNormalise)})
        w->setEnabled(on);
    comboNormalisationMode->setEnabled(on);
}

// Settles which titling controls are usable, copies all the choices to the wizard object, and then
// re-titles and redraws, so that UpdateCDTrackTitles works from a complete set. The tests include
// isEnabled because enableCDControls also calls this after locking or freeing the page, and a
// ticked box that is locked must not open the list beside it.
void frmImportAudio::cdTitlingChanged()
{
    comboCDArtist->setEnabled(chkCDArtist->isChecked() && chkCDArtist->isEnabled());
    comboCDTitle->setEnabled(chkCDTitle->isChecked() && chkCDTitle->isEnabled());
    // A content text may carry more after a "|"; the part in front alone decides whether it is
    // music and so whether a category can be chosen.
    const QString type = comboCDContentType->currentText().section('|', 0, 0).trimmed();
    const bool musical = type.contains("Music", Qt::CaseInsensitive) && comboCDContentType->isEnabled();
    lblCDGenreDesc->setEnabled(musical);
    comboCDCategory->setEnabled(musical);
    cImportAudioWizard& z = *mWizard;
    z.chkCDArtist = chkCDArtist->isChecked();
    z.chkCDTitle = chkCDTitle->isChecked();
    z.comboCDArtist = comboCDArtist->currentText();
    z.comboCDTitle = comboCDTitle->currentText();
    z.comboCDTitleOrder = comboCDTitleOrder->currentIndex();
    z.comboCDContentType = comboCDContentType->currentText();
    z.comboCDCategory = comboCDCategory->currentText();
    z.UpdateCDTrackTitles();
    showCD();
}

void frmImportAudio::enableCDControls(bool enable)
{
    // The title order, the separators and the page's search are worth having only with
    // titles looked up: they follow the look-up setting as well.
    const bool titles = enable && mAudio.AudiowallSettings().FreeDBEnabled();
    if (titles != cmdCDQueryCDDB->Enabled())
        enableTitleLookUps(titles);
    // The "Force Title" box stands for the group: its present state tells whether the page already
    // is as asked. So cdTitlingChanged, which re-titles and redraws, runs on a real change and not
    // at each signal.
    if (enable != chkCDTitle->isEnabled()) {
        cmdCDSelectAll->SetEnabled(enable);
        cmdCDDeselectAll->SetEnabled(enable);
        chkCDTitle->setEnabled(enable);
        chkCDArtist->setEnabled(enable);
        lblCDContentDesc->setEnabled(enable);
        comboCDContentType->setEnabled(enable);
        cdTitlingChanged();
    }
    cmdCDDeselectAll->SetEnabled(enable);
    cmdCDSelectAll->SetEnabled(enable);
    cmdCDQueryCDDB->SetEnabled(enable);
    for (QWidget* l : {static_cast<QWidget*>(lblCDTitleHandlingDesc), static_cast<QWidget*>(lblCDTitleSeparatorDesc),
                       static_cast<QWidget*>(lblSeperatorDescOr), static_cast<QWidget*>(lvwCDTracks)})
        l->setEnabled(enable);
    // A widget that is disabled loses the keyboard focus, so the list gets it back here. While
    // another page is showing the list is not visible and the focus is left where it is.
    if (enable && lvwCDTracks->isVisible())
        lvwCDTracks->setFocus();
}

void frmImportAudio::enableTitleLookUps(bool titles)
{
    cmdCDQueryCDDB->SetEnabled(titles);
    for (QWidget* c : {static_cast<QWidget*>(comboCDTitleOrder), static_cast<QWidget*>(comboCdTitleSeparator[0]),
                       static_cast<QWidget*>(comboCdTitleSeparator[1]), static_cast<QWidget*>(lblCDTitleHandlingDesc),
                       static_cast<QWidget*>(lblCDTitleSeparatorDesc), static_cast<QWidget*>(lblSeperatorDescOr)})
        c->setEnabled(titles);
    // Must be set before showSearch(1), which reads it to decide on the search button.
    mCDSearchAllowed = titles;
    showSearch(1);
}

void frmImportAudio::showCDStatus()
{
    const cImportAudioWizard& z = *mWizard;
    pnlCDQueryStatus->setText(z.CDQueryStatus);
    pnlCDQueryStatus->setVisible(z.CDQueryStatusVisible);
    // Both pictures follow the same flag with opposite sense, so one of them is shown and the
    // other hidden.
    imgFreeDB->setVisible(z.FreeDBPictureShown);
    imgCD->setVisible(!z.FreeDBPictureShown);
    // The scan and the look-up keep the window busy: draw the panel now.
    repaint();
}

// Fits the format page to the chosen source each time the page is shown. It cannot be done once at
// the start, because the user may go back, pick another source and come here again.
void frmImportAudio::prepareFormatPage()
{
    cImportAudioWizard& z = *mWizard;
    chkFileAutoTop->setVisible(z.optImportFiles);
    chkCDAutoTop->setVisible(z.optRipCD);
    if (z.optImportFiles) {
        const auto settings = mAudio.AudioSettings();
        // Without audio settings to ask, other formats are allowed. When they are not, Default is
        // checked, so that a choice which has just been greyed out does not stay selected.
        const bool others = !settings || settings->OtherFormatsAllowed();
        optAudioFormatDefault->setEnabled(true);
        optAudioFormatConvert->setEnabled(others);
        lblAudioFormatConvert->setEnabled(optAudioFormatConvert->isChecked() && others);
        optAudioFormatLeave->setEnabled(others);
        if (!others)
            optAudioFormatDefault->setChecked(true);
        chkFileAutoCrop->setEnabled(true);
        chkFileAutoCrop->setVisible(true);
    } else {
        // A rip cannot keep a current format, so that choice is greyed. The crop box concerns
        // points stored in audio files, so for a rip it is hidden as well; the other branch has to
        // show it again.
        const bool rip = z.optRipCD;
        optAudioFormatLeave->setEnabled(!rip);
        lblAudioFormatLeaveDesc->setEnabled(!rip);
        chkFileAutoCrop->setEnabled(!rip);
        chkFileAutoCrop->setVisible(!rip);
    }
}

// The dialog is given the wizard object's own destination format. When it returns true, the label
// takes its text from that same object, so the two cannot differ.
void frmImportAudio::chooseFormat()
{
    if (frmSelectAudioFormat::SelectFormat(this, *mWizard->mclsDestFormat))
        lblAudioFormatConvert->setText(mWizard->mclsDestFormat->FormatName());
}

// The three engine callbacks meet here. EngineProgress sees each report first, and the bar stays
// where it is when that gives false. The percentage is clamped because a progress bar ignores
// values outside its range, which is 0 to 100 here.
void frmImportAudio::engineReport(qint32 code, const QString& text, qint32 percent)
{
    if (mWizard->EngineProgress(code, text, percent))
        prgCurrent->setValue(std::clamp(percent, 0, 100));
}

// A start has no figure of its own and counts as 0; ProgressEnd passes 100 in the same way, so the
// bar ends full even when the last Progress2 came short of it.
void frmImportAudio::ProgressStart(qint32 code, const QString& text)
{
    engineReport(code, text, 0);
}

// The last argument is passed by reference and left as it came, so this window gives the engine no
// answer through it.
void frmImportAudio::Progress2(qint32 code, const QString& text, qint16 percent, bool&)
{
    engineReport(code, text, percent);
}

void frmImportAudio::ProgressEnd(qint32 code, const QString& text)
{
    engineReport(code, text, 100);
}

void frmImportAudio::addPages()
{
    // Earlier pages are dropped first, so calling this again does not add them twice.
    ctlWizard->ClearPages();
    ctlWizard->SetSkipIntroRegKey("Software\\Velmora\\Corvane v3\\Audio\\ImportWizard\\SkipIntro");
    ctlWizard->SetWelcomeHeadline("Import Audio Wizard");
    ctlWizard->SetWelcomeSubHeadline(
        "This wizard allows you to import audio from a variety of sources including audio files or individual Tracks "
        "from a CD.\n\nWhen importing tracks from a CD, this wizard can also look-up the title and artist information "
        "from an online \"FreeDB\" database (sometimes also known as \"CDDB\")");
    // Pages are added in the order of this table. A page is recognised elsewhere by its reference
    // and not by its place: FindPage, pageChanging and pageChanged all go by that number, so a new
    // page needs a reference of its own and, if it must be filled, a case in pageChanged.
    const struct {
        qint32 ref;
        QFrame* frame;
        const char *head, *sub;
    } pages[] = {
        {cImportAudioWizard::PageSource, fraChoose, "Source Audio Location", "Where do you want to import the audio from?"},
        {cImportAudioWizard::PageFiles, fraImportFiles, "Import Audio files",
         "Import compatible files from one or more folders specified by you."},
        {cImportAudioWizard::PageCD, fraRipCD, "Rip Audio tracks from CD", "Select the tracks that you want to 'rip'"},
        {cImportAudioWizard::PageCarts, fraHDRefs, "Cart number allocation", "Enter the area of the AudioWall to import to"},
        {cImportAudioWizard::PageFormat, fraAudioFormat, "Import Audio Format",
         "Select the Audio format to use for the imported audio"},
        {cImportAudioWizard::PageSummary, fraSummary, "Import Audio Summary",
         "Summary of what audio will be imported and to where"},
        {cImportAudioWizard::PageImporting, fraImporting, "Importing Audio", "The audio is being imported"},
    };
    for (const auto& p : pages) {
        auto pg = std::make_shared<cWizardPage>();
        pg->SetPageReference(p.ref);
        pg->SetPageFrame(p.frame);
        pg->SetHeadline(p.head);
        pg->SetSubHeadline(p.sub);
        ctlWizard->AddPage(pg);
    }
}

// Copies the wizard object's options into the controls. The controls' slots are already connected,
// so a set that changes a control also runs its slot; for a box made by optionBox that just writes
// the same value back. The cart numbering controls depend on one another, so their slots are held
// off by mShowingOptions and cartNumbering runs once when all of them are set.
void frmImportAudio::showOptions()
{
    cImportAudioWizard& z = *mWizard;
    IAudiowallSettings& aw = z.Audio().AudiowallSettings();
    mShowingOptions = true;
    optUseDownloadService->setChecked(z.optUseDownloadService);
    optImportFiles->setChecked(z.optImportFiles);
    optRipCD->setChecked(z.optRipCD);
    for (QComboBox* c : {comboFilesContentType, comboCDContentType}) {
        c->clear();
        const QStringList types = aw.ContentTypes();
        for (int i = 0; i < types.size(); ++i)
            c->addItem(types[i], i);
        // indexOf gives -1 when no type is called "Music", and the first type is chosen then.
        c->setCurrentIndex(std::max<int>(0, int(types.indexOf("Music"))));
    }
    for (QComboBox* c : {comboFilesCategory, comboCDCategory}) {
        fillCategories(c);
        c->setVisible(aw.UseCategories());
    }
    chkFilesGenre->setVisible(aw.UseCategories());
    lblCDGenreDesc->setVisible(aw.UseCategories());
    comboFilesTitleProcessing->setCurrentIndex(z.comboFilesTitleProcessing);
    // Set here as well, because the combo box sends no signal when the stored index is the one it
    // already has.
    comboFileNameSeparator[0]->setEnabled(z.comboFilesTitleProcessing >= 2);
    comboFileNameSeparator[1]->setEnabled(z.comboFilesTitleProcessing >= 2);
    chkFileSkipSteps->setChecked(z.chkFileSkipSteps);
    chkCDSkipSteps->setChecked(z.chkCDSkipSteps);
    chkFilesDeleteOriginal->setChecked(z.chkFilesDeleteOriginal);
    optAssignHDRefs->setChecked(z.HDRefs == cImportAudioWizard::AssignHDRefs);
    optReadHDRefs->setChecked(z.HDRefs == cImportAudioWizard::ReadHDRefs);
    optUseCutIDs->setChecked(z.HDRefs == cImportAudioWizard::UseCutIDs);
    // No longer than the audiowall's highest cart number.
    txtInitialHDRef->setMaxLength(std::max<int>(1, int(mAudio.LastCart().size())));
    // Filled after the limit is set, since a line edit cuts its text to the maximum length. With a
    // last cart of "9999" the box takes four characters, and a longer stored number would be cut
    // to four.
    txtInitialHDRef->setText(z.txtInitialHDRef);
    txtHDOffset->setText(z.txtHDOffset);
    chkHDRefOffset->setChecked(z.chkHDRefOffset);
    chkOverwriteHDItems->setChecked(z.chkOverwriteHDItems);
    mShowingOptions = false;
    cartNumbering();
    optAudioFormatDefault->setChecked(z.AudioFormatChoice == cImportAudioWizard::AudioFormatDefault);
    optAudioFormatConvert->setChecked(z.AudioFormatChoice == cImportAudioWizard::AudioFormatConvert);
    optAudioFormatLeave->setChecked(z.AudioFormatChoice == cImportAudioWizard::AudioFormatLeave);
    lblAudioFormatConvert->setText(z.mclsDestFormat ? z.mclsDestFormat->FormatName() : QString());
    fraAudioFormatConvert->setEnabled(z.AudioFormatChoice == cImportAudioWizard::AudioFormatConvert);
    chkCDAutoTop->setChecked(z.chkCDAutoTop);
    chkAutoExtro->setChecked(z.chkAutoExtro);
    chkAutoExtro->setEnabled(!aw.AutoExtroForced());
    chkFileAutoCrop->setChecked(z.chkFileAutoCrop);
    chkFileAutoTop->setChecked(z.chkFileAutoTop);
    chkNormalise->setChecked(z.chkNormalise);
    // Normalising by default may be locked on by the audiowall.
    chkNormalise->setEnabled(!(aw.NormaliseByDefault() && aw.NormaliseLocked()));
    txtNormalise->setText(z.txtNormalise);
    lblNormaliseDesc->setText("Percentage to " + QString(aw.DefaultNormaliseMode() == 0 ? "Peak" : "RMS") +
                              " Normalise to: ");
    // A mode that is not in the list gives -1 from findData and falls back to the first entry.
    // When the index changes, the slot from buildFormat runs too: it stores the mode and may swap
    // 37 and 63 in the level, which is why the level's text is already in place above.
    comboNormalisationMode->setCurrentIndex(std::max(0, comboNormalisationMode->findData(z.NormalisationModeData)));
    showNormalise();
    // Without look-ups the button stays in its place, greyed, and the title controls with it.
    enableTitleLookUps(aw.FreeDBEnabled());
    for (int i = 0; i < 2; ++i) {
        // Blocked because each separator set would otherwise re-title the files and redraw the
        // list. A single redraw follows below.
        const QSignalBlocker block(comboFileNameSeparator[i]);
        comboFileNameSeparator[i]->setEditText(z.comboFileNameSeparator[i]);
    }
    showFiles();
}

// Entries are asked for from 0 up to and including the count, and empty ones are left out, so a
// place in the box can differ from the entry's number. The number is kept as item data and the
// default is looked up by it: with entry 0 empty and a default of 1, place 0 is chosen. A default
// that is not in the box leaves nothing chosen.
void frmImportAudio::fillCategories(QComboBox* combo)
{
    IAudiowallSettings& aw = mAudio.AudiowallSettings();
    qint32 count = 0, def = 0;
    aw.ListItemCount(IAudiowallSettings::kCategoryList, count);
    aw.ListDefaultIndex(IAudiowallSettings::kCategoryList, def);
    combo->clear();
    for (qint32 n = 0; n <= count; ++n) {
        QString t;
        aw.ListItemText(IAudiowallSettings::kCategoryList, n, t);
        if (!t.isEmpty())
            combo->addItem(t, n);
    }
    combo->setCurrentIndex(combo->findData(def));
}

// Rebuilds a view from its rows. The rows are the truth: ticks and selection come from them, so
// anything changed in the view must have reached the rows before this runs. For the summary it
// then fits the columns to the space there is.
void frmImportAudio::showList(QTreeWidget* view, const cImportList& list, const QStringList& keys)
{
    // Clearing and refilling would otherwise send itemChanged and itemSelectionChanged, whose
    // slots would write half-built states back into the rows.
    const QSignalBlocker block(view);
    view->clear();
    for (const auto& r : list.Rows())
        showListRow(view, r, keys);
    // The summary's sources (whole paths) show whole where the list has room; a longer one
    // gives up its middle (its tip holds it whole), so the columns after it stay in view.
    if (view == lvwSummary) {
        ListColumnFit::Fit(view, {0});
        // Adds up the visible columns after the first. It is a function because the sum is needed
        // twice, before and after those columns are narrowed.
        const auto others = [view] {
            int sum = 0;
            for (int c = 1; c < view->columnCount(); ++c)
                if (!view->isColumnHidden(c))
                    sum += view->columnWidth(c);
            return sum;
        };
        // First the other columns give up what their texts do not need, then the source.
        if (view->columnWidth(0) + others() > view->viewport()->width())
            for (int c = 1; c < view->columnCount(); ++c)
                if (!view->isColumnHidden(c) && !ListColumnFit::UserSized(view, c))
                    view->setColumnWidth(c, std::min(view->columnWidth(c), ListColumnFit::ContentWidth(view, c)));
        // With a viewport of 600 pixels and 450 taken by the other columns, the source gets at
        // most 150. When the others alone fill the view, the room can be zero or negative.
        const int room = view->viewport()->width() - others();
        // The least width is that of the heading text plus 24 pixels, so the source column stays
        // recognisable when there is no room left for it.
        const int least = view->header()->fontMetrics().horizontalAdvance(view->headerItem()->text(0)) + 24;
        if (view->columnWidth(0) > room)
            view->setColumnWidth(0, std::max(room, least));
    }
}

// Adds one row at the end of a view. Callers block the view's signals first, since setting text,
// ticks and selection here would otherwise run the slots that write to the rows.
void frmImportAudio::showListRow(QTreeWidget* view, const tyImportRow& r, const QStringList& keys)
{
    auto* item = new QTreeWidgetItem(view);
    // The key ties the item to its row. The slots for ticks and selection look rows up by it, and
    // showAddedFileRows uses it to check that view and rows still match.
    item->setData(0, Qt::UserRole, r.Key);
    // Starts at 1 because column 0 is not a cell: it holds the tick box, or the source in the
    // summary.
    for (int c = 1; c < keys.size(); ++c)
        item->setText(c, r.Cell(keys[c]));
    // The track number is centred and the length right-aligned, as their headings are.
    if (view == lvwCDTracks)
        item->setTextAlignment(1, Qt::AlignHCenter | Qt::AlignVCenter);
    item->setTextAlignment(int(keys.size()) - 1, Qt::AlignRight | Qt::AlignVCenter);
    if (view == lvwSummary) {
        item->setText(0, r.Text);
        item->setToolTip(0, r.Text);
        // A row with a problem is marked red and bold in all its columns, the hidden ones
        // included, so the mark stays whole if a column is shown later.
        if (r.Problem)
            for (int c = 0; c < keys.size(); ++c) {
                item->setForeground(c, Qt::red);
                QFont f = item->font(c);
                f.setBold(true);
                item->setFont(c, f);
            }
    } else {
        item->setCheckState(0, r.Checked ? Qt::Checked : Qt::Unchecked);
        item->setSelected(r.Selected);
    }
    // Tips are kept by column key. A key that is not in this view gives -1 and is skipped, and so
    // is column 0, whose tip in the summary was set above.
    for (auto t = r.Tips.cbegin(); t != r.Tips.cend(); ++t)
        if (const qsizetype c = keys.indexOf(t.key()); c > 0)
            item->setToolTip(int(c), t.value());
}

void frmImportAudio::showAddedFileRows()
{
    // Rows come one at a time while files, a folder or a list are added: each is shown as
    // it comes, so the list fills while the scan runs and stands behind any message it gives.
    const auto& rows = mWizard->lvwFiles.Rows();
    // Works out how many rows the view already has and adds just the rest: with 3 shown and 5 in
    // the list, rows 3 and 4 are added. This holds while the shown rows are the first ones of the
    // list, so the key of the last shown row is compared, and any mismatch leads to a full redraw.
    const int shown = lvwFiles->topLevelItemCount();
    if (shown > int(rows.size()) || (shown > 0 && lvwFiles->topLevelItem(shown - 1)->data(0, Qt::UserRole).toString() !=
                                                      rows[size_t(shown - 1)].Key)) {
        showFiles();
        return;
    }
    // Adding rows must not run the tick and selection slots, just as in showList.
    const QSignalBlocker block(lvwFiles);
    for (size_t i = size_t(shown); i < rows.size(); ++i)
        showListRow(lvwFiles, rows[i], kFileKeys);
    showCutIDColumn();
}

// Brings the wizard to the files page when the wizard object asks for it, choosing the files
// source first so that later pages act on it. Nothing is displayed again when that page is already
// the current one.
void frmImportAudio::showFilesPage()
{
    optImportFiles->setChecked(true);
    const auto page = ctlWizard->FindPage(cImportAudioWizard::PageFiles, {});
    if (page && page != ctlWizard->CurrentPage()) {
        // While this is set pageChanging returns at once, so the usual rules for leaving a page
        // can neither refuse nor redirect this move.
        mDirectPage = true;
        ctlWizard->DisplayPage(page, Backward);
        mDirectPage = false;
    }
}

// Shows the cut ID column once it has something to hold. It works in one direction: a column that
// is visible is left alone, so a width the user has given it stays and removing the last cut ID
// does not hide it.
void frmImportAudio::showCutIDColumn()
{
    const int column = int(kFileKeys.indexOf("CUTID"));
    if (!lvwFiles->isColumnHidden(column))
        return;
    if (mWizard->CutIDColumnShown) {
        lvwFiles->setColumnHidden(column, false);
        lvwFiles->setColumnWidth(column, Twips::ToPixelsX(L::CutIDShownWidth));
        return;
    }
    // One row with a cut ID is enough, so the walk ends at the first.
    for (const auto& r : mWizard->lvwFiles.Rows())
        if (!r.Cell("CUTID").isEmpty()) {
            lvwFiles->setColumnHidden(column, false);
            lvwFiles->setColumnWidth(column, Twips::ToPixelsX(L::CutIDShownWidth));
            return;
        }
}

// Redraws the files page after any change to its rows. CountList runs before the caption and the
// selected count are read, so that they belong to the present rows.
void frmImportAudio::showFiles()
{
    showList(lvwFiles, mWizard->lvwFiles, kFileKeys);
    showCutIDColumn();
    mWizard->CountList(mWizard->lvwFiles);
    setWindowTitle(mWizard->WindowCaption);
    const bool rows = mWizard->lvwFiles.Count() > 0;
    cmdFilesSaveList->SetEnabled(rows);
    cmdFilesSelect->SetEnabled(rows);
    cmdFileRemove->SetEnabled(mWizard->mlSelectedCount > 0);
    // Has to come last: while a folder scan runs, showSearch switches the remove button off, which
    // the line for the selected count above would undo.
    showSearch(0);
}

void frmImportAudio::showProgress()
{
    cImportAudioWizard& z = *mWizard;
    lblCurrentStatus->setText(z.lblCurrentStatus);
    prgCurrent->setValue(z.prgCurrent);
    prgOverall->setValue(z.prgOverall);
    txtResults->setPlainText(z.txtResults);
    // Setting the text puts the cursor back at the start, so it is moved to the end to keep the
    // newest results in view.
    txtResults->moveCursor(QTextCursor::End);
    ctlWizard->SetCancelEnabled(z.CancelEnabled);
}

// Makes the numbering controls, the wizard object and the stored options agree. Numbers given in
// sequence take no offset, so that choice unticks and greys the offset box and with it the offset
// text.
void frmImportAudio::cartNumbering()
{
    cImportAudioWizard& z = *mWizard;
    const bool assign = optAssignHDRefs->isChecked();
    z.HDRefs = assign                       ? cImportAudioWizard::AssignHDRefs
               : optReadHDRefs->isChecked() ? cImportAudioWizard::ReadHDRefs
                                            : cImportAudioWizard::UseCutIDs;
    txtInitialHDRef->setEnabled(assign);
    // If the box was ticked, this sends its signal and runs cartNumbering once more from inside.
    // The inner run finds the box already clear, so it goes no deeper, and the outer run then
    // repeats the same result.
    if (assign)
        chkHDRefOffset->setChecked(false);
    chkHDRefOffset->setEnabled(!assign);
    z.chkHDRefOffset = chkHDRefOffset->isChecked();
    txtHDOffset->setEnabled(z.chkHDRefOffset);
    // The offset is rounded to a whole number and written with its sign: "12.6" becomes "+13" and
    // "-1000" stays as it is. Zero, such as from "0.4", is shown as an empty box.
    const qint64 v = qRound64(cImportAudioWizard::NumericValue(txtHDOffset->text()));
    const QString shown = v == 0 ? QString() : (v > 0 ? "+" : "") + QString::number(v);
    if (txtHDOffset->text() != shown)
        txtHDOffset->setText(shown);
    z.txtHDOffset = shown;
    z.StoreOption("ImportAudio.AssignHDRefs", QString::number(int(z.HDRefs)));
    // The stored offset is 0 while the box is unticked, although the text stays in its field, so a
    // later run does not start with an offset that was not in use.
    z.StoreOption("ImportAudio.HDRefOffset", QString::number(z.chkHDRefOffset ? v : 0));
}

// Lets the user pick files and adds them one by one. The rows show up as they come through
// FileRowAdded, and the full redraw at the end brings caption, counts and buttons into line.
void frmImportAudio::addFiles()
{
    platform::FileRequest r;
    r.mode = platform::FileRequest::OpenMany;
    r.title = "Select the files to import...";
    r.folder = mWizard->GetLastImportFolder();
    r.filter = MultimediaAPI::ImportFileFilter();
    const QStringList files = platform::Ui().ChooseFiles(r);
    // An empty list means the choice was given up. A first name with a "*" in it is a pattern and
    // not a file, so it is turned away as well.
    if (files.isEmpty() || files.first().contains('*'))
        return;
    mWizard->SaveLastImportFolder(QFileInfo(files.first()).absolutePath());
    platform::Ui().SetWaitCursor(true);
    // While this is set the window counts as busy for WatchBusy, and showSearch keeps the add and
    // remove buttons off.
    mWizard->mbAddingFiles = true;
    for (const QString& f : files)
        mWizard->AddFileToImportList(f);
    // Cleared before showFiles, whose showSearch call would otherwise leave the add buttons
    // greyed.
    mWizard->mbAddingFiles = false;
    showFiles();
    platform::Ui().SetWaitCursor(false);
}

void frmImportAudio::addFolder()
{
    // The folder browser with its name box: a typed folder that is not there may be made.
    const QString got =
        modFiles::BrowseForFolder(this, "Select the directory to import files from..", mWizard->GetLastImportFolder(), 80);
    if (got.isEmpty())
        return;
    // The folder is remembered before the scan, so it is offered next time however the scan ends.
    mWizard->SaveLastImportFolder(got);
    mWizard->AddFolderToImportList(got);
    showFiles();
}

// Goes by the rows' Selected flags, which the list's selection slot keeps up to date, and not by
// the ticks.
void frmImportAudio::removeFiles()
{
    auto& rows = mWizard->lvwFiles.Rows();
    // Walks from the end, because removing a row moves the later ones down. Removing row 1 of 4
    // while going forward would put the old row 2 in its place and step over it.
    for (qsizetype i = qsizetype(rows.size()) - 1; i >= 0; --i)
        if (rows[i].Selected)
            mWizard->lvwFiles.RemoveAt(i);
    mWizard->mlSelectedCount = 0;
    showFiles();
}

void frmImportAudio::selectFiles(int rule)
{
    if (mWizard->SelectFiles(cImportAudioWizard::SelectRule(rule)))
        showFiles();
}

// Refuses characters that do not belong in the three number boxes while they are typed. It looks
// at key presses alone, so pasted text is not stopped here; the offset and the level are tidied
// when their boxes are left.
bool frmImportAudio::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field && (field == txtInitialHDRef || field == txtHDOffset || field == txtNormalise)) {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            // Keys that give no printable character, such as Backspace or the arrows, have empty
            // text or a code below 32 and go through untouched.
            if (text.size() == 1 && text[0].unicode() >= 32) {
                const bool sign = field == txtHDOffset && (text == "+" || text == "-");
                // The offset and the level are rounded to whole numbers when the box is left,
                // so a decimal point is taken as typed: "12.6" is read as 12.6, never as 126.
                QString kept = field->text();
                // A typed character replaces the selected text, so that part is taken away before
                // looking for a point. With "12.5" all selected a "." is allowed; with the cursor
                // merely behind it, a second point is not.
                if (field->hasSelectedText())
                    kept.remove(field->selectionStart(), field->selectedText().size());
                const bool point = field != txtInitialHDRef && text == "." && !kept.contains('.');
                int key = text[0].unicode();
                if (!sign && !point && cGeneralFunctions::FilterKeyAscii(key, 1) == 0) {
                    cControlFunctions::RefuseTypedKey(field, 1);
                    // Returning true ends the event here, so the box does not see the key.
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Tries a key against the shortcuts of the selection menu and tells whether it was used. The
// modifiers must be Ctrl exactly, so Ctrl+Shift+A is not taken.
bool frmImportAudio::selectionKey(const QKeyEvent& event)
{
    // The selection keys work on the files page only, with Ctrl alone.
    const auto page = ctlWizard->CurrentPage();
    if (!page || page->PageReference() != cImportAudioWizard::PageFiles || event.modifiers() != Qt::ControlModifier)
        return false;
    // In a text box the keys are the box's own (Ctrl+A selects its text).
    if (TypesText(QApplication::focusWidget()))
        return false;
    // The search goes through child objects at any depth, so the submenu's entries are found as
    // well. Entries without a shortcut, such as the separators, are skipped.
    for (QAction* a : mnuSelect->findChildren<QAction*>()) {
        if (!a->shortcut().isEmpty() && a->shortcut() == QKeySequence(event.keyCombination())) {
            a->trigger();
            return true;
        }
    }
    return false;
}

// Asks the wizard object whether a page may be left and where to go. Moves without a page on
// either side, and the direct jump of showFilesPage, pass without being asked.
void frmImportAudio::pageChanging(cWizardPagePtr& current, cWizardPagePtr& next, enWizDirection& direction,
                                  bool& cancel)
{
    if (!current || !next || mDirectPage)
        return;
    qint32 target = next->PageReference();
    const qint32 was = target;
    // The target goes in by reference and may come back changed. The direction is given as 0 for
    // forward and 1 for anything else.
    if (!mWizard->PageChanging(current->PageReference(), target, direction == Forward ? 0 : 1)) {
        cancel = true;
        return;
    }
    // A changed target replaces the next page when such a page exists; if none is found the move
    // goes on to the page first meant.
    if (target != was)
        if (auto p = ctlWizard->FindPage(target, {}))
            next = p;
}

// Fills the page that has just come up from the wizard object, so a page shows the present state
// however it was reached. The importing page is different: the import itself runs inside this
// call.
void frmImportAudio::pageChanged(cWizardPagePtr& current, enWizDirection& direction)
{
    cImportAudioWizard& z = *mWizard;
    // No page is turned into -1, which matches none of the cases.
    switch (current ? current->PageReference() : -1) {
    case cImportAudioWizard::PageFiles:
        showFiles();
        break;
    case cImportAudioWizard::PageCD:
        // The drive is opened once; its disc is read a moment later.
        if (!z.Grabber()) {
            // Prepare can go to the CD page before the window is on the screen. Opening the drive
            // is then left to showEvent.
            if (isVisible())
                openCD();
            else
                mOpenCDWhenShown = true;
        }
        showCD();
        break;
    case cImportAudioWizard::PageCarts:
        // Ripped tracks are numbered in sequence: the other two choices are greyed, so this one
        // has to be checked first or a greyed choice could stay selected.
        if (z.optRipCD)
            optAssignHDRefs->setChecked(true);
        optReadHDRefs->setEnabled(!z.optRipCD);
        optUseCutIDs->setEnabled(!z.optRipCD);
        break;
    case cImportAudioWizard::PageFormat:
        prepareFormatPage();
        break;
    case cImportAudioWizard::PageSummary:
        // Set before the summary is built, so that what BuildImportSummary leaves in it is what
        // the Next button gets.
        z.NextEnabled = true;
        z.BuildImportSummary(true);
        showList(lvwSummary, z.lvwSummary, kSummaryKeys);
        ctlWizard->SetNextEnabled(z.NextEnabled);
        break;
    case cImportAudioWizard::PageImporting:
        // The import starts when the page is reached going forward; coming back to it from a later
        // page must not run it again.
        if (direction != Forward)
            break;
        // Back and Next are locked before StartImport, since the page stays up for the whole run
        // and the user could otherwise leave it halfway.
        ctlWizard->SetBackEnabled(false);
        ctlWizard->SetNextEnabled(false);
        z.StartImport();
        showProgress();
        if (!z.RunSucceeded) {
            // The page stays, with its results, so the user can go back to the summary.
            ctlWizard->SetCancelEnabled(z.CancelEnabled);
            ctlWizard->SetNextEnabled(z.NextEnabled);
            ctlWizard->SetBackEnabled(z.BackEnabled);
            showFiles();
            break;
        }
        // The closing page's headings come from the finished run, so they are set before that page
        // is displayed.
        ctlWizard->SetFinishHeadline(z.FinishHeadline);
        ctlWizard->SetFinishSubHeadline(z.FinishSubHeadline);
        ctlWizard->SetNextEnabled(true);
        ctlWizard->SetBackEnabled(true);
        ctlWizard->DisplayPage(ctlWizard->GetLastPage(), Forward);
        break;
    default:
        break;
    }
}

// Decides whether the window may close. It serves the wizard's own finish and cancel as well as
// closeEvent, and the outcome is read from mClosing, since the argument is not used.
void frmImportAudio::finished(bool&)
{
    const auto page = ctlWizard->CurrentPage();
    if (!mWizard->FinishRequested(page ? page->PageReference() : 0)) {
        // A busy run was asked to stop: Cancel waits until it has.
        ctlWizard->SetCancelEnabled(mWizard->CancelEnabled);
        return;
    }
    mWizard->mbSearchRunning = false;
    // Must be set before accept, because reject and closeEvent take it as the sign that closing
    // has been agreed.
    mClosing = true;
    accept();
}

// Escape arrives here. Before closing is agreed it is turned into a normal close, so it passes
// through closeEvent and finished like the window's own close button. Once mClosing is set the
// dialog's own reject runs, so the two functions do not call each other without end.
void frmImportAudio::reject()
{
    if (mClosing) {
        QDialog::reject();
        return;
    }
    close();
}

// Opens the drive if none is open yet, and on success starts the timer, so the disc is read about
// 200 ms later and not inside this call. The page is redrawn either way.
void frmImportAudio::openCD()
{
    cImportAudioWizard& z = *mWizard;
    if (!z.Grabber() && z.OpenCD(z.CDDrivePath))
        tmrCd->start();
    showCD();
}

void frmImportAudio::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!mOpenCDWhenShown)
        return;
    // Cleared at once, so showing the window again does not open the drive a second time.
    mOpenCDWhenShown = false;
    // Once the window is on the screen, and only while the CD page is still the one shown.
    QTimer::singleShot(0, this, [this] {
        const auto page = ctlWizard->CurrentPage();
        // The user may have moved on or the window may be closing by the time this runs, so both
        // are checked again.
        if (!mWizard->mbClosing && page && page->PageReference() == cImportAudioWizard::PageCD)
            openCD();
    });
}

// Routes a close through finished unless it is already agreed. When finished leaves mClosing
// unset, because busy work has to stop first, the event is ignored and the window stays open; the
// user can close it again later.
void frmImportAudio::closeEvent(QCloseEvent* event)
{
    if (!mClosing) {
        // Needed just to fit the signature of finished, which does not look at it.
        bool early = true;
        finished(early);
        if (!mClosing) {
            event->ignore();
            return;
        }
    }
    QDialog::closeEvent(event);
}
