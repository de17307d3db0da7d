#include "platform/base/FileLock.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::FileLock;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A child process that takes the lock and waits to be killed; its pid, or -1.
pid_t holdInChild(const QString& path)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        FileLock held(path);
        const char ok = held.TryLock() ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        pause(); // the lock goes with the process, never let go by hand
        _exit(0);
    }
    char got = 0;
    const bool locked = child > 0 && read(ready[0], &got, 1) == 1 && got == '1';
    close(ready[0]);
    close(ready[1]);
    return locked ? child : -1;
}

} // namespace

// Whatever a dead holder left in the file, nobody holds it: the next taker gets it.
TEST(FileLock, AFileLeftByAHolderThatDiedNeverKeepsTheNextTakerOut)
{
    bftest::TempDataRoot root;
    const QString path = root.Path() + "/Corvane4.mdb.run-lock";
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"half written", "4"},
        {"a process that has gone", "999999\nCorvaneBreakfill4\nstudio1\n"},
        {"this very process", QByteArray::number(static_cast<qint64>(getpid())) + "\nCorvaneBreakfill4\nstudio1\n"},
        {"garbage", QByteArray("\0\xff\x01zz", 5)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeFile(path, c.bytes)) << c.name;
        FileLock lock(path);
        EXPECT_TRUE(lock.TryLock()) << c.name << ": " << lock.Refusal().toStdString();
        EXPECT_TRUE(FileLock::Holder(path).endsWith(QString(", process %1 on %2").arg(getpid()).arg(QSysInfo::machineHostName())))
            << c.name << ": " << FileLock::Holder(path).toStdString();
    }
}

// A live holder keeps others out, in this process too, and is named; its death frees the lock
// at once, though its file stays with its name in it.
TEST(FileLock, ALiveHolderIsNamedAndItsDeathFreesTheLock)
{
    bftest::TempDataRoot root;
    const QString path = root.Path() + "/Studio.mdb.run-lock";
    const pid_t child = holdInChild(path);
    ASSERT_GT(child, 0);
    FileLock mine(path);
    EXPECT_FALSE(mine.TryLock());
    EXPECT_TRUE(mine.Refusal().contains(QString(", process %1 on ").arg(child))) << mine.Refusal().toStdString();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(mine.TryLock()) << mine.Refusal().toStdString();
    FileLock second(path); // another open in the same process
    EXPECT_FALSE(second.TryLock());
    EXPECT_TRUE(second.Refusal().contains(QString(", process %1 on ").arg(getpid()))) << second.Refusal().toStdString();
    mine.Unlock();
    EXPECT_TRUE(second.TryLock());
}

TEST(FileLock, AFileThatCannotBeMadeSaysWhy)
{
    bftest::TempDataRoot root;
    FileLock lock(root.Path() + "/no such folder/x.run-lock");
    EXPECT_FALSE(lock.TryLock());
    EXPECT_TRUE(lock.Refusal().startsWith("the lock file '" + root.Path() + "/no such folder/x.run-lock' cannot be made: "))
        << lock.Refusal().toStdString();
}
