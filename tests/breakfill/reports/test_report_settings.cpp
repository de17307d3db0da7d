#include "breakfill/reports/ReportWindowsFN.h"
#include "breakfill/reports/Report_FN.h"

#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Report_FN;

namespace {

QStringList NamesOf(const ReportSettingsList& list)
{
    QStringList names;
    // Entry 0 of a list is a blank placeholder and real sets start at 1. That is why the sizes
    // checked below are one more than the number of sets, and why the index given to rename and
    // delete counts from 1.
    for (int i = 1; i < list.size(); ++i)
        names << list[i].Name;
    return names;
}

class ReportSettings : public ::testing::Test {
protected:
    void SetUp() override { QCoreApplication::setApplicationVersion("4.2.17"); }
    bftest::TempDataRoot mRoot;
};

} // namespace

TEST_F(ReportSettings, FreshRootWritesTheAdvertPresetsLineForLine)
{
    const ReportSettingsList list = LoadReportSettingsList(rtAdvertReport);
    // Four presets and the blank entry 0.
    ASSERT_EQ(list.size(), 5);
    const QString path = ReportSettingsListPath(rtAdvertReport);
    EXPECT_EQ(QFileInfo(path).fileName(), "AdvertReports.ls3");
    EXPECT_EQ(QFileInfo(path).dir().dirName(), "Settings");
    EXPECT_EQ(bftest::ReadFile(path), QByteArray("Show 'On-Air' Adverts|pound|AvailableFixed=\"1\"\r\n"
                                                 "Show Adverts due 'On-Air' soon|pound|AvailableFixed=\"2\"\r\n"
                                                 "Show old Adverts|pound|AvailableFixed=\"3\"\r\n"
                                                 "Show All Adverts|pound|AvailableFixed=\"-1\"\r\n"));
    const QByteArray inf = bftest::ReadFile(QFileInfo(path).path() + "/AdvertReports.inf");
    EXPECT_TRUE(inf.contains("[General]")) << inf.constData();
    EXPECT_TRUE(inf.contains("AppVersion=4.2.17")) << inf.constData();
}

TEST_F(ReportSettings, EachTypeHasItsFileAndPresets)
{
    struct Case {
        qint32 type;
        const char* file;
        int presets;
        const char* firstLine;
    };
    for (const Case& c : {Case{rtAudioReport, "AudioReports.ls3", 3, "Show carts with the wrong length|hditems|AudFmtMode=\"0\" LenErr=\"1\""},
                          Case{rtPlayLogReport, "PlayLogReports.ls3", 3, "Show carts played in the last 7 days|logs|PlayedRec=\"168\""},
                          Case{rtClientReport, "ClientReports.ls3", 1, "Show All Clients|heads|"},
                          Case{rtScheduledLogReport, "ScheduledLogReports.ls3", 1, "Underrunning Hours+Missing Items|scheduledlog|"}}) {
        const ReportSettingsList list = LoadReportSettingsList(c.type);
        EXPECT_EQ(list.size(), c.presets + 1) << c.file;
        const QString path = ReportSettingsListPath(c.type);
        EXPECT_EQ(QFileInfo(path).fileName(), c.file);
        // Only the text before the first carriage return is compared, which is the first preset's
        // line.
        EXPECT_EQ(bftest::ReadFile(path).split('\r').first(), QByteArray(c.firstLine)) << c.file;
    }
    // An unknown type gives a list without even the blank entry 0, so isEmpty tells it apart from
    // a known type that has no sets.
    EXPECT_TRUE(LoadReportSettingsList(7).isEmpty());
    EXPECT_EQ(ReportSettingsListPath(-1), "");
}

TEST_F(ReportSettings, CopyrightPresetsBecomeSixXmlFilesKeepingTheirEscapes)
{
    const ReportSettingsList list = LoadReportSettingsList(rtCopyrightReport);
    ASSERT_EQ(list.size(), 7);
    EXPECT_EQ(QDir(ReportSettingsFolder(rtCopyrightReport)).entryList({"*.xml"}).size(), 6);
    EXPECT_EQ(QDir(ReportSettingsFolder(rtCopyrightReport)).dirName(), "CopyrightReports");
    const QByteArray ppl = bftest::ReadFile(ReportSettingsFolder(rtCopyrightReport) + "/UK PPL Return.xml");
    EXPECT_TRUE(ppl.startsWith("<copyrightReport appVersion=\"4.2.17\">")) << ppl.constData();
    EXPECT_TRUE(ppl.contains("<iconRef>clockpanel</iconRef>"));
    // The first load had to create the files; this one reads them back, so it shows what survives
    // the trip through XML.
    const ReportSettingsList again = LoadReportSettingsList(rtCopyrightReport);
    // Without this flag the test would pass if the set were missing, since the check inside the
    // loop would simply not run.
    bool found = false;
    for (const auto& e : again)
        if (e.Name == "UK PPL Return") {
            found = true;
            // The {22} marks must come back exactly as they were stored, not turned into another
            // character.
            EXPECT_TRUE(e.LegacySettings.startsWith("CSVFormat=\"UKPPL\" PlayedRec=\"24\" ReportSpecific=\"CW0={22}795{22} CW1={22}1005{22}"))
                << e.LegacySettings.toStdString();
        }
    EXPECT_TRUE(found);
}

TEST_F(ReportSettings, SaveRenameDeleteRoundTripThroughTheFile)
{
    LoadReportSettingsList(rtAdvertReport);
    // Blanks around the name are trimmed, and the name really used is returned. With true as the
    // last argument the given name is taken without a prompt, so no input is queued here.
    EXPECT_EQ(SaveReportSettingsAs(rtAdvertReport, "  Spring  ", "ear", "AvailableFixed=\"1\" HDStart=\"5\"", {}, true),
              "Spring");
    ReportSettingsList list = LoadReportSettingsList(rtAdvertReport);
    ASSERT_EQ(list.size(), 6);
    // A new set goes to the end of the list, after the four presets.
    EXPECT_EQ(list[5].Name, "Spring");
    EXPECT_EQ(list[5].IconRef, "ear");
    EXPECT_EQ(list[5].LegacySettings, "AvailableFixed=\"1\" HDStart=\"5\"");

    ASSERT_TRUE(RenameReportSettings(rtAdvertReport, 5, "Summer"));
    // A name another set has (letter case and blanks aside) is refused.
    EXPECT_FALSE(RenameReportSettings(rtAdvertReport, 5, " show old adverts "));
    // The message quotes the name as typed, trimmed but in its own letter case, not the stored
    // 'Show old Adverts'.
    EXPECT_EQ(mRoot.Ui().Records().back().text, "There is already a set of Report Settings saved as 'show old adverts'");
    EXPECT_FALSE(RenameReportSettings(rtAdvertReport, 5, "(Summer)"));
    EXPECT_FALSE(RenameReportSettings(rtAdvertReport, 5, "a|b"));
    // There are only five sets, so index 9 is refused.
    EXPECT_FALSE(RenameReportSettings(rtAdvertReport, 9, "Nine"));
    // Deleting entry 1 moves the later sets down by one, so Summer goes from 5 to 4. An index from
    // before a delete must not be used after it.
    ASSERT_TRUE(DeleteReportSettings(rtAdvertReport, 1));
    list = LoadReportSettingsList(rtAdvertReport);
    EXPECT_EQ(NamesOf(list), QStringList({"Show Adverts due 'On-Air' soon", "Show old Adverts", "Show All Adverts", "Summer"}));
    EXPECT_TRUE(bftest::ReadFile(ReportSettingsListPath(rtAdvertReport)).endsWith("Summer|ear|AvailableFixed=\"1\" HDStart=\"5\"\r\n"));

    // Every set deleted: the presets come back on the next load.
    for (int i = 4; i >= 1; --i)
        ASSERT_TRUE(DeleteReportSettings(rtAdvertReport, i));
    // An empty file counts as having no sets and brings the presets back. A file with unreadable
    // lines in it does not, as the test of damaged files shows.
    EXPECT_EQ(bftest::ReadFile(ReportSettingsListPath(rtAdvertReport)), QByteArray());
    EXPECT_EQ(LoadReportSettingsList(rtAdvertReport).size(), 5);
}

TEST_F(ReportSettings, OverwriteQuestionAnswersDecide)
{
    struct Case {
        int answer;
        int sets;
        const char* stored;
        const char* result;
    };
    // Yes replaces the stored settings and keeps one set. No leaves the old set alone and adds a
    // second one of nearly the same name. Cancel changes nothing and returns an empty name, which
    // is how the caller learns that nothing was saved.
    for (const Case& c : {Case{platform::vbYes, 1, "DateSelection=\"48\"", "night"},
                          Case{platform::vbNo, 2, "", "night"},
                          Case{platform::vbCancel, 1, "", ""}}) {
        bftest::TempDataRoot root;
        // The list is built with its blank entry 0, so that Night lands at index 1 when it is
        // loaded again.
        ReportSettingsList list{ReportSettingsEntry{}};
        ReportSettingsEntry night;
        night.Name = "Night";
        night.IconRef = "logs";
        list << night;
        ASSERT_TRUE(SaveReportSettingsList(rtScheduledLogReport, list));
        // The typed name differs from Night in letter case and a trailing blank, yet still counts
        // as the same name and raises the question.
        root.Ui().QueueInput("night ");
        root.Ui().QueueAnswer(c.answer);
        int told = 0;
        ReportWindowsFN::SetSettingsSavedHandler([&] { ++told; });
        EXPECT_EQ(SaveReportSettingsAs(rtScheduledLogReport, "Night", "logs", "DateSelection=\"48\"", {}, false), c.result);
        // The handler refers to the local counter, so it must be removed before this pass of the
        // loop ends. Only EXPECT checks stand between setting and clearing it, as a failed ASSERT
        // would return and leave it behind.
        ReportWindowsFN::SetSettingsSavedHandler({});
        EXPECT_EQ(told, c.answer == platform::vbCancel ? 0 : 1) << "the main window's trees are rebuilt unless cancelled";
        const ReportSettingsList after = LoadReportSettingsList(rtScheduledLogReport);
        EXPECT_EQ(after.size() - 1, c.sets) << c.answer;
        EXPECT_EQ(after[1].LegacySettings, c.stored) << c.answer;
        // Even after Yes the set keeps its old spelling, although the call returned the name as
        // typed.
        EXPECT_EQ(after[1].Name, "Night");
    }
}

TEST_F(ReportSettings, DamagedFilesKeepTheUsersLists)
{
    // Of the four lines only two load: a line needs three fields, so the one without bars and the
    // one with two fields are skipped, and a fourth field is ignored.
    const QByteArray mine = "Mine|logs|PlayedRec=\"24\"\r\nbroken line without bars\r\nHalf|logs\r\nOther|logs|Chart=\"1\"|extra\r\n";
    struct Case {
        const char* name;
        QByteArray inf;
    };
    // A version that is absent or cannot be read as three numbers must not make the loader replace
    // the user's list with presets.
    for (const Case& c : {Case{"no companion", QByteArray()}, Case{"no dot", "[General]\r\nAppVersion=4\r\n"},
                          Case{"two parts", "[General]\r\nAppVersion=4.1\r\n"},
                          Case{"not numbers", "[General]\r\nAppVersion=a.b.c\r\n"}}) {
        bftest::TempDataRoot root;
        const QString path = ReportSettingsListPath(rtPlayLogReport);
        ASSERT_TRUE(bftest::WriteFile(path, mine));
        if (!c.inf.isEmpty()) {
            ASSERT_TRUE(bftest::WriteFile(QFileInfo(path).path() + "/PlayLogReports.inf", c.inf));
        }
        const ReportSettingsList list = LoadReportSettingsList(rtPlayLogReport);
        EXPECT_EQ(NamesOf(list), QStringList({"Mine", "Other"})) << c.name;
        EXPECT_EQ(list.last().LegacySettings, "Chart=\"1\"");
        // Loading does not write the file back, so even the lines it skipped are still there.
        EXPECT_EQ(bftest::ReadFile(path), mine) << c.name;
    }
    // A file of nothing but damaged lines is an empty list, and stays.
    bftest::TempDataRoot root;
    const QString path = ReportSettingsListPath(rtPlayLogReport);
    ASSERT_TRUE(bftest::WriteFile(path, "garbage\r\n"));
    // Just the blank entry 0: the file is not empty, so no presets are put in its place.
    EXPECT_EQ(LoadReportSettingsList(rtPlayLogReport).size(), 1);
    EXPECT_EQ(bftest::ReadFile(path), QByteArray("garbage\r\n"));
}

TEST_F(ReportSettings, AFailedWriteKeepsTheOldListAndSaysSo)
{
    LoadReportSettingsList(rtAdvertReport);
    const QString path = ReportSettingsListPath(rtAdvertReport);
    const QByteArray before = bftest::ReadFile(path);
    ReportSettingsList list = LoadReportSettingsList(rtAdvertReport);
    // One set fewer, so the list to be saved differs from the one on disk.
    list.removeAt(1);
    // The new list cannot be put in place of the old one: a folder stands in its way.
    const QString blocked = path + ".blocked";
    ASSERT_TRUE(QFile::rename(path, blocked));
    // Makes a folder with the list file's own name, which a file cannot replace.
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(SaveReportSettingsList(rtAdvertReport, list));
    ASSERT_FALSE(mRoot.Ui().Records().empty());
    EXPECT_TRUE(mRoot.Ui().Records().back().text.startsWith("Your Report settings could not be saved"));
    EXPECT_EQ(mRoot.Ui().Records().back().style, platform::vbExclamation);
    // The folder has to go first, because QFile::rename will not overwrite something that already
    // has the name.
    ASSERT_TRUE(QDir(path).removeRecursively());
    ASSERT_TRUE(QFile::rename(blocked, path));
    EXPECT_EQ(bftest::ReadFile(path), before);
}

TEST_F(ReportSettings, CopyrightSetsWithClashingFileNamesStayApartAndDeleteTakesTheFile)
{
    LoadReportSettingsList(rtCopyrightReport);
    const QString folder = ReportSettingsFolder(rtCopyrightReport);
    EXPECT_EQ(SaveReportSettingsAs(rtCopyrightReport, "A/B", "clockpanel", "PlayedRec=\"1\"", {}, true), "A/B");
    EXPECT_EQ(SaveReportSettingsAs(rtCopyrightReport, "A:B", "clockpanel", "PlayedRec=\"2\"", {}, true), "A:B");
    // The slash and the colon are left out of file names, so A/B and A:B both come to AB and the
    // second gets a number. The full names are kept apart from the file names, as the next load
    // shows.
    EXPECT_TRUE(QFileInfo::exists(folder + "/AB.xml"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/AB (2).xml"));
    ReportSettingsList list = LoadReportSettingsList(rtCopyrightReport);
    // The sets are looked up by name, so the test does not depend on the order in which the folder
    // is read. Zero can mean not found because entry 0 is never a real set.
    int ab = 0, acb = 0;
    for (int i = 1; i < list.size(); ++i) {
        if (list[i].Name == "A/B")
            ab = i;
        if (list[i].Name == "A:B")
            acb = i;
    }
    ASSERT_GT(ab, 0);
    ASSERT_GT(acb, 0);
    EXPECT_EQ(list[acb].LegacySettings, "PlayedRec=\"2\"");
    // Every character of this name is dropped, which leaves nothing to call the file, so the save
    // is refused.
    EXPECT_EQ(SaveReportSettingsAs(rtCopyrightReport, "\\/:*", "clockpanel", "", {}, true), "");
    EXPECT_EQ(mRoot.Ui().Records().back().text, "That is not a valid name for a Report");

    ASSERT_TRUE(DeleteReportSettings(rtCopyrightReport, acb));
    EXPECT_FALSE(QFileInfo::exists(folder + "/AB (2).xml"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/AB.xml"));
    list = LoadReportSettingsList(rtCopyrightReport);
    // Six presets, A/B and the blank entry 0.
    EXPECT_EQ(list.size(), 8);
    for (int i = 1; i < list.size(); ++i)
        if (list[i].Name == "A/B") {
            ASSERT_TRUE(RenameReportSettings(rtCopyrightReport, i, "Weekly"));
        }
    EXPECT_FALSE(QFileInfo::exists(folder + "/AB.xml"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/Weekly.xml"));
    EXPECT_TRUE(NamesOf(LoadReportSettingsList(rtCopyrightReport)).contains("Weekly"));
}

TEST_F(ReportSettings, NameRulesInTheirOrder)
{
    EXPECT_EQ(ReportNameProblem("   ", true), "You must enter a name for this report");
    EXPECT_EQ(ReportNameProblem("a|b", true), "You cannot include the '|' character in Report names");
    EXPECT_EQ(ReportNameProblem("(x", true), "You cannot start a Report name with the '(' character");
    // The opening bracket is refused only when the second argument is true, and only as the first
    // character: 'x (y)' passes. An empty result means the name is fine.
    EXPECT_EQ(ReportNameProblem("(x", false), "");
    EXPECT_EQ(ReportNameProblem("x (y)", true), "");
}

TEST_F(ReportSettings, AnOlderCopyrightListBecomesXmlOnlyWhenItIsRecentEnough)
{
    struct Case {
        const char* version;
        bool converted;
    };
    // The line is drawn at 3.5.12, and the cases stand on both sides of it. A list from an earlier
    // version is passed over and the presets are written instead; from 3.5.12 on, its sets become
    // XML files and no presets are added.
    for (const Case& c : {Case{"3.5.11", false}, Case{"3.5.12", true}, Case{"4.0.0", true}}) {
        bftest::TempDataRoot root;
        const QString list = ReportSettingsListPath(rtCopyrightReport);
        const QByteArray mine = "My Return|clockpanel|CSVFormat=\"UKPPL\"\r\n";
        ASSERT_TRUE(bftest::WriteFile(list, mine));
        ASSERT_TRUE(bftest::WriteFile(QFileInfo(list).path() + "/CopyrightReports.inf",
                                      QByteArray("[General]\r\nAppVersion=") + c.version + "\r\n"));
        const ReportSettingsList sets = LoadReportSettingsList(rtCopyrightReport);
        EXPECT_EQ(NamesOf(sets).contains("My Return"), c.converted) << c.version;
        EXPECT_EQ(NamesOf(sets).contains("UK PPL Return"), !c.converted) << c.version;
        EXPECT_EQ(QFileInfo::exists(ReportSettingsFolder(rtCopyrightReport) + "/My Return.xml"), c.converted) << c.version;
        EXPECT_EQ(bftest::ReadFile(list), mine) << "the older list stays where it is";
    }
}

TEST_F(ReportSettings, AFailedCopyrightSaveIsReportedAsTheProblemItWas)
{
    // A file where the sets' folder would be: the set cannot be written there.
    const QString folder = ReportSettingsFolder(rtCopyrightReport);
    // removeRecursively also succeeds when there is no such folder, so this holds whether or not
    // one was made.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(bftest::WriteFile(folder, "not a folder"));
    // Taken before the save, so that the path in the message can be compared with the one the set
    // should have had.
    const QString path = ReportSettingsXmlPath(rtCopyrightReport, "Night Return");
    EXPECT_EQ(SaveReportSettingsAs(rtCopyrightReport, "Night Return", "clockpanel", "PlayedRec=\"24\"", {}, true), "");
    ASSERT_FALSE(mRoot.Ui().Records().empty());
    const auto& said = mRoot.Ui().Records().back();
    EXPECT_TRUE(said.text.startsWith("There was a problem saving the Report settings to '" + QDir::toNativeSeparators(path)
                                     + "' and the error's description was reported as : \n\n\""))
        << said.text.toStdString();
    EXPECT_EQ(said.style, platform::vbExclamation);
    EXPECT_EQ(bftest::ReadFile(folder), "not a folder") << "nothing was put in its place";
}
