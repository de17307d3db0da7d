#include "breakfill/audio_import/frmImportAudio.h"

#include "breakfill/shell/dialogs/DialogPresenter.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTextCursor>

namespace {

constexpr int kFrameWidth = 640, kFrameHeight = 400;

const QStringList kFileKeys = {"RAW", "FILENAME", "TITLE", "ARTIST", "DESC", "CUTID", "CUTIDSORT", "CONTENTTYPE",
                               "CATEGORY", "LENGTH"};
const QStringList kFileHeads = {"", "FileName", "Title", "Artist", "Description", "Cut ID", "", "Content", "Category",
                                "Length"};
const QStringList kCDKeys = {"RAW", "TRACK", "TITLE", "ARTIST", "DESC", "CUTID", "CUTIDSORT", "CONTENTTYPE",
                             "CATEGORY", "LENGTH"};
const QStringList kCDHeads = {"", "#", "Title", "Artist", "Description", "Cut ID", "", "Content", "Category", "Length"};
const QStringList kSummaryKeys = {"SOURCE", "DEST", "TITLE", "ARTIST", "DESC", "CUTID", "CUTIDSORT", "CONTENTTYPE",
                                  "CATEGORY", "LENGTH"};
const QStringList kSummaryHeads = {"Source", "Dest.", "Title", "Artist", "Description", "Cut ID", "", "Content",
                                   "Category", "Length"};

QFrame* page(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->resize(kFrameWidth, kFrameHeight);
    return f;
}

QString flag(bool on)
{
    return on ? "-1" : "0";
}

QTreeWidget* listView(QWidget* parent, const char* name, const QStringList& heads, bool tick)
{
    auto* v = new QTreeWidget(parent);
    v->setObjectName(name);
    v->setRootIsDecorated(false);
    v->setHeaderLabels(heads);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The row's own text and the sort keys are not for reading.
    v->setColumnHidden(heads.indexOf("Description"), true);
    v->setColumnHidden(heads.indexOf("Cut ID") + 1, true);
    if (tick)
        v->setColumnWidth(0, 24);
    else
        v->setColumnWidth(0, 110);
    return v;
}

} // namespace

frmImportAudio::frmImportAudio(IPlayoutSystemAudio& audio, std::shared_ptr<IDirectoryEntry> user, QWidget* parent)
    : QDialog(parent), mWizard(std::make_unique<cImportAudioWizard>(audio)), mUser(std::move(user))
{
    setObjectName("frmImportAudio");
    setWindowTitle("Import Audio");
    mWizard->User = mUser;
    ctlWizard = new uWizard(this);
    ctlWizard->setObjectName("ctlWizard");
    buildPages();
    connect(ctlWizard, &uWizard::PageChanging, this, &frmImportAudio::pageChanging);
    connect(ctlWizard, &uWizard::PageChanged, this, &frmImportAudio::pageChanged);
    connect(ctlWizard, &uWizard::Finished, this, &frmImportAudio::finished);
    connect(mWizard.get(), &cImportAudioWizard::ResultsChanged, this, &frmImportAudio::showProgress);
}

frmImportAudio::~frmImportAudio()
{
    if (mWizard->Active())
        mWizard->End();
}

qint32 frmImportAudio::DisplayWizard(IPlayoutSystemAudio* audio, std::shared_ptr<IDirectoryEntry> user,
                                     QWidget* parent, qint32 mode, const QString& fileList, const QString& folder)
{
    // Without an audiowall the wizard could only fail later: say so before it opens.
    if (!audio) {
        platform::Ui().MsgBox("The AudioWall Settings Information has not been correctly initialised - Please contact "
                              "Velmora for more information about any updates that are available for this software",
                              platform::vbCritical, cGeneralFunctions::AppTitle());
        return 0;
    }
    frmImportAudio w(*audio, std::move(user), parent);
    if (!w.Prepare(mode, fileList, folder))
        return 0;
    DialogPresenter::Present(w, true);
    const qint32 imported = w.Wizard().mlImportedCount;
    w.Wizard().End();
    return imported;
}

bool frmImportAudio::Prepare(qint32 mode, const QString& fileList, const QString& folder)
{
    if (!mWizard->Begin(mode, {}, fileList, folder))
        return false;
    mWizard->mbLoading = true;
    showOptions();
    addPages();
    ctlWizard->StartWizard();
    resize(ctlWizard->size());
    if (mode == 1)
        ctlWizard->DisplayPage(ctlWizard->FindPage(cImportAudioWizard::PageCD, {}), Forward);
    else if (mode == 2)
        ctlWizard->DisplayPage(ctlWizard->FindPage(cImportAudioWizard::PageFiles, {}), Forward);
    mWizard->mbLoading = false;
    return true;
}

void frmImportAudio::buildPages()
{
    auto check = [this](QWidget* parent, const char* name, const QString& caption, bool cImportAudioWizard::*field,
                        const char* key) {
        auto* c = new QCheckBox(caption, parent);
        c->setObjectName(name);
        connect(c, &QCheckBox::toggled, this, [this, field, key](bool on) {
            (*mWizard).*field = on;
            if (key)
                mWizard->StoreOption(key, flag(on));
        });
        return c;
    };

    // 1 Source
    fraChoose = page(this, "fraChoose");
    {
        auto* l = new QVBoxLayout(fraChoose);
        optUseDownloadService = new QRadioButton("&Download Audio from an Online Store", fraChoose);
        optImportFiles = new QRadioButton("&Import Audio files", fraChoose);
        optRipCD = new QRadioButton("&Rip audio tracks from CD", fraChoose);
        const QString summaries[] = {
            "Download one or more items (and associated information) from an Online Store",
            "Imports all the Audio or Transport files that are in one or more specified folders.",
            "'Rip' one or more tracks from a CD and lookup the title information Online."};
        QRadioButton* opts[] = {optUseDownloadService, optImportFiles, optRipCD};
        const char* names[] = {"optUseDownloadService", "optImportFiles", "optRipCD"};
        for (int i = 0; i < 3; ++i) {
            opts[i]->setObjectName(names[i]);
            l->addWidget(opts[i]);
            auto* d = new QLabel(summaries[i], fraChoose);
            d->setWordWrap(true);
            d->setContentsMargins(24, 0, 0, 8);
            l->addWidget(d);
            connect(opts[i], &QRadioButton::toggled, this, [this] {
                mWizard->optUseDownloadService = optUseDownloadService->isChecked();
                mWizard->optImportFiles = optImportFiles->isChecked();
                mWizard->optRipCD = optRipCD->isChecked();
            });
        }
        l->addStretch();
    }

    // 2 Files
    fraImportFiles = page(this, "fraImportFiles");
    {
        auto* g = new QGridLayout(fraImportFiles);
        lvwFiles = listView(fraImportFiles, "lvwFiles", kFileHeads, true);
        g->addWidget(lvwFiles, 0, 0, 1, 6);
        auto button = [&](const char* name, const QString& caption, int col) {
            auto* b = new QPushButton(caption, fraImportFiles);
            b->setObjectName(name);
            g->addWidget(b, 1, col);
            return b;
        };
        cmdFilesAddFiles = button("cmdFilesAddFiles", "Add &Files...", 0);
        cmdFilesAddFolder = button("cmdFilesAddFolder", "Add F&older...", 1);
        cmdFileRemove = button("cmdFileRemove", "&Remove", 2);
        cmdFilesLoadList = button("cmdFilesLoadList", "&Load List...", 3);
        cmdFilesSaveList = button("cmdFilesSaveList", "Sa&ve List...", 4);
        cmdFilesSelect = button("cmdFilesSelect", "Select", 5);
        mnuSelect = new QMenu(this);
        mnuSelect->setObjectName("mnuSelect");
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
        entry(mnuSelect, "mnuSelectSameCutIDNewest", "S&elect Items with Duplicate 'Cut ID' - Newest Duplicate",
              "Ctrl+K", W::SelectSameCutIDNewest);
        entry(mnuSelect, "mnuSelectSameCutIDOldest", "Se&lect Items with Duplicate 'Cut ID' - Oldest Duplicate",
              "Ctrl+L", W::SelectSameCutIDOldest);
        mnuSelect->addSeparator();
        QMenu* valid = mnuSelect->addMenu("Select Items with a 'Cut ID' that is a valid Cart &Number");
        valid->setObjectName("mnuSelectAllValidCutID");
        entry(valid, "mnuSelectNumericCutID", "Select All &Items with a 'Cut ID' that is a Cart Number", "Ctrl+N",
              W::SelectNumericCutID);
        entry(valid, "mnuSelectNumericCutIDExistingCarts", "Where that Cart is already in &use", "Ctrl+U",
              W::SelectNumericCutIDExistingCarts);
        entry(valid, "mnuSelectNumericCutIDOlderCarts", "Where the file is older than the existing Cart", "Ctrl+O",
              W::SelectNumericCutIDOlderCarts);
        connect(cmdFilesSelect, &QPushButton::clicked, this,
                [this] { mnuSelect->popup(cmdFilesSelect->mapToGlobal(QPoint(0, cmdFilesSelect->height()))); });
        g->addWidget(new QLabel("Item Titling:", fraImportFiles), 2, 0);
        comboFilesTitleProcessing = new QComboBox(fraImportFiles);
        comboFilesTitleProcessing->setObjectName("comboFilesTitleProcessing");
        comboFilesTitleProcessing->addItems({"Don't interpret the file's name", "Use embedded information",
                                             "\"Line 1\"-\"Line 2\"-\"Line 3\"", "\"Line 2\"-\"Line 1\"-\"Line 3\""});
        g->addWidget(comboFilesTitleProcessing, 2, 1, 1, 2);
        g->addWidget(new QLabel("Separators:", fraImportFiles), 2, 3);
        for (int i = 0; i < 2; ++i) {
            comboFileNameSeparator[i] = new QComboBox(fraImportFiles);
            comboFileNameSeparator[i]->setObjectName(QString("comboFileNameSeparator%1").arg(i));
            comboFileNameSeparator[i]->setEditable(true);
            comboFileNameSeparator[i]->addItems({"-", "_", "{SPACE}", "/"});
            g->addWidget(comboFileNameSeparator[i], 2, 4 + i);
            connect(comboFileNameSeparator[i], &QComboBox::editTextChanged, this, [this, i](const QString& t) {
                mWizard->comboFileNameSeparator[i] = t;
                mWizard->UpdateFileItemTitles();
                showFiles();
            });
        }
        chkFilesContentType = check(fraImportFiles, "chkFilesContentType", "Set &Content:",
                                    &cImportAudioWizard::chkFilesContentType, nullptr);
        g->addWidget(chkFilesContentType, 3, 0);
        comboFilesContentType = new QComboBox(fraImportFiles);
        comboFilesContentType->setObjectName("comboFilesContentType");
        g->addWidget(comboFilesContentType, 3, 1, 1, 2);
        chkFilesGenre = check(fraImportFiles, "chkFilesGenre", "C&ategory:", &cImportAudioWizard::chkFilesGenre, nullptr);
        g->addWidget(chkFilesGenre, 3, 3);
        comboFilesCategory = new QComboBox(fraImportFiles);
        comboFilesCategory->setObjectName("comboFilesCategory");
        g->addWidget(comboFilesCategory, 3, 4, 1, 2);
        chkFilesDeleteOriginal = check(fraImportFiles, "chkFilesDeleteOriginal", "&Delete the file after import",
                                       &cImportAudioWizard::chkFilesDeleteOriginal, nullptr);
        g->addWidget(chkFilesDeleteOriginal, 4, 0, 1, 3);
        chkFileSkipSteps = check(fraImportFiles, "chkFileSkipSteps", "&Skip remaining questions?",
                                 &cImportAudioWizard::chkFileSkipSteps, "ImportAudio.SkipFileSteps");
        g->addWidget(chkFileSkipSteps, 4, 3, 1, 3);
        connect(comboFilesTitleProcessing, &QComboBox::currentIndexChanged, this, [this](int i) {
            mWizard->comboFilesTitleProcessing = i;
            comboFileNameSeparator[0]->setEnabled(i >= 2);
            comboFileNameSeparator[1]->setEnabled(i >= 2);
            mWizard->UpdateFileItemTitles();
            showFiles();
        });
        auto retitle = [this] {
            mWizard->comboFilesContentType = comboFilesContentType->currentText();
            mWizard->comboFilesCategory = comboFilesCategory->currentText();
            mWizard->UpdateFileItemTitles();
            showFiles();
        };
        connect(comboFilesContentType, &QComboBox::currentTextChanged, this, retitle);
        connect(comboFilesCategory, &QComboBox::currentTextChanged, this, retitle);
        connect(chkFilesContentType, &QCheckBox::toggled, this, retitle);
        connect(chkFilesGenre, &QCheckBox::toggled, this, retitle);
        connect(cmdFilesAddFiles, &QPushButton::clicked, this, &frmImportAudio::addFiles);
        connect(cmdFilesAddFolder, &QPushButton::clicked, this, &frmImportAudio::addFolder);
        connect(cmdFileRemove, &QPushButton::clicked, this, &frmImportAudio::removeFiles);
        connect(cmdFilesLoadList, &QPushButton::clicked, this, [this] {
            mWizard->cmdFilesLoadList();
            showFiles();
        });
        connect(cmdFilesSaveList, &QPushButton::clicked, this, [this] { mWizard->cmdFilesSaveList(); });
        connect(lvwFiles, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
            if (auto* r = mWizard->lvwFiles.Find(item->data(0, Qt::UserRole).toString())) {
                r->Checked = item->checkState(0) == Qt::Checked;
                mWizard->CountList(mWizard->lvwFiles);
                setWindowTitle(mWizard->WindowCaption);
            }
        });
        connect(lvwFiles, &QTreeWidget::itemSelectionChanged, this, [this] {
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
        });
    }

    // 3 CD
    fraRipCD = page(this, "fraRipCD");
    {
        auto* g = new QGridLayout(fraRipCD);
        lvwCDTracks = listView(fraRipCD, "lvwCDTracks", kCDHeads, true);
        g->addWidget(lvwCDTracks, 0, 0, 1, 4);
        cmdCDSelectAll = new QPushButton("Select All", fraRipCD);
        cmdCDDeselectAll = new QPushButton("De-Select All", fraRipCD);
        cmdCDQueryCDDB = new QPushButton("&Get Titles", fraRipCD);
        cmdCDSelectAll->setObjectName("cmdCDSelectAll");
        cmdCDDeselectAll->setObjectName("cmdCDDeselectAll");
        cmdCDQueryCDDB->setObjectName("cmdCDQueryCDDB");
        g->addWidget(cmdCDSelectAll, 1, 0);
        g->addWidget(cmdCDDeselectAll, 1, 1);
        g->addWidget(cmdCDQueryCDDB, 1, 2);
        g->addWidget(new QLabel("Title/Artist Order:", fraRipCD), 2, 0);
        comboCDTitleOrder = new QComboBox(fraRipCD);
        comboCDTitleOrder->setObjectName("comboCDTitleOrder");
        comboCDTitleOrder->addItems({"Normal", "Reversed"});
        g->addWidget(comboCDTitleOrder, 2, 1);
        g->addWidget(new QLabel("Audio Content:", fraRipCD), 3, 0);
        comboCDContentType = new QComboBox(fraRipCD);
        comboCDContentType->setObjectName("comboCDContentType");
        g->addWidget(comboCDContentType, 3, 1);
        g->addWidget(new QLabel("Category:", fraRipCD), 3, 2);
        comboCDCategory = new QComboBox(fraRipCD);
        comboCDCategory->setObjectName("comboCDCategory");
        g->addWidget(comboCDCategory, 3, 3);
        chkCDSkipSteps = check(fraRipCD, "chkCDSkipSteps", "&Skip remaining questions?",
                               &cImportAudioWizard::chkCDSkipSteps, "ImportAudio.SkipCDSteps");
        g->addWidget(chkCDSkipSteps, 4, 0, 1, 2);
        auto tick = [this](bool on) {
            for (auto& r : mWizard->lvwCDTracks.Rows())
                r.Checked = on;
            showList(lvwCDTracks, mWizard->lvwCDTracks, kCDKeys);
        };
        connect(cmdCDSelectAll, &QPushButton::clicked, this, [tick] { tick(true); });
        connect(cmdCDDeselectAll, &QPushButton::clicked, this, [tick] { tick(false); });
        connect(cmdCDQueryCDDB, &QPushButton::clicked, this, [this] {
            mWizard->QueryFreeDB(false);
            showList(lvwCDTracks, mWizard->lvwCDTracks, kCDKeys);
        });
        connect(comboCDTitleOrder, &QComboBox::currentIndexChanged, this, [this](int i) {
            mWizard->comboCDTitleOrder = i;
            mWizard->UpdateCDTrackTitles();
            showList(lvwCDTracks, mWizard->lvwCDTracks, kCDKeys);
        });
        connect(lvwCDTracks, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
            if (auto* r = mWizard->lvwCDTracks.Find(item->data(0, Qt::UserRole).toString()))
                r->Checked = item->checkState(0) == Qt::Checked;
        });
    }

    // 4 Cart numbers
    fraHDRefs = page(this, "fraHDRefs");
    {
        auto* g = new QGridLayout(fraHDRefs);
        optAssignHDRefs = new QRadioButton("Automatically assign each file a cart number in sequence", fraHDRefs);
        optReadHDRefs = new QRadioButton("Use the number in the filename as the cart number", fraHDRefs);
        optUseCutIDs = new QRadioButton("Use the number stored in the 'Cut ID' field as the cart number", fraHDRefs);
        optAssignHDRefs->setObjectName("optAssignHDRefs");
        optReadHDRefs->setObjectName("optReadHDRefs");
        optUseCutIDs->setObjectName("optUseCutIDs");
        g->addWidget(optAssignHDRefs, 0, 0, 1, 3);
        g->addWidget(new QLabel("Starting from Cart:", fraHDRefs), 1, 0);
        txtInitialHDRef = new QLineEdit(fraHDRefs);
        txtInitialHDRef->setObjectName("txtInitialHDRef");
        g->addWidget(txtInitialHDRef, 1, 1);
        g->addWidget(optReadHDRefs, 2, 0, 1, 3);
        g->addWidget(optUseCutIDs, 3, 0, 1, 3);
        g->addWidget(new QLabel("Options:", fraHDRefs), 4, 0);
        chkHDRefOffset = new QCheckBox("Add or subtract a number from the cart number:", fraHDRefs);
        chkHDRefOffset->setObjectName("chkHDRefOffset");
        g->addWidget(chkHDRefOffset, 5, 0, 1, 3);
        g->addWidget(new QLabel("Amount to add/subtract:", fraHDRefs), 6, 0);
        txtHDOffset = new QLineEdit(fraHDRefs);
        txtHDOffset->setObjectName("txtHDOffset");
        g->addWidget(txtHDOffset, 6, 1);
        g->addWidget(new QLabel("(e.g \"-1000\" would subtract change cart 1234 to cart 234)", fraHDRefs), 7, 0, 1, 3);
        chkOverwriteHDItems = check(fraHDRefs, "chkOverwriteHDItems", "If a cart already exists, overwrite it with the new file.",
                                    &cImportAudioWizard::chkOverwriteHDItems, "ImportAudio.OverwriteHDItems");
        g->addWidget(chkOverwriteHDItems, 8, 0, 1, 3);
        g->setRowStretch(9, 1);
        for (QRadioButton* o : {optAssignHDRefs, optReadHDRefs, optUseCutIDs})
            connect(o, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    cartNumbering();
            });
        connect(chkHDRefOffset, &QCheckBox::toggled, this, [this] { cartNumbering(); });
        connect(txtInitialHDRef, &QLineEdit::textChanged, this, [this](const QString& t) { mWizard->txtInitialHDRef = t; });
        connect(txtHDOffset, &QLineEdit::editingFinished, this, [this] { cartNumbering(); });
    }

    // 5 Format and options
    fraAudioFormat = page(this, "fraAudioFormat");
    {
        auto* g = new QGridLayout(fraAudioFormat);
        optAudioFormatDefault = new QRadioButton("Convert the Audio to match the Audiowall's Format", fraAudioFormat);
        optAudioFormatConvert = new QRadioButton("Convert the audio to a specified format:", fraAudioFormat);
        optAudioFormatLeave = new QRadioButton("Import the Audio in it's current Audio Format", fraAudioFormat);
        optAudioFormatDefault->setObjectName("optAudioFormatDefault");
        optAudioFormatConvert->setObjectName("optAudioFormatConvert");
        optAudioFormatLeave->setObjectName("optAudioFormatLeave");
        g->addWidget(optAudioFormatDefault, 0, 0, 1, 3);
        g->addWidget(optAudioFormatConvert, 1, 0, 1, 3);
        g->addWidget(optAudioFormatLeave, 2, 0, 1, 3);
        g->addWidget(new QLabel("Other Options:", fraAudioFormat), 3, 0);
        chkAutoExtro = check(fraAudioFormat, "chkAutoExtro",
                             "Automatically set the Extro of the new Audio using the threshold set in 'Global AudioWall Settings '",
                             &cImportAudioWizard::chkAutoExtro, "ImportAudio.AutoExtro");
        chkFileAutoCrop = check(fraAudioFormat, "chkFileAutoCrop",
                                "Automatically crop the audio if 'Trim Points' are stored in the file",
                                &cImportAudioWizard::chkFileAutoCrop, "ImportAudio.FileAutoCrop");
        chkFileAutoTop = check(fraAudioFormat, "chkFileAutoTop", "Automatically trim silence from the start of the audio",
                               &cImportAudioWizard::chkFileAutoTop, "ImportAudio.FileAutoTop");
        chkNormalise = check(fraAudioFormat, "chkNormalise", "Normalise the audio to:", &cImportAudioWizard::chkNormalise,
                             nullptr);
        g->addWidget(chkAutoExtro, 4, 0, 1, 3);
        g->addWidget(chkFileAutoCrop, 5, 0, 1, 3);
        g->addWidget(chkFileAutoTop, 6, 0, 1, 3);
        g->addWidget(chkNormalise, 7, 0);
        txtNormalise = new QLineEdit(fraAudioFormat);
        txtNormalise->setObjectName("txtNormalise");
        g->addWidget(txtNormalise, 7, 1);
        comboNormalisationMode = new QComboBox(fraAudioFormat);
        comboNormalisationMode->setObjectName("comboNormalisationMode");
        comboNormalisationMode->addItem("Using default normalisation", -1);
        comboNormalisationMode->addItem("Using Peak Normalisation", 0);
        comboNormalisationMode->addItem("Using RMS Normalisation", 1);
        g->addWidget(comboNormalisationMode, 7, 2);
        g->setRowStretch(8, 1);
        auto format = [this] {
            mWizard->AudioFormatChoice = optAudioFormatConvert->isChecked() ? cImportAudioWizard::AudioFormatConvert
                                         : optAudioFormatLeave->isChecked() ? cImportAudioWizard::AudioFormatLeave
                                                                            : cImportAudioWizard::AudioFormatDefault;
        };
        for (QRadioButton* o : {optAudioFormatDefault, optAudioFormatConvert, optAudioFormatLeave})
            connect(o, &QRadioButton::toggled, this, format);
        connect(comboNormalisationMode, &QComboBox::currentIndexChanged, this, [this](int i) {
            const qint32 mode = comboNormalisationMode->itemData(i).toInt();
            mWizard->NormalisationModeData = mode;
            mWizard->StoreOption("ImportAudio.NormaliseMode", QString::number(mode));
            if (mode == 0 && txtNormalise->text() == "37")
                txtNormalise->setText("63");
            else if (mode != 0 && txtNormalise->text() == "63")
                txtNormalise->setText("37");
        });
        connect(txtNormalise, &QLineEdit::textChanged, this, [this](const QString& t) { mWizard->txtNormalise = t; });
    }

    // 6 Summary
    fraSummary = page(this, "fraSummary");
    {
        auto* l = new QVBoxLayout(fraSummary);
        lvwSummary = listView(fraSummary, "lvwSummary", kSummaryHeads, false);
        l->addWidget(lvwSummary);
        lblSummaryNotes = new QLabel(
            "Note: This Wizard will not overwrite carts that already have audio in them unless you have selected the "
            "Overwrite option - if the destination cart for an item above is no longer empty when the Wizard checks it "
            "just prior to importing the item, then that item will be skipped.",
            fraSummary);
        lblSummaryNotes->setObjectName("lblSummaryNotes");
        lblSummaryNotes->setWordWrap(true);
        l->addWidget(lblSummaryNotes);
    }

    // 7 Importing
    fraImporting = page(this, "fraImporting");
    {
        auto* g = new QGridLayout(fraImporting);
        g->addWidget(new QLabel("Current Status:", fraImporting), 0, 0);
        lblCurrentStatus = new QLabel(fraImporting);
        lblCurrentStatus->setObjectName("lblCurrentStatus");
        g->addWidget(lblCurrentStatus, 0, 1);
        g->addWidget(new QLabel("Current Progress:", fraImporting), 1, 0);
        prgCurrent = new QProgressBar(fraImporting);
        prgCurrent->setObjectName("prgCurrent");
        g->addWidget(prgCurrent, 1, 1);
        g->addWidget(new QLabel("Overall Progress:", fraImporting), 2, 0);
        prgOverall = new QProgressBar(fraImporting);
        prgOverall->setObjectName("prgOverall");
        g->addWidget(prgOverall, 2, 1);
        g->addWidget(new QLabel("Import Results:", fraImporting), 3, 0);
        txtResults = new QPlainTextEdit(fraImporting);
        txtResults->setObjectName("txtResults");
        txtResults->setReadOnly(true);
        g->addWidget(txtResults, 4, 0, 1, 2);
    }
}

void frmImportAudio::addPages()
{
    ctlWizard->ClearPages();
    ctlWizard->SetWelcomeHeadline("Import Audio Wizard");
    ctlWizard->SetWelcomeSubHeadline(
        "This wizard allows you to import audio from a variety of sources including audio files or individual Tracks "
        "from a CD.\n\nWhen importing tracks from a CD, this wizard can also look-up the title and artist information "
        "from an online \"FreeDB\" database (sometimes also known as \"CDDB\")");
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

void frmImportAudio::showOptions()
{
    cImportAudioWizard& z = *mWizard;
    IAudiowallSettings& aw = z.Audio().AudiowallSettings();
    optUseDownloadService->setChecked(z.optUseDownloadService);
    optImportFiles->setChecked(z.optImportFiles);
    optRipCD->setChecked(z.optRipCD);
    for (QComboBox* c : {comboFilesContentType, comboCDContentType}) {
        c->clear();
        const QStringList types = aw.ContentTypes();
        for (int i = 0; i < types.size(); ++i)
            c->addItem(types[i], i);
        c->setCurrentIndex(std::max<int>(0, int(types.indexOf("Music"))));
    }
    qint32 count = 0, def = 0;
    aw.ListItemCount(IAudiowallSettings::kCategoryList, count);
    aw.ListDefaultIndex(IAudiowallSettings::kCategoryList, def);
    for (QComboBox* c : {comboFilesCategory, comboCDCategory}) {
        c->clear();
        for (qint32 n = 0; n <= count; ++n) {
            QString t;
            aw.ListItemText(IAudiowallSettings::kCategoryList, n, t);
            if (!t.isEmpty())
                c->addItem(t, n);
        }
        c->setCurrentIndex(c->findData(def));
        c->setVisible(aw.UseCategories());
    }
    chkFilesGenre->setVisible(aw.UseCategories());
    comboFilesTitleProcessing->setCurrentIndex(z.comboFilesTitleProcessing);
    comboFileNameSeparator[0]->setEnabled(z.comboFilesTitleProcessing >= 2);
    comboFileNameSeparator[1]->setEnabled(z.comboFilesTitleProcessing >= 2);
    chkFileSkipSteps->setChecked(z.chkFileSkipSteps);
    chkCDSkipSteps->setChecked(z.chkCDSkipSteps);
    chkFilesDeleteOriginal->setChecked(z.chkFilesDeleteOriginal);
    optAssignHDRefs->setChecked(z.HDRefs == cImportAudioWizard::AssignHDRefs);
    optReadHDRefs->setChecked(z.HDRefs == cImportAudioWizard::ReadHDRefs);
    optUseCutIDs->setChecked(z.HDRefs == cImportAudioWizard::UseCutIDs);
    txtInitialHDRef->setText(z.txtInitialHDRef);
    txtHDOffset->setText(z.txtHDOffset);
    chkHDRefOffset->setChecked(z.chkHDRefOffset);
    chkOverwriteHDItems->setChecked(z.chkOverwriteHDItems);
    cartNumbering();
    optAudioFormatDefault->setChecked(z.AudioFormatChoice == cImportAudioWizard::AudioFormatDefault);
    optAudioFormatConvert->setChecked(z.AudioFormatChoice == cImportAudioWizard::AudioFormatConvert);
    optAudioFormatLeave->setChecked(z.AudioFormatChoice == cImportAudioWizard::AudioFormatLeave);
    chkAutoExtro->setChecked(z.chkAutoExtro);
    chkAutoExtro->setEnabled(!aw.AutoExtroForced());
    chkFileAutoCrop->setChecked(z.chkFileAutoCrop);
    chkFileAutoTop->setChecked(z.chkFileAutoTop);
    chkNormalise->setChecked(z.chkNormalise);
    txtNormalise->setText(z.txtNormalise);
    comboNormalisationMode->setCurrentIndex(std::max(0, comboNormalisationMode->findData(z.NormalisationModeData)));
    comboNormalisationMode->setEnabled(!aw.NormaliseLocked());
    showFiles();
}

void frmImportAudio::showList(QTreeWidget* view, const cImportList& list, const QStringList& keys)
{
    const QSignalBlocker block(view);
    view->clear();
    for (const auto& r : list.Rows()) {
        auto* item = new QTreeWidgetItem(view);
        item->setData(0, Qt::UserRole, r.Key);
        for (int c = 1; c < keys.size(); ++c)
            item->setText(c, r.Cell(keys[c]));
        if (view == lvwSummary) {
            item->setText(0, r.Text);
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
    }
    for (int c = 1; c < keys.size(); ++c)
        if (!view->isColumnHidden(c))
            view->resizeColumnToContents(c);
}

void frmImportAudio::showFiles()
{
    showList(lvwFiles, mWizard->lvwFiles, kFileKeys);
    mWizard->CountList(mWizard->lvwFiles);
    setWindowTitle(mWizard->WindowCaption);
}

void frmImportAudio::showProgress()
{
    cImportAudioWizard& z = *mWizard;
    lblCurrentStatus->setText(z.lblCurrentStatus);
    prgCurrent->setValue(z.prgCurrent);
    prgOverall->setValue(z.prgOverall);
    txtResults->setPlainText(z.txtResults);
    txtResults->moveCursor(QTextCursor::End);
    ctlWizard->SetCancelEnabled(z.CancelEnabled);
}

void frmImportAudio::cartNumbering()
{
    cImportAudioWizard& z = *mWizard;
    const bool assign = optAssignHDRefs->isChecked();
    z.HDRefs = assign                       ? cImportAudioWizard::AssignHDRefs
               : optReadHDRefs->isChecked() ? cImportAudioWizard::ReadHDRefs
                                            : cImportAudioWizard::UseCutIDs;
    txtInitialHDRef->setEnabled(assign);
    if (assign)
        chkHDRefOffset->setChecked(false);
    chkHDRefOffset->setEnabled(!assign);
    z.chkHDRefOffset = chkHDRefOffset->isChecked();
    txtHDOffset->setEnabled(z.chkHDRefOffset);
    const qint64 v = qRound64(cImportAudioWizard::NumericValue(txtHDOffset->text()));
    const QString shown = v == 0 ? QString() : (v > 0 ? "+" : "") + QString::number(v);
    if (txtHDOffset->text() != shown)
        txtHDOffset->setText(shown);
    z.txtHDOffset = shown;
    z.StoreOption("ImportAudio.AssignHDRefs", QString::number(int(z.HDRefs)));
    z.StoreOption("ImportAudio.HDRefOffset", QString::number(z.chkHDRefOffset ? v : 0));
}

void frmImportAudio::addFiles()
{
    platform::FileRequest r;
    r.mode = platform::FileRequest::OpenMany;
    r.title = "Select the files to import...";
    r.folder = mWizard->GetLastImportFolder();
    r.filter = "Audio and Transport Files (*.wav *.mp3 *.mp2 *.ogg *.wma *.zip);;All files (*)";
    const QStringList files = platform::Ui().ChooseFiles(r);
    if (files.isEmpty())
        return;
    mWizard->SaveLastImportFolder(QFileInfo(files.first()).absolutePath());
    mWizard->mbAddingFiles = true;
    for (const QString& f : files)
        mWizard->AddFileToImportList(f);
    mWizard->mbAddingFiles = false;
    showFiles();
}

void frmImportAudio::addFolder()
{
    platform::FileRequest r;
    r.mode = platform::FileRequest::Folder;
    r.title = "Select the folder to import...";
    r.folder = mWizard->GetLastImportFolder();
    const QStringList got = platform::Ui().ChooseFiles(r);
    if (got.isEmpty())
        return;
    mWizard->SaveLastImportFolder(got.first());
    mWizard->AddFolderToImportList(got.first());
    showFiles();
}

void frmImportAudio::removeFiles()
{
    auto& rows = mWizard->lvwFiles.Rows();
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

void frmImportAudio::keyPressEvent(QKeyEvent* event)
{
    // The selection keys work on the files page only, with Ctrl alone.
    const auto page = ctlWizard->CurrentPage();
    if (page && page->PageReference() == cImportAudioWizard::PageFiles && event->modifiers() == Qt::ControlModifier) {
        for (QAction* a : mnuSelect->findChildren<QAction*>()) {
            if (!a->shortcut().isEmpty() && a->shortcut() == QKeySequence(event->keyCombination())) {
                a->trigger();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

void frmImportAudio::pageChanging(cWizardPagePtr& current, cWizardPagePtr& next, enWizDirection& direction,
                                  bool& cancel)
{
    if (!current || !next)
        return;
    qint32 target = next->PageReference();
    const qint32 was = target;
    if (!mWizard->PageChanging(current->PageReference(), target, direction == Forward ? 0 : 1)) {
        cancel = true;
        return;
    }
    if (target != was)
        if (auto p = ctlWizard->FindPage(target, {}))
            next = p;
}

void frmImportAudio::pageChanged(cWizardPagePtr& current, enWizDirection& direction)
{
    cImportAudioWizard& z = *mWizard;
    switch (current ? current->PageReference() : -1) {
    case cImportAudioWizard::PageFiles:
        showFiles();
        break;
    case cImportAudioWizard::PageCD:
        showList(lvwCDTracks, z.lvwCDTracks, kCDKeys);
        break;
    case cImportAudioWizard::PageCarts:
        if (z.optRipCD)
            optAssignHDRefs->setChecked(true);
        optReadHDRefs->setEnabled(!z.optRipCD);
        optUseCutIDs->setEnabled(!z.optRipCD);
        break;
    case cImportAudioWizard::PageSummary:
        z.NextEnabled = true;
        z.BuildImportSummary(true);
        showList(lvwSummary, z.lvwSummary, kSummaryKeys);
        ctlWizard->SetNextEnabled(z.NextEnabled);
        break;
    case cImportAudioWizard::PageImporting:
        if (direction != Forward)
            break;
        ctlWizard->SetBackEnabled(false);
        ctlWizard->SetNextEnabled(false);
        z.StartImport();
        showProgress();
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

void frmImportAudio::finished(bool&)
{
    const auto page = ctlWizard->CurrentPage();
    if (!mWizard->FinishRequested(page ? page->PageReference() : 0))
        return;
    mClosing = true;
    accept();
}

void frmImportAudio::closeEvent(QCloseEvent* event)
{
    if (!mClosing) {
        bool early = true;
        finished(early);
        if (!mClosing) {
            event->ignore();
            return;
        }
    }
    QDialog::closeEvent(event);
}
