/*
 * Checks how view items are kept in an INI file inside a folder: loading, saving the whole list,
 * and adding one item. A loaded list has an empty element zero, so an item's index in the list
 * equals the number in its section name, and the list is one longer than the stored count. The
 * tests write or read single keys through IniFile to set up odd files and to see what the
 * functions really stored.
 */
#include "core/settings/CorvaneCore4.h"
#include "platform/registry/IniFile.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace CorvaneCore4;

namespace {

// Creates the folder as well as naming it, since the view item functions refuse one that does not
// exist.
QString Folder(const bftest::TempDataRoot& root)
{
    const QString f = root.File("views");
    QDir().mkpath(f);
    return f;
}

} // namespace

TEST(ViewItems, MissingFolderGivesNoElementsAndWritesNothing)
{
    bftest::TempDataRoot root;
    const QString missing = root.File("nowhere");
    EXPECT_TRUE(LoadViewItems(missing).empty());
    // Real items are numbered from 1, which leaves 0 free to report that nothing was added.
    EXPECT_EQ(AddViewItem(missing, {vitLocation, "A", "http://a"}), 0);
    EXPECT_FALSE(SaveViewItems(missing, {{}}));
    EXPECT_FALSE(QDir(missing).exists());
    EXPECT_TRUE(root.Ui().Messages().isEmpty());
}

TEST(ViewItems, FolderWithoutFileGivesElementZeroAlone)
{
    bftest::TempDataRoot root;
    EXPECT_EQ(LoadViewItems(Folder(root)).size(), 1u);
}

TEST(ViewItems, SaveAndLoadRoundTripWithoutStaleSections)
{
    bftest::TempDataRoot root;
    const QString f = Folder(root);
    const tyViewItemList items = {{},
                                  {vitLocation, "Contact Details", "/srv/docs/contact.htm"},
                                  {vitSeparator, {}, {}},
                                  {vitLocation, "Web", "https://example.org/"}};
    ASSERT_TRUE(SaveViewItems(f, items));
    EXPECT_EQ(LoadViewItems(f), items);
    // Index 2 of the list went to section ViewItem2, and a separator is stored as type 1 with an
    // empty name.
    EXPECT_EQ(platform::IniFile::ReadString(ViewItemsFile(f), "ViewItem2", "Type"), "1");
    EXPECT_EQ(platform::IniFile::ReadString(ViewItemsFile(f), "ViewItem2", "Name"), "");

    // Saving element zero alone has to remove ViewItem1 to ViewItem3 of the save before; only the
    // General section may stay.
    ASSERT_TRUE(SaveViewItems(f, {{}}));
    EXPECT_EQ(platform::IniFile::ReadString(ViewItemsFile(f), "General", "NumberItems"), "0");
    platform::IniFile ini(ViewItemsFile(f));
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.Sections(), QStringList{"General"});
}

TEST(ViewItems, AddAppendsAndOverwritesAStaleSection)
{
    bftest::TempDataRoot root;
    const QString f = Folder(root);
    EXPECT_EQ(AddViewItem(f, {vitLocation, "First", "http://one"}), 1);
    EXPECT_EQ(platform::IniFile::ReadString(ViewItemsFile(f), "General", "NumberItems"), "1");

    // The count now says 3 though only ViewItem1 exists, and ViewItem4 lies beyond the count. The
    // next item gets 3 + 1 = 4 and so lands on the old section.
    platform::IniFile::WriteString(ViewItemsFile(f), "General", "NumberItems", "3");
    platform::IniFile::WriteString(ViewItemsFile(f), "ViewItem4", "Name", "Old");
    platform::IniFile::WriteString(ViewItemsFile(f), "ViewItem4", "Extra", "kept");
    EXPECT_EQ(AddViewItem(f, {vitSeparator, {}, {}}), 4);
    EXPECT_EQ(platform::IniFile::ReadString(ViewItemsFile(f), "ViewItem4", "Name"), "");
    EXPECT_EQ(platform::IniFile::ReadString(ViewItemsFile(f), "ViewItem4", "Type"), "1");
    // Adding sets its own keys and leaves the rest of the section alone, unlike a full save, which
    // drops stale sections.
    EXPECT_EQ(platform::IniFile::ReadString(ViewItemsFile(f), "ViewItem4", "Extra"), "kept");
    // Four counted items and element zero make five; ViewItem2 and ViewItem3 count although they
    // have no section.
    EXPECT_EQ(LoadViewItems(f).size(), 5u);
}

TEST(ViewItems, ItemCountReadFromAFileIsCapped)
{
    bftest::TempDataRoot root;
    const QString f = Folder(root);
    // The number is read from its leading digits, so "2abc" counts as 2 and gives three elements.
    // A negative or unreadable count is taken as 0, and a huge one stops at MaxViewItems.
    for (const auto& [stored, elements] : {std::pair<const char*, size_t>{"99999999", MaxViewItems + 1u},
                                           {"-4", 1u}, {"2abc", 3u}, {"junk", 1u}}) {
        platform::IniFile::WriteString(ViewItemsFile(f), "General", "NumberItems", stored);
        EXPECT_EQ(LoadViewItems(f).size(), elements) << stored;
    }
}

TEST(ViewItems, FailedSaveIsReportedAndKeepsTheOldFile)
{
    bftest::TempDataRoot root;
    const QString f = Folder(root);
    // An older 8-bit file: a name it cannot hold makes the rewrite fail.
    const QByteArray old = "[General]\r\nNumberItems=1\r\n[ViewItem1]\r\nType=2\r\nName=Caf\xE9\r\nLocation=http://x\r\n";
    ASSERT_TRUE(bftest::WriteFile(ViewItemsFile(f), old));
    EXPECT_FALSE(SaveViewItems(f, {{}, {vitLocation, QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"), "http://jp"}}));
    EXPECT_EQ(bftest::ReadFile(ViewItemsFile(f)), old);
    ASSERT_EQ(root.Ui().Messages().size(), 1);
    EXPECT_TRUE(root.Ui().Messages().front().startsWith("There was a problem saving the View Items file"));
    // The byte E9 in the file is the same letter that UTF-8 writes as C3 A9, so the old file still
    // loads after the failed save.
    EXPECT_EQ(LoadViewItems(f).at(1).ViewName, QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_EQ(QDir(f).entryList(QDir::Files), QStringList{"ViewItems.ini"});
}
