// Finding, counting, choosing, creating and compacting station databases, on both engines.
#include "tests/platform/stationdb/fixtures/StationDbEngines.h"

#include "platform/stationdb/StationDatabaseSchema.h"

using namespace bftest;
using platform::StationDatabaseList;

namespace {
constexpr qint32 kStation = IStationDatabaseLocator::KindStation;
}

using StationDbListTest = StationDbTest;

TEST_P(StationDbListTest, CountsFindsAndNamesTheDefault)
{
    QString first = QStringLiteral("stale");
    EXPECT_EQ(mLocator.CountDatabases(kStation, Folder(), Connection(), first), 0);
    EXPECT_TRUE(first.isEmpty());
    bool found = true;
    EXPECT_TRUE(mLocator.DefaultDatabase(kStation, Folder(), Connection(), found).isEmpty());
    EXPECT_FALSE(found);

    ASSERT_EQ(mLocator.CreateDatabase(QStringLiteral("Zulu"), QStringLiteral("Z"), kStation, Folder(), Connection()), 0)
        << mLocator.LastError().toStdString();
    EXPECT_EQ(mLocator.DefaultDatabase(kStation, Folder(), Connection(), found).toLower(), QStringLiteral("zulu"));
    EXPECT_TRUE(found);
    ASSERT_EQ(mLocator.CreateDatabase(QStringLiteral("Corvane4"), QStringLiteral("Corvane v4 Station Database"), kStation, Folder(), Connection()), 0);
    ASSERT_EQ(mLocator.CreateDatabase(QStringLiteral("alpha"), QStringLiteral("A"), kStation, Folder(), Connection()), 0);
    EXPECT_EQ(mLocator.CountDatabases(kStation, Folder(), Connection(), first), 3);
    EXPECT_EQ(first, QStringLiteral("alpha"));
    EXPECT_EQ(mLocator.DefaultDatabase(kStation, Folder(), Connection(), found).toLower(), QStringLiteral("corvane4"));

    auto info = mLocator.FindDatabase(Folder(), Connection(), QStringLiteral("CORVANE4"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Description(), QStringLiteral("Corvane v4 Station Database"));
    EXPECT_EQ(info->IsServerDatabase(), GetParam() == Engine::PostgreSql);
    EXPECT_FALSE(mLocator.FindDatabase(Folder(), Connection(), QStringLiteral("Missing")));
    // Creating a name that is there already, in another case, is refused.
    EXPECT_EQ(mLocator.CreateDatabase(QStringLiteral("ZULU"), {}, kStation, Folder(), Connection()),
              IStationDatabaseLocator::AlreadyExists);
}

TEST_P(StationDbListTest, CompactingKeepsTheData)
{
    auto db = CreateAndOpen(QStringLiteral("Compact"));
    for (int i = 1; i <= 200; ++i)
        ASSERT_TRUE(db->SaveItem(i, IScheduledLogItem()));
    ASSERT_TRUE(db->SetSettingsItem(QStringLiteral("Kept"), QStringLiteral("yes")));
    db->Close();
    EXPECT_EQ(mLocator.CompactDatabase(Folder(), Connection(), QStringLiteral("Compact")), 0) << mLocator.LastError().toStdString();
    EXPECT_EQ(mLocator.CompactDatabase(Folder(), Connection(), QStringLiteral("Missing")), IStationDatabaseLocator::NotFound);
    ASSERT_EQ(db->Open(Folder(), Connection(), QStringLiteral("Compact")), 0);
    EXPECT_EQ(db->SettingsItem(QStringLiteral("Kept")).toString(), QStringLiteral("yes"));
    EXPECT_EQ(db->LastItem()->Reference(), 200.0);
}

TEST_P(StationDbListTest, ChooserAnswersThroughTheUiService)
{
    StationDatabaseList list;
    for (const char* name : {"Breakfast", "Drive"})
        ASSERT_EQ(list.Locator()->CreateDatabase(QString::fromLatin1(name), {}, kStation, Folder(), Connection()), 0);
    auto& ui = mRoot.Ui();

    // Each answer the user might type, and what the chooser makes of it.
    const struct {
        std::optional<QString> typed;
        bool settingsRight;
        int confirm; // answer to the creation question, 0 when none is asked
        const char* chosen;
        bool messageShown;
    } cases[] = {
        {QStringLiteral("drive"), false, 0, "drive", false},
        {QStringLiteral("Breakfast.mdb"), false, 0, "breakfast", false},
        {std::nullopt, true, 0, "", false},
        {QStringLiteral("   "), true, 0, "", false},
        {QStringLiteral("Evening"), false, 0, "", true},
        {QStringLiteral("../Evening"), true, 0, "", true},
        {QStringLiteral("Evening"), true, platform::vbNo, "", false},
        {QStringLiteral("Evening"), true, platform::vbYes, "evening", false},
    };
    for (const auto& c : cases) {
        ui.Clear();
        ui.QueueInput(c.typed);
        if (c.confirm)
            ui.QueueAnswer(c.confirm);
        const QString chosen = list.ChooseDatabase(kStation, Folder(), Connection(), c.settingsRight, QStringLiteral("Drive"));
        EXPECT_EQ(chosen.toLower(), QString::fromLatin1(c.chosen)) << (c.typed ? c.typed->toStdString() : "cancel");
        ASSERT_FALSE(ui.Records().empty());
        EXPECT_EQ(ui.Records().front().kind, QStringLiteral("InputBox"));
        EXPECT_TRUE(ui.Records().front().text.contains(QLatin1String("Breakfast")));
        EXPECT_EQ(!ui.Messages().isEmpty() && !c.confirm, c.messageShown) << ui.Messages().join(QLatin1Char('|')).toStdString();
    }
    // The one created through the chooser is a complete station database.
    QString first;
    EXPECT_EQ(list.Locator()->CountDatabases(kStation, Folder(), Connection(), first), 3);
    platform::SqlStationDatabase evening;
    ASSERT_EQ(evening.Open(Folder(), Connection(), QStringLiteral("Evening")), 0);
    EXPECT_TRUE(platform::StationDatabaseSchema::MissingTables(evening.Connection()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, StationDbListTest, ::testing::Values(Engine::Sqlite, Engine::PostgreSql), EngineName);
