#pragma once

#include <QString>
#include <functional>

class IHardDiskItemList;
class QLineEdit;
class QTreeWidget;
class QWidget;
class frmAdvertsReport;
class frmAudioReport;
class frmScheduledLogReport;

// How the main window opens the report windows, runs a saved set and is told of new sets.
namespace ReportWindowsFN {

// A saved set (Report_FN: type, set number from 1) opened in its window and run; the
// window, or null for a type without a window here or a set that is not there.
QWidget* RunSavedReport(qint32 type, qint32 index, QWidget* mainWindow);

// An adverts report on a settings string (run at once). The New forms open an empty report
// and ask for its options; a cancelled choice leaves the empty window open.
frmAdvertsReport* ShowAdvertsReport(QWidget* mainWindow, const QString& name = {}, const QString& settings = {});
frmAdvertsReport* NewAdvertsReport(QWidget* mainWindow);
frmScheduledLogReport* ShowScheduledLogReport(QWidget* mainWindow, const QString& name = {}, const QString& settings = {});
frmScheduledLogReport* NewScheduledLogReport(QWidget* mainWindow);
frmAudioReport* ShowAudioReport(QWidget* mainWindow, const QString& name = {}, const QString& settings = {});
// An empty audio report that asks for its search options and, confirmed, searches.
frmAudioReport* NewAudioReport(QWidget* mainWindow);
// New audio report settings from the search options of a report window that is never
// shown, stored under a name asked for; the name stored, "" when nothing was.
QString NewAudioReportSettings();

// The save sequence of the report windows for a name already asked for: the name rules,
// the overwrite question (Yes replaces, No adds another, Cancel stores nothing), then the
// main window's trees are told. The name stored, "" when nothing was.
QString SaveSettingsUnderName(qint32 type, const QString& name, const QString& iconRef, const QString& settings);

// The CSV export of a report list: asks for the file, starting in the user's folder kept
// under FolderSetting (the documents folder by default), keeps the chosen folder there and
// writes the rows (only the selected ones when SelectedOnly). LastFile is the window's own
// memory of the file last chosen, offered again. The file written, "" when the user
// cancelled or the export failed (the export says why).
QString ExportListToCsv(const QTreeWidget* list, const QString& folderSetting, bool selectedOnly, QString& lastFile);

// Called after a report window has stored a set (the main window rebuilds its trees).
void SetSettingsSavedHandler(std::function<void()> handler);
void NotifySettingsSaved();

// How "edit" opens an advert (by reference); without one the command stays disabled.
using AdvertOpenerFunction = std::function<void(qint32 reference, QWidget* owner)>;
void SetAdvertOpener(AdvertOpenerFunction open);
const AdvertOpenerFunction& AdvertOpener();

// Where "pad" sends the selected carts (the pad window, in order); False with the reason
// when they could not be taken. Without one the command stays disabled.
using PadSinkFunction = std::function<bool(const IHardDiskItemList& items, QString& error)>;
void SetPadSink(PadSinkFunction sink);
const PadSinkFunction& PadSink();

// "play": the cart's item (mode 3) to the players' play operation; false when there is no
// such cart, no players object, or no player took it.
bool PlayCart(const QString& cart);

// The options dialogs' cart chooser (the shared audio browser, shown modally): Cart comes
// in as the cart to open on and goes out as the chosen one; false when the user cancelled.
// Without one the Browse buttons stay disabled.
using CartChooserFunction = std::function<bool(QString& cart)>;
void SetCartChooser(CartChooserFunction choose);
const CartChooserFunction& CartChooser();
// A Browse button of a cart range on Owner: the chooser opens on the box's cart while Owner
// waits, disabled; the chosen cart goes into its own box (the start box when Start), and the
// other box takes it when the range would otherwise run backwards. False when the user
// chose nothing.
bool BrowseCartRange(QWidget* owner, QLineEdit* startBox, QLineEdit* endBox, bool start);

// How the audio report's import commands start the import wizard at a cart (source 1 a
// CD, 2 files); without one those commands stay disabled.
using ImportWizardFunction = std::function<void(QWidget* owner, qint32 source, const QString& cart)>;
void SetImportWizard(ImportWizardFunction start);
const ImportWizardFunction& ImportWizard();

// How "edit" opens a cart in the cart editor; without one the command stays disabled.
using CartEditorFunction = std::function<void(const QString& cart, QWidget* owner)>;
void SetCartEditor(CartEditorFunction edit);
const CartEditorFunction& CartEditor();

} // namespace ReportWindowsFN
