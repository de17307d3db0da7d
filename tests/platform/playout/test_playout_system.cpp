/*
 * Checks a LocalPlayoutSystem from outside: where its data folders lie, when it opens and starts,
 * whom it tells about actions, and how it keeps its computers and lists its support files. A
 * TempDataRoot comes first in each test, so the system made after it works under a root of the
 * test's own. Where a call would ask the user, the answer is queued in root.Ui() beforehand, and
 * what was said is read back from the same place. Opening has to come before starting, and a zero
 * from OpenSystem means that it failed.
 */
#include "platform/playout/LocalPlayoutSystem.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using platform::LocalPlayoutSystem;

namespace {
// Keeps each call as one line of text, so that a test can compare the content, the order and the
// number of calls in a single check.
class Host : public IPlaySysCallback {
public:
    void LogAction(qint32 category, qint32 eventType, const QString& action, const QString& area,
                   qint32 success) override
    {
        // Both texts go in with one arg call, so a place marker inside action is not filled with
        // area.
        lines << QString("%1|%2|%3|%4|%5").arg(category).arg(eventType).arg(action, area).arg(success);
    }
    QStringList lines;
};
} // namespace

TEST(PlayoutSystem, DataPathsAreFoldersUnderTheDataRootAndCanBeMoved)
{
    bftest::TempDataRoot root;
    LocalPlayoutSystem sys;
    // These numbers stand for folders, and asking for one is enough to have it made.
    for (qint32 n : {1, 4, 5, 6}) {
        const QString p = sys.DataPath(n);
        SCOPED_TRACE(n);
        EXPECT_TRUE(p.startsWith(root.Path())) << p.toStdString();
        EXPECT_FALSE(p.endsWith('/'));
        EXPECT_TRUE(QFileInfo(p).isDir()) << "created when missing";
    }
    EXPECT_TRUE(sys.DataPath(8).isEmpty()) << "no server: file databases";
    EXPECT_TRUE(sys.DataPath(2).isEmpty());
    // A number that names no path is refused instead of being stored.
    EXPECT_FALSE(sys.SetDataPath(3, "/x"));

    // The closing slash is dropped and both missing folder levels are made: "elsewhere/dbs/" reads
    // back as "elsewhere/dbs".
    ASSERT_TRUE(sys.SetDataPath(6, root.File("elsewhere/dbs/")));
    EXPECT_EQ(sys.DataPath(6), root.File("elsewhere/dbs"));
    EXPECT_TRUE(QFileInfo(root.File("elsewhere/dbs")).isDir());
    // Path 8 holds a connection text, not a folder: it is trimmed at both ends, but the blank
    // between its two parts stays.
    ASSERT_TRUE(sys.SetDataPath(8, " host=db.example port=5432 "));
    EXPECT_EQ(sys.DataPath(8), "host=db.example port=5432");
}

TEST(PlayoutSystem, OpensWithAudioObjectAndMakesStationDatabases)
{
    bftest::TempDataRoot root;
    LocalPlayoutSystem sys(true);
    EXPECT_FALSE(sys.PlayoutSystemAudio());
    EXPECT_FALSE(sys.StartSystem(nullptr, 65535)) << "not open yet";
    // A profile name that steps out of its folder is turned down and leaves the system closed, so
    // the good name below still finds it unopened.
    EXPECT_EQ(sys.OpenSystem("..\\evil", 65535, true, true), 0);
    EXPECT_FALSE(sys.IsOpen());
    ASSERT_NE(sys.OpenSystem("Profile1", 65535, true, true), 0) << sys.LastError().toStdString();
    EXPECT_TRUE(sys.StartSystem(nullptr, 65535));
    ASSERT_TRUE(sys.PlayoutSystemAudio());
    EXPECT_TRUE(sys.PlayoutSystemAudio()->IsValidCartNumber("1"));
    auto db = sys.NewStationDatabase();
    ASSERT_TRUE(db);
    // A new station database is handed over closed; opening it is left to the caller.
    EXPECT_FALSE(db->IsOpen());
    EXPECT_TRUE(sys.NewStationDatabaseList());
}

TEST(PlayoutSystem, LogActionReachesAttachedHostsOnly)
{
    bftest::TempDataRoot root;
    LocalPlayoutSystem sys(true);
    Host a, b;
    sys.AttachCallback(&a);
    // Attached twice on purpose: with two actions logged, a must end with two lines, not four.
    sys.AttachCallback(&a);
    sys.AttachCallback(&b);
    sys.LogAction(2, 15, "Audio Settings Changed", "Main Audio Settings", 1);
    sys.DetachCallback(&b);
    sys.LogAction(4, 211, "x", "y", 0);
    EXPECT_EQ(a.lines, (QStringList{"2|15|Audio Settings Changed|Main Audio Settings|1", "4|211|x|y|0"}));
    EXPECT_EQ(b.lines.size(), 1);
}

TEST(PlayoutSystem, ComputersTableAndSystemNumber)
{
    bftest::TempDataRoot root;
    LocalPlayoutSystem sys;
    EXPECT_EQ(sys.ComputerCount(), 0);
    {
        // None to choose from is said, not left to a box that never comes.
        qint32 none = -1;
        QString nobody;
        EXPECT_FALSE(sys.ChooseComputer(none, nobody));
        EXPECT_EQ(root.Ui().Messages(),
                  QStringList{"No computers are registered with the playout system, so there is none to choose."});
        root.Ui().Clear();
    }
    // A name of blanks alone gives 0 and uses up no number, which is why "Studio A" still becomes
    // 1.
    EXPECT_EQ(sys.AddComputer("  ", "blank"), 0);
    EXPECT_EQ(sys.AddComputer("Studio A", "on air"), 1);
    EXPECT_EQ(sys.AddComputer("Production", ""), 2);
    EXPECT_EQ(sys.ComputerCount(), 2);
    EXPECT_EQ(sys.Computer(2), (QStringList{"Production", ""}));
    EXPECT_TRUE(sys.Computer(3).isEmpty());
    // Numbers start at 1, so 0 is as unknown as 3, and both give an empty list.
    EXPECT_TRUE(sys.Computer(0).isEmpty());
    // An existing record can be renamed; no record is made by it, nor one without a name.
    EXPECT_TRUE(sys.SetComputer(2, " Production B ", "edits"));
    EXPECT_EQ(sys.Computer(2), (QStringList{"Production B", "edits"}));
    EXPECT_FALSE(sys.SetComputer(3, "Studio C", ""));
    EXPECT_FALSE(sys.SetComputer(1, "  ", "blank"));
    EXPECT_EQ(sys.ComputerCount(), 2);
    EXPECT_EQ(sys.Computer(1), (QStringList{"Studio A", "on air"}));
    // Puts the plain name back, since the choice below expects "Production".
    EXPECT_TRUE(sys.SetComputer(2, "Production", ""));

    qint32 number = -1;
    QString name;
    root.Ui().QueueInput(QString("2"));
    ASSERT_TRUE(sys.ChooseComputer(number, name));
    EXPECT_EQ(number, 2);
    EXPECT_EQ(name, "Production");
    // The 9 is answered with a message and a new question; the queue is empty by then, which
    // counts as cancelling.
    root.Ui().QueueInput(QString("9"));
    EXPECT_FALSE(sys.ChooseComputer(number, name)) << "no such computer, then cancelled";
    EXPECT_EQ(root.Ui().Messages().value(0).toStdString(), "'9' is not the number of a computer: enter a number from 1 to 2.");
    EXPECT_FALSE(sys.ChooseComputer(number, name)) << "cancelled";
    // Neither failed choice touched the caller's number, which still holds the 2 chosen before.
    EXPECT_EQ(number, 2);

    EXPECT_EQ(sys.SystemNumber(), 0);
    // A number other than 0 is handed back as it is, without a question.
    EXPECT_EQ(sys.CheckSystemNumber(3, true), 3);
    EXPECT_EQ(sys.CheckSystemNumber(0, true), 0) << "silent: nobody to ask";
    root.Ui().QueueInput(QString("x"));
    EXPECT_EQ(sys.CheckSystemNumber(0, false), 0);
    root.Ui().QueueInput(QString("7"));
    EXPECT_EQ(sys.CheckSystemNumber(0, false), 7);
    EXPECT_EQ(sys.SystemNumber(), 7);
}

TEST(PlayoutSystem, SupportFilesByFlag)
{
    bftest::TempDataRoot root;
    LocalPlayoutSystem sys;
    // Set before opening: the Audiowall file is expected below this folder, and storing the path
    // gives the general list a hive to name.
    ASSERT_TRUE(sys.SetDataPath(4, root.File("data")));
    ASSERT_NE(sys.OpenSystem("Profile1", 65535), 0);
    const QStringList general = sys.SupportFiles(IPlayoutSystem::psfGeneral);
    EXPECT_FALSE(general.isEmpty()) << "the settings hive that holds data path 4";
    for (const QString& f : general)
        EXPECT_TRUE(f.startsWith(root.File("Settings/"))) << f.toStdString();
    EXPECT_EQ(sys.SupportFiles(IPlayoutSystem::psfAudiowall), QStringList{root.File("data/Audiowall/Audiowall.db")});
    // Flags add up: the general files and the one Audiowall file.
    EXPECT_EQ(sys.SupportFiles(IPlayoutSystem::psfGeneral | IPlayoutSystem::psfAudiowall).size(), general.size() + 1);
    EXPECT_TRUE(sys.SupportFiles(0).isEmpty());
}
