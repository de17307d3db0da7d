// Reconciliation files asked for from a play-logs report opened in the started program while
// the station database has no advert logs folder: the question, its station database settings
// page (which may create the folder), and the files written there once it is set.
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/playlog_reports/frmPlayLogsReport.h"
#include "breakfill/shell/frmSettingsPage.h"
#include "controls/render/uHoverButton.h"
#include "controls/render/uPanel.h"
#include "controls/render/uTabStrip.h"
#include "services/Globals.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayLogReader.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/IStationDatabaseSettings.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/Answering.h"
#include "tests/support/WideScreen.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

// Follows one button, the one that generates reconciliation files, through the four ways its
// questions can be answered. Each case starts the program anew, empties the advert logs folder in
// the station settings, stores one play and opens the report from the audio tree. The question,
// the settings page and the offer to make the folder then come one after the other inside a single
// button press, so their answers are all arranged beforehand. The messages, the folder, the stored
// setting and the files show which way was taken.
BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

// Compared as a whole, line breaks included, so any change to the program's wording has to be made
// here too.
const QString kQuestion = "You must enter a Path for the Advert Logs in Station Database Settings before you can "
                          "create Reconciliation files\n\nDo you want to do this now?";

// A cart on the audiowall and one play of it an hour ago, so the last week's report lists it.
bool AddPlay()
{
    // Returns false when the program has no playout system to write to, so the test stops at its
    // assertion and no null pointer is used.
    const auto& g = Globals();
    if (!g.gPlayoutSystem || !g.gPlayoutSystemAudio)
        return false;
    IHardDiskItem item;
    item.SetItemTitle("Spring Sale");
    item.SetLength(30);
    qint32 result = 0;
    g.gPlayoutSystemAudio->SaveItem("1234", item, 0, result);
    IPlayLogEntry play;
    // Date and time are taken from the same shifted value. At 00:30 an hour ago is 23:30 of the
    // day before, and taking the date from now would put the play in the future.
    const tyDateTime at = cTimeFunctions::AddSeconds(cTimeFunctions::NowDateTime(), -3600);
    play.SetPlayDate(at.Date);
    play.SetPlayTime(at.Time);
    // The cart number ties the play to the item saved above; both must stay the same for the
    // report to find the title.
    play.SetCartReference("1234");
    play.SetPlayedLength(30);
    play.SetPlayFlags(1);
    play.SetLocationNumber(1);
    return g.gPlayoutSystem->NewPlayLogReader()->AppendPlay(play);
}

// "Show carts played in the last 7 days", opened from the audio tree with "Open >".
frmPlayLogsReport* OpenLastWeek(frmMain& main)
{
    const int h = main.tbsMain->height();
    // The tab is hit by position: 8 pixels in and five eighths of the way down, which is 250 on a
    // strip 400 high. Adding or resizing tabs can move another one under this point.
    QTest::mouseClick(main.tbsMain, Qt::LeftButton, {}, QPoint(8, h * 5 / 8));
    QApplication::processEvents();
    QTreeWidget* tree = main.treeAudio;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == "Show carts played in the last 7 days") {
            // The row is scrolled into view first, because a click outside the visible part of the
            // tree would miss it.
            tree->scrollToItem(*it);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(*it).center());
            QTest::mouseClick(main.cmdOpenAudio, Qt::LeftButton, {}, main.cmdOpenAudio->rect().center());
            QApplication::processEvents();
            // Gives null both when no window opened and when the first one is of another type, so
            // the caller needs only one check.
            return qobject_cast<frmPlayLogsReport*>(main.ChildWindows().value(0));
        }
    return nullptr;
}

} // namespace

// Each row of the table goes one step further than the last: refused at the question, cancelled on
// the page, refused at the folder, and finally carried through. Only the last may leave a folder,
// a setting and a file.
TEST(ReconciliationSettings, YesOpensTheStationDatabaseSettingsWhichMayMakeTheFolderAndTheFilesFollow)
{
    struct Case {
        const char* name;
        int answer;          // to "Do you want to do this now?"
        bool typeFolder;     // a folder that does not exist yet typed into the page
        int create;          // the answer to making it (0: the page is cancelled instead)
        bool written;
    };
    const Case cases[] = {
        {"no", platform::vbNo, false, 0, false},
        {"yes, the page cancelled", platform::vbYes, false, 0, false},
        {"yes, a new folder not made", platform::vbYes, true, platform::vbNo, false},
        {"yes, a new folder made", platform::vbYes, true, platform::vbYes, true},
    };
    for (const Case& c : cases) {
        // A program for each case, so a folder or setting made by one case cannot answer the
        // question for the next.
        bftest::StartedProgram program;
        ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
        IStationDatabaseSettingsPtr settings = Globals().gStationDatabase->Settings();
        // The empty folder is what makes the program ask at all, and it must be saved before the
        // report's button is pressed.
        settings->SetAdvertsLogsDirectory(QString());
        ASSERT_TRUE(settings->Save());
        ASSERT_TRUE(AddPlay());
        frmPlayLogsReport* report = OpenLastWeek(*program.main);
        ASSERT_NE(report, nullptr) << c.name;
        ASSERT_EQ(report->lvwHDItems->topLevelItemCount(), 1) << c.name;

        const QString folder = program.root.File("Station/Advert Logs");
        int pages = 0;
        // Answers the settings page, which opens while the button press further down is still
        // running. It captures the case and the counter by reference and so must stay in the
        // loop's body.
        bftest::Answering<frmSettingsPage> page([&](frmSettingsPage& p) {
            ++pages;
            EXPECT_EQ(p.windowTitle(), "Station Database Settings") << c.name;
            if (!c.typeFolder) {
                bftest::Press(p.cmdCancel);
                return;
            }
            auto* box = qobject_cast<QLineEdit*>(p.Field("AdvertsLogsDirectory"));
            ASSERT_NE(box, nullptr);
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::keyClicks(box, QDir::toNativeSeparators(folder));
            // The offer to make the folder comes during the press of OK, so its answer has to be
            // waiting.
            program.root.Ui().QueueAnswer(c.create);
            bftest::Press(p.cmdOK);
            // When the folder is refused the page stays open, and it has to be cancelled for the
            // button press to come to its end.
            if (c.create != platform::vbYes)
                bftest::Press(p.cmdCancel);
        });
        // Messages from the start-up are left out by this count, so the first one in the list
        // below is the question.
        const int before = int(program.root.Ui().Messages().size());
        program.root.Ui().QueueAnswer(c.answer);
        bftest::Press(report->cmdGenerateReconciliationFile);
        const QStringList said = program.root.Ui().Messages().mid(before);
        ASSERT_FALSE(said.isEmpty()) << c.name;
        EXPECT_EQ(said.first(), kQuestion) << c.name;
        EXPECT_EQ(pages, c.answer == platform::vbYes ? 1 : 0) << c.name;
        if (c.typeFolder) {
            // value(1) gives an empty text when no second message came, so the comparison fails
            // cleanly where an index would be out of range.
            EXPECT_EQ(said.value(1), "The Advert Logs Directory '" + QDir::toNativeSeparators(folder)
                                         + "' does not exist\n\nDo you want to create it?")
                << c.name;
        }
        EXPECT_EQ(QFileInfo(folder).isDir(), c.written) << c.name;
        // The setting and the folder go together: refusing the folder must also leave the path
        // unsaved.
        EXPECT_EQ(settings->AdvertsLogsDirectory().isEmpty(), !c.written) << c.name;
        if (c.written) {
            EXPECT_EQ(said.last(), "Your reconciliation file(s) have been generated in '" + folder + "'") << c.name;
            // There is one play on one day, hence one file.
            EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1) << c.name << ": the day's file";
        } else {
            // Without a file the messages are the question alone, or the question and the offer to
            // make the folder, and nothing may follow them.
            EXPECT_EQ(said.size(), c.typeFolder ? 2 : 1) << c.name << ": " << said.join(" | ").toStdString();
        }
        ASSERT_TRUE(program.main->CloseDBWindows());
    }
}
