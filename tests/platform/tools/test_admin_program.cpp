// The admin tool as a person runs it: the built program, its exit status and what it says on
// standard error.
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "platform/tools/AdminTool.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct AdminRun {
    int code = -1;
    QString err;
};

AdminRun admin(const QString& dataRoot, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BREAKFILL_DATA_ROOT", dataRoot);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + "/breakfill-admin", args);
    AdminRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace

// An advert logs folder that is a file, or lies under one, is refused before the station
// database is made; a folder (new or there already) is taken.
TEST(AdminProgram, CreateDatabaseTakesOnlyAFolderForTheAdvertLogs)
{
    bftest::TempDataRoot root;
    ASSERT_TRUE(bftest::WriteFile(root.File("logs.txt"), "not a folder\n"));
    ASSERT_TRUE(QDir().mkpath(root.File("Existing")));
    struct Case {
        const char* name;
        QString logs;
        int code;
        const char* said;
    };
    const Case cases[] = {
        {"FileGiven", root.File("logs.txt"), platform::AdminTool::ecUsage, "is a file, not a folder"},
        {"UnderAFile", root.File("logs.txt/Adverts"), platform::AdminTool::ecUsage, "is a file, not a folder"},
        {"NewFolder", root.File("New/Adverts"), platform::AdminTool::ecOk, ""},
        {"ExistingFolder", root.File("Existing"), platform::AdminTool::ecOk, ""},
    };
    platform::LocalPlayoutSystem sys;
    for (const Case& c : cases) {
        const AdminRun r = admin(root.Path(), {"create-database", c.name, "--advert-logs", c.logs});
        EXPECT_EQ(r.code, c.code) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.said)) << c.name << ": " << r.err.toStdString();
        auto found = sys.NewStationDatabaseList()->Locator()->FindDatabase(sys.DataPath(6), sys.DataPath(8), c.name);
        EXPECT_EQ(found != nullptr, c.code == platform::AdminTool::ecOk) << c.name;
        if (c.code == platform::AdminTool::ecOk) {
            EXPECT_TRUE(QFileInfo(c.logs).isDir()) << c.name;
        }
    }
    EXPECT_TRUE(QFileInfo(root.File("logs.txt")).isFile()) << "the file given is left as it was";
}
