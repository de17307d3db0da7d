/*
 * Checks that InstanceLock lets one holder at a time have a name, both within a process and
 * between two, and that cGeneralFunctions::IsPreviousInstance builds on the same locks. Asking for
 * a previous instance is not a mere query: when the name is free, the asking process takes the
 * lock and keeps it until ReleasePreviousInstance.
 */
#include "platform/vmfunctions/InstanceLock.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::InstanceLock;

TEST(InstanceLock, SecondLockOnAProfileIsRefusedUntilReleased)
{
    bftest::TempDataRoot root;
    InstanceLock first("CorvaneBreakfill4-Profile1");
    InstanceLock second("CorvaneBreakfill4-profile1"); // the same profile in other letters
    InstanceLock other("CorvaneBreakfill4-Profile2");
    ASSERT_TRUE(first.TryLock());
    EXPECT_TRUE(first.TryLock()); // held already
    EXPECT_FALSE(second.TryLock());
    EXPECT_TRUE(other.TryLock());
    first.Unlock();
    EXPECT_FALSE(first.IsLocked());
    EXPECT_TRUE(second.TryLock());
    EXPECT_TRUE(QFileInfo(second.Path()).absolutePath().startsWith(root.Path()));
}

TEST(InstanceLock, ALockDiesWithItsProcess)
{
    bftest::TempDataRoot root;
    InstanceLock mine("tool-P");
    // The child reports through this pipe once it has tried the lock. The blocking read below
    // keeps the parent from trying first and taking the lock itself.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock held("tool-P");
        const char ok = held.TryLock() ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        pause(); // until killed: the lock goes with the process, never released by hand
        _exit(0);
    }
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    EXPECT_EQ(got, '1');
    EXPECT_FALSE(mine.TryLock());
    kill(child, SIGKILL);
    // SIGKILL only asks for the end; waiting makes sure the child is gone, and its lock with it,
    // before the next try.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(mine.TryLock());
    close(ready[0]);
    close(ready[1]);
}

TEST(InstanceLock, NamesBecomeSafeFileNames)
{
    EXPECT_EQ(InstanceLock::FileFor("Tool-Profile 1"), "tool-profile 1.lock");
    // Slashes become underscores, so the name cannot lead out of its folder, and one more is put
    // in front of the leading dot.
    EXPECT_EQ(InstanceLock::FileFor("../../etc/x"), "_.._.._etc_x.lock");
    EXPECT_EQ(InstanceLock::FileFor(""), "_.lock");
}

TEST(InstanceLock, PreviousInstanceIsAskedPerProfile)
{
    bftest::TempDataRoot root;
    // The application name is the first half of the lock name: "Breakfill" and "Profile1" give
    // "Breakfill-Profile1", which the lock below must match.
    cGeneralFunctions::SetApp("Breakfill", root.Path());
    InstanceLock running("Breakfill-Profile1");
    ASSERT_TRUE(running.TryLock());
    EXPECT_TRUE(cGeneralFunctions::IsPreviousInstance("Profile1"));
    EXPECT_FALSE(cGeneralFunctions::IsPreviousInstance("Profile2"));
    EXPECT_FALSE(cGeneralFunctions::IsPreviousInstance("Profile2")); // our own lock is no other instance
    running.Unlock();
    EXPECT_FALSE(cGeneralFunctions::IsPreviousInstance("Profile1"));
    // Now this process holds it: another taker is refused.
    InstanceLock late("Breakfill-Profile1");
    EXPECT_FALSE(late.TryLock());
    cGeneralFunctions::ReleasePreviousInstance();
    EXPECT_TRUE(late.TryLock());
}
