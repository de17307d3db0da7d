// The scripts the README gives, started as a new user starts them.
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Both paths are fixed when the tests are compiled. The macros have to be string literals, as
// QStringLiteral takes nothing else.
const QString kSource = QStringLiteral(BF_SOURCE_DIR);
const QString kBuild = QStringLiteral(BF_BUILD_DIR);

// The exit code stays -1 when the script was killed or crashed, so it can't be mistaken for
// success. Tests look at finished first, since the other fields mean little for a script that did
// not end by itself.
struct ScriptRun {
    bool finished = false;
    int exitCode = -1;
    QString errors;
    qint64 ms = 0;
};

// Starts the script through bash, so it needs no execute permission, with the source folder as its
// working directory. The call blocks until the script ends or the timeout passes, and keeps the
// error output, where the tests look for messages.
ScriptRun runScript(const QString& script, const QStringList& arguments, const QProcessEnvironment& env,
                    int timeoutMs = 60000)
{
    ScriptRun run;
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(kSource);
    QElapsedTimer timer;
    timer.start();
    p.start("bash", QStringList{kSource + "/" + script} + arguments);
    run.finished = p.waitForFinished(timeoutMs);
    run.ms = timer.elapsed();
    if (!run.finished) {
        p.kill();
        // Waits again after the kill so that the process is gone and its exit status is known
        // before it is read.
        p.waitForFinished(5000);
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

// Stand-ins for the package manager and the build tool that only note they were called.
QProcessEnvironment withStubs(const bftest::TempDataRoot& root, const QStringList& tools)
{
    const QString bin = root.File("stubs");
    QDir().mkpath(bin);
    for (const QString& tool : tools) {
        const QString path = bin + "/" + tool;
        // The stub adds its own name to the file "called" under the test's root and then fails, so
        // a script that does reach for the tool gets no further help from it.
        bftest::WriteFile(path, QString("#!/bin/sh\necho %1 >> \"%2/called\"\nexit 1\n").arg(tool, root.Path()).toUtf8());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The stub folder goes to the front of PATH so that it wins over the real tools, while the
    // rest of the system stays reachable.
    env.insert("PATH", bin + ":" + env.value("PATH"));
    return env;
}

// Gives one line for each stub call. The file comes into being with the first call, so empty text
// means that no stub was run.
QString called(const bftest::TempDataRoot& root)
{
    return QString::fromUtf8(bftest::ReadFile(root.File("called")));
}

} // namespace

// Needs a machine that already has the packages. dpkg-query is not replaced, so the real package
// database can be asked, while a call to apt-get, apt or sudo would be noted.
TEST(Scripts, InstallingWhenEverythingIsInstalledLeavesThePackageManagerAlone)
{
    if (QStandardPaths::findExecutable("dpkg-query").isEmpty())
        GTEST_SKIP() << "not a Debian system";
    bftest::TempDataRoot root;
    const ScriptRun run = runScript("scripts/install-deps.sh", {}, withStubs(root, {"apt-get", "apt", "sudo"}));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(called(root), "") << "every package name must resolve to an installed package";
}

TEST(Scripts, RunWithoutADisplaySaysHowToGetOneAndStartsNothing)
{
    bftest::TempDataRoot root;
    QProcessEnvironment env = withStubs(root, {"apt-get", "sudo", "cmake", "xvfb-run"});
    // A developer's session usually sets some of these, and one left in place could count as a
    // screen.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "BREAKFILL_VIRTUAL_SCREEN"})
        env.remove(name);
    // Points at a folder inside the temporary root, so the real build is not touched.
    env.insert("BUILD_DIR", root.File("build"));
    const ScriptRun run = runScript("scripts/run.sh", {}, env, 20000);
    ASSERT_TRUE(run.finished) << "it must not wait on a screen nobody sees";
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains("No display found")) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("BREAKFILL_VIRTUAL_SCREEN=1")) << run.errors.toStdString();
    EXPECT_EQ(called(root), "") << "nothing is built or started";
}

// Checks the command run.sh gives to the build tool, then asks Ninja what the named target would
// really build. The second half is skipped without Ninja or a Ninja build folder, after the first
// half has already been checked.
TEST(Scripts, RunBuildsOnlyTheProgramsAndTheirLibraries)
{
    bftest::TempDataRoot root;
    QProcessEnvironment env = withStubs(root, {"apt-get", "sudo"});
    // A build tool that notes how it is called and does nothing.
    const QString cmake = root.File("stubs/cmake");
    // Unlike the other stubs this one succeeds, so the script carries on as after a good build,
    // and it notes its arguments too. withStubs has to run first because it makes the folder.
    bftest::WriteFile(cmake, QString("#!/bin/sh\necho \"cmake $*\" >> \"%1/called\"\nexit 0\n").arg(root.Path()).toUtf8());
    QFile::setPermissions(cmake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("BUILD_DIR", root.File("build"));
    env.insert("BUILD_JOBS", "3");
    const ScriptRun run = runScript("scripts/run.sh", {"/SILENT", "/QUIT"}, env, 20000);
    ASSERT_TRUE(run.finished);
    // A configure call would be noted as well, so only lines with --build are counted. Asserting
    // exactly one also guards the use of builds[0] below.
    const QStringList builds = called(root).split('\n').filter("--build");
    ASSERT_EQ(builds.size(), 1) << called(root).toStdString();
    EXPECT_TRUE(builds[0].contains("--target programs")) << builds[0].toStdString();
    EXPECT_TRUE(builds[0].contains("-j 3")) << builds[0].toStdString();

    // What that target builds: the programs, no test and no benchmark.
    if (QStandardPaths::findExecutable("ninja").isEmpty() || !QFile::exists(kBuild + "/build.ninja"))
        GTEST_SKIP() << "no Ninja build folder";
    QProcess ninja;
    // "-t commands" prints the commands needed for the target without running them, so nothing is
    // built here.
    ninja.start("ninja", {"-C", kBuild, "-t", "commands", "programs"});
    ASSERT_TRUE(ninja.waitForFinished(60000));
    const QString commands = QString::fromLocal8Bit(ninja.readAllStandardOutput());
    for (const char* program : {"bin/CorvaneBreakfill4", "bin/breakfill-admin", "bin/breakfill-workbook-reader",
                                "bin/ProfileDesk4"})
        EXPECT_TRUE(commands.contains(program)) << program;
    // Compile and link commands contain the paths of their inputs, so a test or benchmark pulled
    // into the target would show up in this text.
    for (const char* other : {"/tests/", "/benchmarks/", "gtest"})
        EXPECT_FALSE(commands.contains(other)) << other << " is built too";
}

// Runs the real program from the current build on a virtual screen, so it needs a finished build
// as well as Xvfb.
TEST(Scripts, ScreenshotIsTakenOnceTheMainWindowIsUp)
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    bftest::TempDataRoot root;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BUILD_DIR", kBuild);
    // A platform inherited from the test run, such as offscreen, would keep the window off the X
    // screen that is photographed.
    env.remove("QT_QPA_PLATFORM");
    const QString out = root.File("main.png");
    const ScriptRun run = runScript("tests/screenshot-main-window.sh", {out}, env, 60000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // A PNG file begins with byte 0x89 and the letters PNG, so this tells a real image from an
    // empty or missing file. The hex escape ends before P, which is not a hex digit.
    EXPECT_TRUE(bftest::ReadFile(out).startsWith("\x89PNG"));
    // The script waits for start-up's last trace line, and gives up when it never comes.
    EXPECT_FALSE(run.errors.contains("did not finish loading")) << run.errors.toStdString();
}
