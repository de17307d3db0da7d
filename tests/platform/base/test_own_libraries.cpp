#include "platform/base/OwnLibraries.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using platform::LibraryFolderFor;

// The libraries loaded at run time are found beside the code that loads them, or, in a
// program with our libraries built in (bin/), in the library folder beside it (lib/).
TEST(OwnLibraries, TheLibraryIsFoundBesideTheCodeOrInTheLibraryFolderBesideTheProgram)
{
    struct Case {
        const char* name;
        bool inBin;
        bool inLib;
        const char* expected;
    };
    const Case cases[] = {
        {"beside the code", true, false, "bin"},
        {"in both, the code's folder wins", true, true, "bin"},
        {"only in the library folder", false, true, "lib"},
        {"nowhere: the code's folder", false, false, "bin"},
    };
    for (const Case& c : cases) {
        bftest::TempDataRoot root;
        const QString bin = root.File(QString(c.name) + "/bin");
        const QString lib = root.File(QString(c.name) + "/lib");
        ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(lib));
        if (c.inBin) {
            ASSERT_TRUE(bftest::WriteFile(bin + "/libX.so", "x"));
        }
        if (c.inLib) {
            ASSERT_TRUE(bftest::WriteFile(lib + "/libX.so", "x"));
        }
        const QString expected = QString(c.expected) == "bin" ? bin : lib;
        EXPECT_EQ(QFileInfo(LibraryFolderFor(bin, "libX.so")).absoluteFilePath(), QFileInfo(expected).absoluteFilePath())
            << c.name;
    }
}

// In the test programs our libraries are shared ones: the path names the file beside them.
TEST(OwnLibraries, OwnLibraryPathNamesAnExistingLibraryOfOurs)
{
    const QString path = platform::OwnLibraryPath("libbfp_base.so");
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(path.endsWith("/lib/libbfp_base.so")) << path.toStdString();
}
