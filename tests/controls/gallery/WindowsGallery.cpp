// Saves a PNG of each of the program's general windows with "--out <folder>" and lists the
// file names, so a reviewer can check that no caption is cut (offscreen or Xvfb).
#include "controls/dialogs/frmGoodInputBox.h"
#include "controls/dialogs/frmProgress.h"
#include "breakfill/shell/frmAbout.h"
#include "breakfill/shell/frmBFSettings.h"
#include "breakfill/shell/frmCustomise.h"
#include "breakfill/shell/frmDatePicker.h"
#include "breakfill/shell/frmDateRangePicker.h"
#include "breakfill/shell/frmSettingsPage.h"
#include "breakfill/shell/frmSystemInformation.h"
#include "breakfill/shell/cSettingsPageModel.h"
#include "breakfill/scheduling/frmSchedule.h"
#include "breakfill/shell/AboutFN.h"
#include "breakfill/shell/ShellProgram.h"
#include "services/WindowFonts.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/uPanel.h"
#include "platform/base/DataRoot.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A picture's file name and the factory for its window. The factory runs only when main's loop
// reaches the entry, so a window is built after the font, the renderer and the data folder are in
// place and is destroyed before the next one is made.
struct Shot {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

// The seconds count from midnight, so half past seven is passed as 7 * 3600 + 30 * 60 = 27000.
tyDateTime At(int y, int m, int d, double seconds)
{
    return cTimeFunctions::MakeDateTime(cTimeFunctions::DayFromDate(QDate(y, m, d)), seconds);
}

// The page indexes the section array directly, so it must be 0, 1 or 2, in the order of the panels
// listed there.
std::unique_ptr<QWidget> customisePage(int page)
{
    auto w = std::make_unique<frmCustomise>(nullptr, nullptr);
    uPanel* sections[] = {w->pnlCorvane, w->pnlAudiowall, w->pnlAppearance};
    sections[page]->HandleClick();
    return w;
}

// Hands the options to Setup unchanged. Shots passes 1, 3 and 7, each of which adds one bit to the
// value before it.
std::unique_ptr<QWidget> datePicker(qint32 options)
{
    auto w = std::make_unique<frmDatePicker>();
    // A fixed moment keeps the picture the same whatever day the gallery runs.
    w->Setup(At(2026, 12, 24, 7 * 3600 + 30 * 60), options);
    return w;
}

// Mode 0 keeps the plain text box. Modes 1 and 2 hide it, show the combo or the list in its place,
// and set the matching Return flag.
std::unique_ptr<QWidget> inputBox(int mode)
{
    auto w = std::make_unique<frmGoodInputBox>();
    w->lblCaption->setText(mode == 0 ? "What is the name for the new Profile?" : "Select the language to use:");
    w->setWindowTitle(mode == 0 ? "Create New Profile" : "Select Language");
    if (mode == 1) {
        w->Text1->hide();
        w->comboSortedList->show();
        w->ReturnSortedList = true;
        w->AddSortedListItem("English");
        w->AddSortedListItem("Francais");
    } else if (mode == 2) {
        w->Text1->hide();
        w->listMultiNonSel->show();
        w->ReturnMultiListNonSel = true;
        w->listMultiNonSel->addItems({"Morning hotlist", "Drive hotlist"});
    }
    return w;
}

// The three settings pages of the playout family, over settings that live for the run (and
// go before the application does).
struct PlayoutPages {
    // The order of these members matters: C++ initialises them from top to bottom and destroys
    // them in reverse. The page models take references to the settings and to the system, so both
    // must stand above them, and the system must be opened before the audiowall model asks for its
    // audio part.
    IAudioSettings audio;
    platform::LocalPlayoutSystem system{true};
    bool opened = system.OpenSystem("Profile1", 0) != 0;
    cAudioSettingsModel audioPage{audio};
    // The audio part is dereferenced, so this model is built only once the system has opened.
    // Otherwise the pointer stays null and page(1) has to cope with that.
    std::unique_ptr<cAudiowallSettingsModel> wallPage =
        opened ? std::make_unique<cAudiowallSettingsModel>(*system.PlayoutSystemAudio()) : nullptr;
    cFileLocationsModel locationsPage{system};

    std::unique_ptr<QWidget> page(int which)
    {
        if (which == 0)
            return std::make_unique<frmSettingsPage>(audioPage);
        if (which == 1 && wallPage)
            return std::make_unique<frmSettingsPage>(*wallPage);
        if (which == 2)
            return std::make_unique<frmSettingsPage>(locationsPage);
        // Reached for the audiowall page when the system did not open, and for an index outside 0
        // to 2. The label is still grabbed and listed like a window, so a saved audiowall picture
        // alone does not prove that the system opened.
        return std::make_unique<QLabel>("no playout system");
    }
};

// The three settings entries hold the pages by reference, so that object must outlive the returned
// list. The settings path is copied into its lambda.
std::vector<Shot> Shots(const QString& settingsFile, PlayoutPages& pages)
{
    return {
        {"frmSettingsPage-audio.png", [&pages] { return pages.page(0); }},
        {"frmSettingsPage-audiowall.png", [&pages] { return pages.page(1); }},
        {"frmSettingsPage-locations.png", [&pages] { return pages.page(2); }},
        {"frmAbout.png", [] { return std::make_unique<frmAbout>(); }},
        {"frmSystemInformation.png", [] { return std::make_unique<frmSystemInformation>(AboutFN::SystemFacts()); }},
        {"frmCustomise-corvane.png", [] { return customisePage(0); }},
        {"frmCustomise-audiowall.png", [] { return customisePage(1); }},
        {"frmCustomise-appearance.png", [] { return customisePage(2); }},
        {"frmBFSettings.png", [settingsFile] { return std::make_unique<frmBFSettings>(settingsFile); }},
        {"frmDatePicker-date.png", [] { return datePicker(1); }},
        {"frmDatePicker-hour.png", [] { return datePicker(3); }},
        {"frmDatePicker-minutes.png", [] { return datePicker(7); }},
        {"frmDateRangePicker.png", [] { return std::make_unique<frmDateRangePicker>(); }},
        {"frmSchedule.png", [] { return std::make_unique<frmSchedule>(); }},
        {"frmGoodInputBox-text.png", [] { return inputBox(0); }},
        {"frmGoodInputBox-sorted.png", [] { return inputBox(1); }},
        {"frmGoodInputBox-list.png", [] { return inputBox(2); }},
        {"frmProgress.png", [] {
             auto w = std::make_unique<frmProgress>();
             w->SetCurrentTaskCaption("Scanning Morning Jingle.wav");
             w->SetProgress(40);
             w->SetShowCancel(true);
             return w;
         }},
    };
}

} // namespace

// The exit code tells what went wrong: 1 for a missing folder argument, 2 for a folder that cannot
// be made, 3 when at least one picture was not saved, and 0 when all were.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // As the program names itself and draws its windows: its version, its windows' font.
    QCoreApplication::setApplicationVersion(ShellProgram::Version());
    QCoreApplication::setOrganizationName("Velmora");
    QApplication::setFont(WindowFonts::WindowFont());
    const QStringList args = app.arguments();
    const int outAt = static_cast<int>(args.indexOf("--out"));
    // The second test catches "--out" as the last argument: at index 1 of two arguments, 1 + 1 >=
    // 2 ends the run before a folder is read past the end.
    if (outAt < 0 || outAt + 1 >= args.size())
        return 1;
    const QDir out(args.at(outAt + 1));
    if (!out.exists() && !QDir().mkpath(out.path()))
        return 2;
    cGraRendSvc service; // the shared renderer for the whole run
    // Removed with its contents when main ends. The pages are declared later and so are destroyed
    // first, while the folder still exists.
    QTemporaryDir settings;
    // Whatever a window stores goes into the run's own folder.
    qputenv(platform::DataRoot::EnvironmentVariable, settings.path().toUtf8());
    // Has to stay between setting the variable and building the pages, because building them
    // already opens the playout system.
    platform::DataRoot::Reset();
    PlayoutPages pages;
    QTextStream list(stdout);
    bool ok = true;
    for (const Shot& shot : Shots(settings.filePath("Settings.ini"), pages)) {
        std::unique_ptr<QWidget> w = shot.make();
        w->show();
        // Lets the pending show, layout and paint events run, so the grab sees the window as laid
        // out.
        QApplication::processEvents();
        const bool saved = w->grab().toImage().save(out.filePath(shot.name), "PNG");
        if (saved)
            list << shot.name << "\n";
        // A failed save is remembered but does not end the loop, so the remaining windows still
        // get their pictures.
        ok &= saved;
        w->hide();
    }
    list.flush();
    return ok ? 0 : 3;
}
