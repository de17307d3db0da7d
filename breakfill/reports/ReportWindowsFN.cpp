/*
 * Opens the report windows, stores their settings, exports their lists, and holds the hooks
 * through which they reach other parts of the program. The hooks are function objects in
 * function-local statics: a setter fills one, and an empty one means that the service is not
 * there. The Show functions load the settings or name into a window before it is displayed, and
 * run the report afterwards; the New functions display an empty window first and then ask for
 * options. Saved sets are addressed by their place in a loaded list, where entry 0 is passed over.
 */
#include "breakfill/reports/ReportWindowsFN.h"

#include "breakfill/reports/ReportOptionsFN.h"
#include "breakfill/reports/Report_FN.h"
#include "breakfill/reports/frmAdvertsReport.h"
#include "breakfill/reports/frmAudioReport.h"
#include "breakfill/reports/frmScheduledLogReport.h"
#include "services/ChildWindows.h"
#include "services/Globals.h"
#include "services/modListExport.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/directory/IDirectory.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"

#include <QFileInfo>
#include <memory>
#include <QLineEdit>

namespace ReportWindowsFN {

namespace {

// Returned by reference so that the setter and NotifySettingsSaved work on one stored handler. As
// a static local to the function it is built at the first call, so it does not depend on the order
// in which other statics start. The five holders below work the same way.
std::function<void()>& SavedHandler()
{
    static std::function<void()> handler;
    return handler;
}

AdvertOpenerFunction& Opener()
{
    static AdvertOpenerFunction open;
    return open;
}

CartEditorFunction& Editor()
{
    static CartEditorFunction edit;
    return edit;
}

ImportWizardFunction& Importer()
{
    static ImportWizardFunction start;
    return start;
}

CartChooserFunction& Chooser()
{
    static CartChooserFunction choose;
    return choose;
}

PadSinkFunction& Sink()
{
    static PadSinkFunction sink;
    return sink;
}

// Report windows are document windows: in the client area when there is one, and closed
// with the others when the station database changes.
void Show(QWidget* w)
{
    ChildWindows::Register(w);
    if (ChildWindows::ClientArea())
        ChildWindows::Place(w, QRect());
    ChildWindows::ShowInFront(w);
}

} // namespace

QWidget* RunSavedReport(qint32 type, qint32 index, QWidget* mainWindow)
{
    const Report_FN::ReportSettingsList list = Report_FN::LoadReportSettingsList(type);
    // Entry 0 cannot be run. With an empty list index 1 fails too, since it is not below size 0.
    if (index < 1 || index >= list.size())
        return nullptr;
    const Report_FN::ReportSettingsEntry& set = list[index];
    switch (type) {
    case Report_FN::rtAdvertReport: return ShowAdvertsReport(mainWindow, set.Name, set.LegacySettings);
    case Report_FN::rtScheduledLogReport: return ShowScheduledLogReport(mainWindow, set.Name, set.LegacySettings);
    case Report_FN::rtAudioReport: return ShowAudioReport(mainWindow, set.Name, set.LegacySettings);
    default: return nullptr;
    }
}

frmAdvertsReport* ShowAdvertsReport(QWidget* mainWindow, const QString& name, const QString& settings)
{
    Q_UNUSED(mainWindow);
    auto* w = new frmAdvertsReport();
    // Settings and name go in before the window is shown, and UpdateDisplay comes last, when both
    // are in place.
    w->SetSettings(settings);
    w->SetReportName(name);
    Show(w);
    w->UpdateDisplay();
    return w;
}

frmAdvertsReport* NewAdvertsReport(QWidget* mainWindow)
{
    Q_UNUSED(mainWindow);
    auto* w = new frmAdvertsReport();
    Show(w);
    // A cancelled choice leaves the empty report open, to be asked again from its window.
    w->DisplayOptions();
    return w;
}

frmScheduledLogReport* ShowScheduledLogReport(QWidget* mainWindow, const QString& name, const QString& settings)
{
    Q_UNUSED(mainWindow);
    auto* w = new frmScheduledLogReport();
    w->SetSettings(settings);
    w->SetReportName(name);
    Show(w);
    w->UpdateDisplay();
    return w;
}

frmScheduledLogReport* NewScheduledLogReport(QWidget* mainWindow)
{
    Q_UNUSED(mainWindow);
    auto* w = new frmScheduledLogReport();
    Show(w);
    // A cancelled choice leaves the empty report open, to be asked again from its window.
    if (w->DisplayOptions())
        w->UpdateDisplay();
    return w;
}

frmAudioReport* ShowAudioReport(QWidget* mainWindow, const QString& name, const QString& settings)
{
    Q_UNUSED(mainWindow);
    auto* w = new frmAudioReport();
    w->SetReportName(name);
    Show(w);
    // With empty settings the window opens without searching. NewAudioReport relies on this: it
    // asks for the options before anything runs.
    if (!settings.isEmpty())
        w->RunSettings(settings);
    return w;
}

frmAudioReport* NewAudioReport(QWidget* mainWindow)
{
    frmAudioReport* w = ShowAudioReport(mainWindow);
    // A cancelled choice leaves the empty report open.
    if (w->DisplayOptions())
        w->Search();
    return w;
}

QString NewAudioReportSettings()
{
    // The window only lends its options dialog; it goes again whatever the user chose.
    std::unique_ptr<frmAudioReport> hidden(new frmAudioReport());
    if (!hidden->DisplayOptions())
        return {};
    // The text is copied out first because the next step destroys the window that holds it. The
    // window is then gone before the saving starts.
    const QString criteria = hidden->SettingsText();
    hidden.reset();
    if (criteria.trimmed().isEmpty())
        return {};
    return Report_FN::SaveReportSettingsAs(Report_FN::rtAudioReport, QString(), QStringLiteral("hditems"), criteria,
                                           QDomDocument(), false);
}

QString SaveSettingsUnderName(qint32 type, const QString& name, const QString& iconRef, const QString& settings)
{
    // Both name checks come before the list is loaded, so a refused name leaves the stored sets as
    // they are.
    if (name.contains(QLatin1Char('|'))) {
        platform::Ui().MsgBox(QStringLiteral("You cannot include the | character in Report names"), platform::vbExclamation,
                              QString());
        return {};
    }
    if (name.trimmed().isEmpty()) {
        platform::Ui().MsgBox(QStringLiteral("You must enter a name for this report"), platform::vbExclamation, QString());
        return {};
    }
    Report_FN::ReportSettingsList list = Report_FN::LoadReportSettingsList(type);
    // An empty list stores nothing: a set appended to it would become entry 0, which the loop
    // below and RunSavedReport both pass over.
    if (list.isEmpty())
        return {};
    // Case and outer spaces do not count, so " Morning" finds a set stored as "morning".
    const QString key = name.trimmed().toLower();
    for (int i = 1; i < list.size(); ++i) {
        if (list[i].Name.trimmed().toLower() != key)
            continue;
        const int answer = platform::Ui().MsgBox("There is already a set of Report Settings saved as '" + name
                                                     + "'\n\nDo you want to overwrite them?",
                                                 platform::vbYesNoCancel | platform::vbQuestion, QString());
        if (answer == platform::vbCancel)
            return {};
        if (answer == platform::vbYes) {
            // Overwriting replaces the settings alone. The entry keeps its stored name and icon,
            // so iconRef matters just for an added entry.
            list[i].LegacySettings = settings;
            if (!Report_FN::SaveReportSettingsList(type, list))
                return {};
            NotifySettingsSaved();
            return name.trimmed();
        }
        // The answer No ends the search at the first match and falls through to the append, giving
        // a second set with the same name. Further sets of that name are not asked about.
        break;
    }
    Report_FN::ReportSettingsEntry set;
    set.Name = name;
    set.IconRef = iconRef;
    set.LegacySettings = settings;
    list.append(set);
    if (!Report_FN::SaveReportSettingsList(type, list))
        return {};
    // Reached after a successful save, so the handler finds the new set when it loads the list
    // again.
    NotifySettingsSaved();
    return name.trimmed();
}

QString ExportListToCsv(const QTreeWidget* list, const QString& folderSetting, bool selectedOnly, QString& lastFile)
{
    // The documents folder as the program keeps it: one that is there.
    const QString documents = cFileFunctions::GetSpecialFolder(5);
    auto directory = Globals().gDirectory;
    auto user = directory ? directory->CurrentUser() : nullptr;
    platform::FileRequest request;
    request.mode = platform::FileRequest::Save;
    request.title = QStringLiteral("Export Results to CSV File...");
    // Without a directory or a current user the documents folder is offered, and the chosen folder
    // is not stored afterwards.
    request.folder = user ? user->Preferences().ReadFolder(folderSetting, documents) : documents;
    request.fileName = QStringLiteral("*.CSV");
    // The file last chosen here wins over the user's folder, as it holds its own.
    if (!lastFile.isEmpty()) {
        request.folder = QFileInfo(lastFile).absolutePath();
        request.fileName = QFileInfo(lastFile).fileName();
    }
    request.filter = QStringLiteral("Comma Separated Variable Files (*.CSV);;All Files (*.*)");
    const QStringList chosen = platform::Ui().ChooseFiles(request);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return {};
    QString file = chosen.first();
    // "Results" becomes "Results.CSV", while "Results.txt" keeps the suffix the user typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".CSV");
    // Remembered before the rows are written, so a file whose export failed is offered again next
    // time.
    lastFile = file;
    if (user)
        user->Preferences().SaveFolder(folderSetting, QFileInfo(file).absolutePath());
    if (!ExportListViewReport(list, file, QStringLiteral(","), selectedOnly))
        return {};
    return file;
}

void SetSettingsSavedHandler(std::function<void()> handler)
{
    SavedHandler() = std::move(handler);
}

// Does nothing while no handler is set, so sets can be saved without a main window listening.
void NotifySettingsSaved()
{
    if (SavedHandler())
        SavedHandler()();
}

void SetAdvertOpener(AdvertOpenerFunction open)
{
    Opener() = std::move(open);
}

const AdvertOpenerFunction& AdvertOpener()
{
    return Opener();
}

void SetPadSink(PadSinkFunction sink)
{
    Sink() = std::move(sink);
}

void SetCartEditor(CartEditorFunction edit)
{
    Editor() = std::move(edit);
}

const CartEditorFunction& CartEditor()
{
    return Editor();
}

const PadSinkFunction& PadSink()
{
    return Sink();
}

bool PlayCart(const QString& cart)
{
    const ProgramGlobals& g = Globals();
    if (cart.trimmed().isEmpty() || !g.gPlayoutSystemAudio || !g.gPlayers)
        return false;
    const auto item = g.gPlayoutSystemAudio->HardDiskItem(cart.trimmed(), 3);
    // The result is that of the players; a cart without an item gives false before they are asked.
    return item && g.gPlayers->PlayItem(item, 0, 0);
}

void SetImportWizard(ImportWizardFunction start)
{
    Importer() = std::move(start);
}

const ImportWizardFunction& ImportWizard()
{
    return Importer();
}

void SetCartChooser(CartChooserFunction choose)
{
    Chooser() = std::move(choose);
}

const CartChooserFunction& CartChooser()
{
    return Chooser();
}

bool BrowseCartRange(QWidget* owner, QLineEdit* startBox, QLineEdit* endBox, bool start)
{
    // A copy, so the running call keeps its function even if SetCartChooser replaces the stored
    // one while the dialog is open.
    const CartChooserFunction choose = Chooser();
    QLineEdit* box = start ? startBox : endBox;
    if (!choose || !box)
        return false;
    QString cart = box->text();
    if (owner)
        owner->setEnabled(false);
    const bool chosen = choose(cart);
    // Done before the result is looked at, so that a cancelled choice also gives the owner back
    // its input and focus.
    if (owner) {
        owner->setEnabled(true);
        owner->activateWindow();
        owner->setFocus();
    }
    if (!chosen)
        return false;
    // Written to its box first, so that the two texts read next already include it. If 500 is
    // chosen as start while the end is 300, the end becomes 500 too. Both boxes are read whichever
    // button was pressed, so the caller must pass both.
    box->setText(cart);
    QString first = startBox->text(), last = endBox->text();
    ReportOptionsFN::KeepCartRangeInOrder(first, last, start);
    startBox->setText(first);
    endBox->setText(last);
    return true;
}

} // namespace ReportWindowsFN
