/*
 * Lets the user choose an older advert database, imports it into the open one and shows a results
 * page. The constructor fills the combos and looks for a default source; the select button can
 * replace it, and both store the name in mSourceName. The import button checks for an open
 * database, asks for confirmation, runs the import with a progress bar, then shows the results and
 * closes the window. Function-level statics hold the open window, the last preview and the
 * replaceable results viewer, so they outlast any one window.
 */
#include "breakfill/adverts/frmImportDatabase.h"

#include "breakfill/adverts/AdvertHelpers.h"
#include "breakfill/adverts/AdvertWindowLook.h"
#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/adverts/frmImportDatabaseLayout.h"
#include "services/Globals.h"
#include "controls/render/cGraRendSvc.h"
#include "platform/commonctl/uListSettings.h"
#include "platform/directory/IDirectory.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "platform/ui/UiService.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Stored as the combo entry's data and compared in comboSourceType_Click, so the choice does not
// depend on the entry's text or position.
constexpr int kOldAdvertsCode = 2;

template <class W>
W* make(QWidget* parent, const char* name, W* w)
{
    return AdvertWindowLook::Place(parent, frmImportDatabaseLayout::kControls, name, w);
}

// The QPointer turns null when the preview is deleted, so LastResultsPreview does not return a
// dangling pointer.
QPointer<QWidget>& lastPreview()
{
    static QPointer<QWidget> p;
    return p;
}

frmImportDatabase::ResultsViewer& resultsViewer()
{
    static frmImportDatabase::ResultsViewer viewer;
    return viewer;
}

// The window deletes itself on closing; this pointer then turns null and the next menu command
// builds a new one.
QPointer<frmImportDatabase>& openWindow()
{
    static QPointer<frmImportDatabase> w;
    return w;
}

// Walks the category tree depth first, parents before children. An item without a positive number
// gets no entry, but its children are still visited. The indent is two spaces for each level below
// the first: the root (0) and level 1 get none, level 3 gets four. The number goes in as the
// entry's data.
void addCategories(QComboBox* combo, const cListItem& item, int level)
{
    if (item.ItemNumber() > 0)
        combo->addItem(QString(2 * qMax(0, level - 1), QLatin1Char(' ')) + item.Description(), int(item.ItemNumber()));
    for (qint16 i = 1; i <= item.Count(); ++i)
        if (const auto child = item.Item(i))
            addCategories(combo, *child, level + 1);
}

} // namespace

frmImportDatabase::frmImportDatabase(QWidget* mainWindow) : QDialog(mainWindow)
{
    setObjectName(QStringLiteral("frmImportDatabase"));
    setWindowTitle(QStringLiteral("Import Advert Database"));
    // Like every window, it offers its keys to the players' hot keys first.
    HotKeyRoute::Attach(this, QString());
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::ToPixelsX(frmImportDatabaseLayout::kInnerWidth), Twips::ToPixelsY(frmImportDatabaseLayout::kInnerHeight));
    mRenderer = CreateGraRendSvc();
    buildControls();
    AdvertWindowLook::Paint(*mRenderer, this);

    // Load.
    comboCategory->clear();
    // With no directory or no categories the combo simply stays empty.
    if (const auto& directory = Globals().gDirectory)
        if (const auto categories = directory->ContactCategories())
            addCategories(comboCategory, *categories, 0);
    if (comboCategory->count() > 0)
        comboCategory->setCurrentIndex(0);
    comboSourceType->addItem(QStringLiteral("Corvane v3 Adverts Database"), kOldAdvertsCode);
    comboSourceType->setCurrentIndex(0);
    // Called by hand, because setCurrentIndex does not emit activated, which is sent just for a
    // choice by the user.
    comboSourceType_Click();
}

frmImportDatabase::~frmImportDatabase() = default;

void frmImportDatabase::buildControls()
{
    fraSourceDetails = make(this, "fraSourceDetails", new QGroupBox(QStringLiteral("Import 'Clients' and 'Adverts' From:")));
    lblImportFromTypeDesc = make(fraSourceDetails, "lblImportFromTypeDesc", new QLabel(QStringLiteral("Import From:")));
    comboSourceType = make(fraSourceDetails, "comboSourceType", new QComboBox);
    lblSourceLocationDesc = make(fraSourceDetails, "lblSourceLocationDesc", new QLabel(QStringLiteral("Database Name:")));
    lblSourceLocation = make(fraSourceDetails, "lblSourceLocation", new QLabel);
    cmdSourceLocationSelect = make(fraSourceDetails, "cmdSourceLocationSelect", new QPushButton(QStringLiteral("...")));
    cmdSourceLocationSelect->setToolTip(QStringLiteral("Select the Corvane Station Database to use"));
    cmdSourceLocationSelect->setAutoDefault(false);
    fraImportOptions = make(this, "fraImportOptions", new QGroupBox(QStringLiteral("Import Options:")));
    ctlImportOptions = make(fraImportOptions, "ctlImportOptions", new uListSettings);
    lblCategoryDesc = make(fraImportOptions, "lblCategoryDesc", new QLabel(QStringLiteral("Contact Category to Import into:")));
    comboCategory = make(fraImportOptions, "comboCategory", new QComboBox);
    lblProgressDesc = make(this, "lblProgressDesc", new QLabel(QStringLiteral("Progress:")));
    prgProgress = make(this, "prgProgress", new QProgressBar);
    prgProgress->setRange(0, 100);
    lblProgressDesc->hide();
    prgProgress->hide();
    cmdImport = make(this, "cmdImport", new QPushButton(QStringLiteral("Import into Database")));
    cmdImport->setAutoDefault(false);
    connect(comboSourceType, qOverload<int>(&QComboBox::activated), this, [this] { comboSourceType_Click(); });
    connect(cmdSourceLocationSelect, &QPushButton::clicked, this, &frmImportDatabase::cmdSourceLocationSelect_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmImportDatabase::cmdImport_Click);
    // The percentage is clamped to the bar's range, so 130 shows as 100. repaint draws at once
    // instead of waiting for the event loop, since the import runs inside the click handler.
    mImport.SetProgress([this](int percent) {
        prgProgress->setValue(qBound(0, percent, 100));
        prgProgress->repaint();
    });
}

void frmImportDatabase::comboSourceType_Click()
{
    lblSourceLocationDesc->hide();
    lblSourceLocation->hide();
    cmdSourceLocationSelect->setEnabled(false);
    if (comboSourceType->currentData().toInt() == kOldAdvertsCode) {
        // Cleared first, so choosing the same source type again does not add the group twice.
        ctlImportOptions->Clear();
        ctlImportOptions->AddGroup(QStringLiteral("GENERAL"), QStringLiteral("(No Options)"));
        lblCategoryDesc->hide();
        comboCategory->setEnabled(false);
        lblSourceLocationDesc->setText(QStringLiteral("Database Name:"));
        lblSourceLocationDesc->show();
    }
    const QString found = cImportDatabase::DefaultSourceDatabase();
    // A default that is found replaces any earlier choice; if none is found, the previous name and
    // label stay.
    if (!found.isEmpty()) {
        mSourceName = found;
        lblSourceLocation->setText(cImportDatabase::SourceLabel(found));
    }
    lblSourceLocation->show();
    cmdSourceLocationSelect->setEnabled(true);
}

void frmImportDatabase::cmdSourceLocationSelect_Click()
{
    // Disabled while the chooser is up, so that a second one cannot be started from here.
    cmdSourceLocationSelect->setEnabled(false);
    QString chosen;
    // If the playout system or its list is absent, chosen stays empty and the result is the same
    // as a cancelled choice.
    if (const auto& playout = Globals().gPlayoutSystem)
        if (const auto list = playout->NewStationDatabaseList())
            chosen = list->ChooseDatabase(IStationDatabaseLocator::KindOldAdverts, cImportDatabase::SourceFolder(), QString(),
                                          false, mSourceName);
    cmdSourceLocationSelect->setEnabled(true);
    // An empty answer keeps the source chosen before.
    if (chosen.isEmpty())
        return;
    mSourceName = chosen;
    lblSourceLocation->setText(cImportDatabase::SourceLabel(chosen));
}

void frmImportDatabase::cmdImport_Click()
{
    const auto& db = Globals().gAdvertDatabase;
    if (!db || !db->DatabaseInfo()) {
        // The station database closed while the window stayed open.
        platform::Ui().MsgBox("There is no station database open: open one to import the adverts into.",
                              platform::vbExclamation, AdvertHelpers::AppTitle());
        return;
    }
    // Asked before the window turns busy, so a refusal leaves it as it was.
    if (!cImportDatabase::ConfirmImport(mSourceName))
        return;
    QStringList options;
    // Group headings are left out; just the captions of the entries below them are passed to the
    // import.
    for (const QString& key : ctlImportOptions->Keys())
        if (!ctlImportOptions->IsGroup(key))
            options << ctlImportOptions->Caption(key);
    // The disabled button also marks the import as running: keyPressEvent looks at it before
    // letting Escape close the window.
    cmdImport->setEnabled(false);
    lblProgressDesc->show();
    prgProgress->setValue(0);
    prgProgress->show();
    // Draws the label and the empty bar now, before the import takes over the thread.
    repaint();
    bool imported = false;
    const QString page = mImport.ImportConfirmed(mSourceName, options, *db, imported);
    lblProgressDesc->hide();
    prgProgress->hide();
    prgProgress->setValue(0);
    cmdImport->setEnabled(true);
    if (page.isEmpty())
        return; // the page could not be written: the window stays for another try
    // DisplayResults writes a page of its own, so the file the import returned is no longer
    // needed.
    QFile::remove(page);
    DisplayResults();
    // Also deletes this window, through WA_DeleteOnClose. The results stay up because they belong
    // to the parent window, not to this one.
    close();
}

QWidget* frmImportDatabase::DisplayResults()
{
    const QString path = mImport.WriteResultsFile();
    if (path.isEmpty())
        return nullptr;
    if (resultsViewer()) {
        // A viewer that returns a widget takes over the file. If it returns null nobody else will
        // remove the file, so that is done here.
        QWidget* viewer = resultsViewer()(path, parentWidget());
        if (!viewer)
            QFile::remove(path);
        lastPreview() = viewer;
        return viewer;
    }
    // Owned by the main window, as this window closes right after an import.
    auto* preview = new QDialog(parentWidget());
    preview->setObjectName(QStringLiteral("frmHTMLPrintPreview"));
    preview->setWindowTitle(QStringLiteral("Import Results"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(preview);
    auto* browser = new QTextBrowser(preview);
    browser->setObjectName(QStringLiteral("txtResults"));
    layout->addWidget(browser);
    QFile file(path);
    // If the file cannot be read, the preview still opens, with an empty page.
    if (file.open(QIODevice::ReadOnly))
        browser->setHtml(QString::fromUtf8(file.readAll()));
    // The page's file lives as long as its preview.
    connect(preview, &QObject::destroyed, [path] { QFile::remove(path); });
    // The removal above captured the path by value, since this window may be gone by then. The
    // property makes the same path available from the preview itself.
    preview->setProperty("resultsFile", path);
    preview->resize(Twips::ToPixelsX(9000), Twips::ToPixelsY(6000));
    preview->show();
    lastPreview() = preview;
    return preview;
}

QWidget* frmImportDatabase::LastResultsPreview() { return lastPreview(); }

void frmImportDatabase::SetResultsViewer(ResultsViewer viewer) { resultsViewer() = std::move(viewer); }

void frmImportDatabase::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // While an import runs the button is disabled and Escape does nothing.
        if (cmdImport->isEnabled())
            close();
        // Returns in both cases, so that QDialog's own handling of Escape cannot dismiss the
        // window during an import.
        return;
    }
    QDialog::keyPressEvent(event);
}

frmImportDatabase* frmImportDatabase::ShowImportWindow(QWidget* mainWindow)
{
    // One import window: a second menu command brings it forward.
    if (frmImportDatabase* open = openWindow()) {
        // mainWindow is not used in this case: the open window keeps its first owner.
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* w = new frmImportDatabase(mainWindow);
    // Recorded here and not in the constructor, so a window built directly is not found by later
    // calls.
    openWindow() = w;
    w->show();
    return w;
}
