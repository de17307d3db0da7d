/*
 * Checks the parts of the main window that can be tested without building one: page layout, the
 * adverts and audio trees, and menu states. Tree tests first put saved reports into an in-memory
 * store, which the tree functions then read and change. Nodes are built from that store, node keys
 * are turned back into actions or report positions, and those positions drive rename and delete.
 * Layout and menu tests compare computed values with expected ones.
 */
#include "breakfill/shell/MainMenusFN.h"
#include "breakfill/shell/MainPictures.h"
#include "breakfill/shell/MainTreesFN.h"
#include "breakfill/shell/frmMainLayout.h"
#include "platform/directory/IUserRights.h"

#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace MainTreesFN;

namespace {

// Saved report settings kept in memory for one test.
struct MemoryReports {
    // Keyed by report type; a type with nothing saved yields an empty list.
    QHash<int, ReportSettingsList> lists;
    // Set to false, the save callback reports failure and leaves the lists as they were.
    bool saveWorks = true;
    MemoryReports()
    {
        // The callbacks hold a pointer to this object, so it must stay in place for as long as
        // they are installed. A second MemoryReports takes the store over from the first.
        SetReportSettingsStore({[this](int type) { return lists.value(type); },
                                [this](int type, const ReportSettingsList& l) {
                                    if (saveWorks)
                                        lists[type] = l;
                                    return saveWorks;
                                },
                                {},
                                {}});
    }
    // Takes the callbacks out again, so that none is left pointing at a destroyed object.
    ~MemoryReports() { SetReportSettingsStore({}); }
    void add(int type, const QString& name, const QString& icon = "logs", const QString& settings = {},
             const QString& node = {})
    {
        // The record's order differs from the parameters': settings and node come before the icon.
        // The last field, the identity, stays empty, so these reports are found by position alone.
        lists[type].append({name, settings, node, icon, {}});
    }
    QStringList names(int type) const
    {
        QStringList out;
        for (const auto& s : lists.value(type))
            out << s.Name;
        return out;
    }
};

// Keeps the build order and the empty keys of grouping nodes, so one comparison covers both order
// and grouping.
QStringList keysOf(const std::vector<tyTreeNode>& nodes)
{
    QStringList out;
    for (const auto& n : nodes)
        out << n.Key;
    return out;
}

} // namespace

TEST(MainWindowLayout, PagesEndInsideTheStripAndButtonsSitInTheirCorners)
{
    using namespace frmMainLayout;
    const tyTabArea area = ComputeTabArea(TabAreaWidth, 7000);
    // Areas are left, top, width, height. The width is 3690, so the page's right edge is at 4050,
    // 90 short of 4140; its bottom is at 6910, 90 short of 7000.
    EXPECT_EQ(area.Page, (frmMainLayout::tyArea{360, 60, 4140 - 90 - 360, 6850}));

    const tyAdvertsPage adverts = ComputeAdvertsPage(3000, 5000);
    // Left 2025 plus width 975 gives 3000, and top 3965 plus height 1035 gives 5000: the button
    // fills the bottom right corner exactly.
    EXPECT_EQ(adverts.OpenAdverts, (frmMainLayout::tyArea{2025, 5000 - 1035, 975, 1035})) << "bottom edge on the page's edge";
    EXPECT_EQ(adverts.ScheduleAdverts, (frmMainLayout::tyArea{0, 5000 - 1035, 1905, 1035}));
    // The height is 3605, so the tree runs from 300 to 3905 and leaves 60 above the buttons, which
    // start at 3965.
    EXPECT_EQ(adverts.Tree, (frmMainLayout::tyArea{0, 300, 3000, 5000 - 1035 - 300 - 60}));
    EXPECT_EQ(adverts.OpenStationDatabase.Left, (3000 - adverts.OpenStationDatabase.Width) / 2);

    const tyAudioPage audio = ComputeAudioPage(3000, 5000);
    EXPECT_EQ(audio.OpenAudio.Bottom(), 5000 - 60) << "60 twips above the bottom edge";
    EXPECT_EQ(audio.OpenAudio.Left, 2025);
    EXPECT_EQ(audio.Tree.Height, audio.OpenAudio.Top - 300 - 60);
    // A name that is not in the table gives an area of zero width instead of an error.
    EXPECT_EQ(Place("picPlayers").Width, 0) << "not a table entry";
    EXPECT_EQ(Place("picMainTabs").Width, 4140);
}

TEST(MainWindowTrees, NodeTablesInOrderWithTheSavedReportsBetweenTheirFixedEntries)
{
    MemoryReports reports;
    reports.add(rtAdvertReport, "Weekly", "pound", "A=\"1\"");
    reports.add(rtAdvertReport, "Weekly", "pound", "A=\"2\"");
    reports.add(rtCopyrightReport, "PPL", "clockpanel", "Legacy", "<Settings/>");
    reports.add(rtCopyrightReport, "PRS", "clockpanel", "Legacy only");
    reports.add(rtScheduledLogReport, "Broken icon", "nosuchicon");
    reports.add(rtScheduledLogReport, "Second", "logs");

    const auto adverts = BuildNodes(tAdverts);
    // Saved reports stand between their kind's plain entry and its "new" entry, numbered from 1 in
    // stored order. The two "Weekly" sets therefore become ADVERTREPORT1 and ADVERTREPORT2, at
    // indexes 4 and 5.
    EXPECT_EQ(keysOf(adverts), (QStringList{"", "", "ADVERTnew", "ADVERTREPORT", "ADVERTREPORT1", "ADVERTREPORT2",
                                           "ADVERTREPORTnew", "", "SCHEDULEADVERTS", "", "DISPLAYBREAKS",
                                           "DISPLAYADVERTS", "DISPLAYADVERTSPERHOUR"}));
    EXPECT_EQ(adverts[4].Text, "Weekly");
    EXPECT_EQ(adverts[5].Tag, "A=\"2\"") << "two saved reports of one name keep their own settings";
    EXPECT_TRUE(adverts[2].Selected);
    EXPECT_EQ(adverts[0].ExpandedImage, "open");

    const auto audio = BuildNodes(tAudio);
    EXPECT_EQ(keysOf(audio),
              (QStringList{"", "", "IMPORTCD", "IMPORTFILES", "", "AUDIOREPORT", "AUDIOREPORTnew", "", "PLAYLOGREPORT",
                           "PLAYLOGREPORTnew", "", "COPYRIGHT", "COPYRIGHT1", "COPYRIGHT2", "COPYRIGHTnew", "",
                           "SCHEDULEDLOG", "SCHEDULEDLOG1", "SCHEDULEDLOG2", "SCHEDULEDLOGnew"}))
        << "every saved set is shown";
    // This set was saved with both plain settings and XML, and the XML wins. The next one has no
    // XML, so its plain settings become the tag.
    EXPECT_EQ(audio[12].Tag, "<Settings/>") << "copyright keeps its XML settings";
    EXPECT_EQ(audio[13].Tag, "Legacy only");
    EXPECT_EQ(audio[17].Text, "Broken icon");
    EXPECT_EQ(audio[17].Image, "scheduledlog") << "an unknown picture gives way to its kind's";
    EXPECT_EQ(audio[18].Image, "logs");
    EXPECT_EQ(audio[19].Image, "scheduledlog");
    EXPECT_TRUE(audio[2].Selected);
}

TEST(MainWindowTrees, EveryImageKeyHasAPicture)
{
    for (const char* key : kImageKeys)
        EXPECT_FALSE(MainPictures::TreeIcon(key).isNull()) << key;
    EXPECT_FALSE(MainPictures::TreeIcon("ear").isNull()) << "the adverts report's sets";
}

TEST(MainWindowTrees, KeysDecideTheActionWithoutRegardToCase)
{
    struct Case {
        enTree tree;
        const char* key;
        enNodeAction action;
        // For import nodes 1 means CD and 2 means files; 0 stands for any other import key and for
        // actions that are no import.
        int source;
    };
    // Keys are judged per tree: IMPORTCD does nothing in the adverts tree. A number after a report
    // key still means opening that kind of report, while "new" in any case means creating one.
    const Case cases[] = {
        {tAdverts, "advertNEW", naNewAdvert, 0},
        {tAdverts, "ADVERTREPORT", naAdvertReport, 0},
        {tAdverts, "ADVERTREPORT10", naAdvertReport, 0}, // ends in T, 1, 0: not a creating entry
        {tAdverts, "ADVERTREPORTnew", naNewAdvertReport, 0},
        {tAdverts, "scheduleadverts", naScheduleAdverts, 0},
        {tAdverts, "DISPLAYADVERTSPERHOUR", naDisplayAdvertsPerHour, 0},
        {tAdverts, "IMPORTCD", naNone, 0},
        {tAudio, "IMPORTCD", naImport, 1},
        {tAudio, "importfiles", naImport, 2},
        {tAudio, "IMPORTX", naImport, 0},
        {tAudio, "PLAYLOGREPORT3", naPlayLogReport, 0},
        {tAudio, "AUDIOREPORTNEW", naNewAudioReport, 0},
        {tAudio, "COPYRIGHT", naCopyrightReport, 0},
        {tAudio, "SCHEDULEDLOGnew", naNewScheduledLogReport, 0},
        {tAudio, "", naNone, 0},
    };
    for (const Case& c : cases) {
        const tyNodeAction a = ActionOf(c.tree, c.key);
        EXPECT_EQ(a.Action, c.action) << c.key;
        EXPECT_EQ(a.ImportSource, c.source) << c.key;
    }
    // Opening needs all three: a node below the root, a key, and a window that is built. Each
    // refusal here fails just one of them.
    EXPECT_FALSE(OpenEnabled(false, "ADVERTnew", true)) << "the root";
    EXPECT_FALSE(OpenEnabled(true, "", true)) << "a grouping node";
    EXPECT_FALSE(OpenEnabled(true, "ADVERTnew", false)) << "a node whose window is not built";
    EXPECT_TRUE(OpenEnabled(true, "SCHEDULEADVERTS", true));
}

TEST(MainWindowTrees, RightClickTargetsOnlySavedReports)
{
    struct Case {
        enTree tree;
        const char* key;
        // A type of -1 means the key belongs to no report kind. A number of 0 means the kind is
        // known but the node is not a saved report.
        int type, number;
    };
    // The whole trailing number counts, so SCHEDULEDLOG10 is report 10, not report 1.
    const Case cases[] = {{tAdverts, "ADVERTREPORT3", rtAdvertReport, 3},
                          {tAdverts, "ADVERTREPORT", rtAdvertReport, 0},
                          {tAdverts, "ADVERTREPORTnew", rtAdvertReport, 0},
                          {tAdverts, "SCHEDULEADVERTS", -1, 0},
                          {tAudio, "SCHEDULEDLOG10", rtScheduledLogReport, 10},
                          {tAudio, "playlogreport2", rtPlayLogReport, 2},
                          {tAudio, "AUDIOREPORT1", rtAudioReport, 1},
                          {tAudio, "COPYRIGHT7", rtCopyrightReport, 7},
                          {tAudio, "IMPORTCD", -1, 0}};
    for (const Case& c : cases) {
        const tyReportTarget t = ReportTargetOf(c.tree, c.key);
        EXPECT_EQ(t.Type, c.type) << c.key;
        EXPECT_EQ(t.Number, c.number) << c.key;
    }
}

TEST(MainWindowTrees, RenameAndDeleteWorkOnTheStoredPositions)
{
    MemoryReports reports;
    for (const char* n : {"One", "Two", "Three", "Four"})
        reports.add(rtPlayLogReport, n);
    // Positions count from 1, so this removes "Two"; "Three" and "Four" move up to positions 2 and
    // 3.
    EXPECT_EQ(DeleteSavedReport({rtPlayLogReport, 2, {}}), rcStored);
    EXPECT_EQ(reports.names(rtPlayLogReport), (QStringList{"One", "Three", "Four"}));
    // Keys are numbered afresh on each build, so a key read before a delete can name a different
    // report afterwards.
    EXPECT_EQ(keysOf(BuildNodes(tAudio)).filter("PLAYLOGREPORT"),
              (QStringList{"PLAYLOGREPORT", "PLAYLOGREPORT1", "PLAYLOGREPORT2", "PLAYLOGREPORT3", "PLAYLOGREPORTnew"}));
    EXPECT_EQ(RenameSavedReport({rtPlayLogReport, 3, {}}, " Spaced "), rcStored);
    EXPECT_EQ(reports.names(rtPlayLogReport), (QStringList{"One", "Three", " Spaced "})) << "the fourth, blanks kept";
    // Only three reports remain, so position 4 is out of date, whereas position 0 names no saved
    // report and there is nothing to do.
    EXPECT_EQ(RenameSavedReport({rtPlayLogReport, 4, {}}, "Late"), rcOutOfDate);
    EXPECT_EQ(RenameSavedReport({rtPlayLogReport, 0, {}}, "Custom"), rcNothing);
    reports.saveWorks = false;
    EXPECT_EQ(DeleteSavedReport({rtPlayLogReport, 1, {}}), rcFailed);
    EXPECT_EQ(reports.names(rtPlayLogReport).size(), 3) << "a failed store changes nothing";

    // A set known by its identity is found wherever it stands now; one that is gone is out of date.
    MemoryReports files;
    // This second store has replaced the first, so the calls below work on these lists. The last
    // field of each set is its identity.
    files.lists[rtCopyrightReport] = {{"Alpha", {}, {}, "clockpanel", "Alpha.xml"}, {"Beta", {}, {}, "clockpanel", "Beta.xml"}};
    EXPECT_EQ(CheckTarget({rtCopyrightReport, 1, "Beta.xml"}), rcStored);
    // Position 1 holds Alpha, but the identity names Beta at position 2, and identity wins over
    // position.
    EXPECT_EQ(DeleteSavedReport({rtCopyrightReport, 1, "Beta.xml"}), rcStored) << "position 1, identity Beta";
    EXPECT_EQ(files.names(rtCopyrightReport), QStringList{"Alpha"});
    // Beta is gone. Alpha now stands at position 1 and must not be renamed in its place.
    EXPECT_EQ(RenameSavedReport({rtCopyrightReport, 1, "Beta.xml"}, "Gamma"), rcOutOfDate);
    EXPECT_EQ(files.names(rtCopyrightReport), QStringList{"Alpha"});
    // The pattern wants a digit after the name, which leaves out the plain and "new" entries.
    EXPECT_EQ(keysOf(BuildNodes(tAudio)).filter(QRegularExpression("^COPYRIGHT\\d")), QStringList{"COPYRIGHT1"});

    // Returns the message to show, or an empty string when the name is allowed. A name of blanks
    // only is refused, but blanks around a name are accepted.
    EXPECT_EQ(RenameRefusal("a|b"), "You cannot include the | character in Report names");
    EXPECT_EQ(RenameRefusal("   "), "You must enter a name for this report");
    EXPECT_EQ(RenameRefusal("(x"), "You cannot start a Report name with the '(' character");
    EXPECT_EQ(RenameRefusal(" ok "), "");
    EXPECT_EQ(DeleteQuestion("Weekly"), "Are you sure you want to delete this Report ('Weekly')?");
}

TEST(MainWindowMenus, LogInStatesFollowTheRightsInOrder)
{
    const IUserRights all(IUserRights::urAll);
    const IUserRights none(IUserRights::urEditScheduledLog);
    const IUserRights admin(IUserRights::urEditScheduledLog | IUserRights::urAdministerStationDatabase);
    // Lists the enabled entries in the order the states come, so the comparisons below check order
    // as well as rights.
    auto enabled = [](const std::vector<MainMenusFN::tyEntryState>& states) {
        QStringList on;
        for (const auto& s : states)
            if (s.Enabled)
                on << s.Name;
        return on;
    };
    EXPECT_EQ(enabled(MainMenusFN::LogInStates(all, false)),
              (QStringList{"mnuView", "mnuTools", "mnuUsersChangePassword", "mnuDirectorySettings", "mnuSettings",
                           "mnuDirectoryLog", "mnuAudioSettings", "mnuCorvaneSettings", "mnuAWMaint"}));
    // The second argument adds database maintenance at the end for a user with all rights; on the
    // next line it adds nothing for one who only edits the log.
    EXPECT_EQ(enabled(MainMenusFN::LogInStates(all, true)).last(), "mnuDBMaint");
    EXPECT_EQ(enabled(MainMenusFN::LogInStates(none, true)), (QStringList{"mnuView", "mnuTools"}));
    // The station database right opens the settings menu but not the audio, directory or other
    // settings entries.
    EXPECT_EQ(enabled(MainMenusFN::LogInStates(admin, false)), (QStringList{"mnuView", "mnuTools", "mnuSettings"}));
    EXPECT_TRUE(enabled(MainMenusFN::LogOutStates()).isEmpty());
    // The blank at the end belongs to the caption and has to match.
    EXPECT_EQ(QString(MainMenusFN::Row("mnuVelmoraSupportWebsite")->Caption), "Online Technical &Support ");
    EXPECT_EQ(QString(MainMenusFN::Row("mnuStopRecording")->Shortcut), "Shift+Ctrl+F12");
    EXPECT_FALSE(MainMenusFN::Row("mnuStopRecording")->CreatedEnabled);
}
