/*
 * Checks how a jump set file is laid out and how reading, adding, saving and deleting treat a
 * whole, missing, torn or foreign file. A set is a row of 512-byte records, one per button and
 * numbered from 1. The tests compare the raw bytes, the buttons read back and the messages
 * collected by the data root's Ui. After a failed change the old bytes must still be there, with
 * no extra file beside them.
 */
#include "core/audiowall/JumpSetFile.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace JumpSetFile;

namespace {

// A file that cannot be opened reads as empty, so this cannot tell a missing file from an empty
// one.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray Padded(const char* text, int width)
{
    QByteArray b(text);
    return b + QByteArray(width - b.size(), ' ');
}

// Lowers the file size limit so any write beyond Bytes fails, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mOld);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with an error instead.
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = mOld;
        // Only the soft limit is lowered; a process may raise that again up to the hard limit,
        // which the destructor relies on. The limit holds for the whole process, so keep the
        // object's scope short.
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, while the signal is still ignored.
        setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldHandler);
    }

private:
    rlimit mOld{};
    void (*mOldHandler)(int) = nullptr;
};

// Odd buttons have a picture and even ones none, and each caption holds accented letters, so a
// round trip covers blank icons and the one-byte encoding too.
std::vector<tyJumpButton> FullSet(int n)
{
    std::vector<tyJumpButton> set;
    for (int i = 1; i <= n; ++i)
        set.push_back({"Caption " + QString::number(i) + QString::fromLatin1(" \xE9t\xE9"), QString::number(100 + i), i % 2 ? "pound" : "",
                       {}});
    return set;
}

} // namespace

// googletest finds this through the namespace of tyJumpButton, so it stands outside the unnamed
// one. Failed comparisons then show readable buttons instead of raw bytes.
void PrintTo(const tyJumpButton& b, std::ostream* os)
{
    *os << '[' << b.Caption.toStdString() << '|' << b.Destination.toStdString() << '|' << b.Icon.toStdString() << ']';
}

TEST(JumpSetFile, NewSetWithOneButtonHasTheExactBytes)
{
    bftest::TempDataRoot root;
    const QString path = root.File("Jumps.jmp");
    std::vector<tyJumpButton> buttons;
    // Returns the number of the new button, or 0 when it could not be added.
    EXPECT_EQ(AddJumpButton(path, 0, buttons), 1);
    // Caption 64, destination 256, icon 32 and 160 unused bytes make 512, all filled up with
    // blanks.
    const QByteArray expected =
        Padded("Jump Button 1", 64) + Padded("1", 256) + Padded("waveform", 32) + QByteArray(160, ' ');
    ASSERT_EQ(expected.size(), 512);
    EXPECT_EQ(ReadAll(path), expected);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0], NewButton(1));
    EXPECT_TRUE(root.Ui().Messages().isEmpty());
}

TEST(JumpSetFile, FullSetRoundTripsAndLongTextIsCut)
{
    bftest::TempDataRoot root;
    const QString path = root.File("Jumps.jmp");
    auto set = FullSet(12);
    // Six characters more than the caption field holds; the expected caption is cut to 64 before
    // the comparison.
    set[4].Caption = QString(70, 'x');
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(SaveJumpButton(path, i + 1, set[static_cast<size_t>(i)]));
    EXPECT_EQ(QFile(path).size(), 12 * 512);
    set[4].Caption = QString(64, 'x');
    std::vector<tyJumpButton> read;
    ASSERT_TRUE(ReadSet(path, 0, read));
    EXPECT_EQ(read, set);
    // Record 1 lies at 0, record n at (n - 1) * 512; accented letters are one byte each.
    EXPECT_EQ(ReadAll(path).mid(3 * 512, 17), QByteArray("Caption 4 \xE9t\xE9    "));
    std::vector<tyJumpButton> capped;
    // The second argument caps how many buttons are read, and 0 means no cap.
    ASSERT_TRUE(ReadSet(path, 10, capped));
    EXPECT_EQ(capped.size(), 10u);
}

TEST(JumpSetFile, MissingFileIsAnEmptySet)
{
    bftest::TempDataRoot root;
    // Starts with two buttons, so the test sees that reading a missing file empties the list.
    std::vector<tyJumpButton> read = FullSet(2);
    EXPECT_TRUE(ReadSet(root.File("none.jmp"), 0, read));
    EXPECT_TRUE(read.empty());
    EXPECT_TRUE(root.Ui().Messages().isEmpty());
}

TEST(JumpSetFile, FailedSaveKeepsTheOldFileAndAddsNoButton)
{
    bftest::TempDataRoot root;
    const QString path = root.File("Jumps.jmp");
    std::vector<tyJumpButton> buttons;
    ASSERT_EQ(AddJumpButton(path, 0, buttons), 1);
    ASSERT_EQ(AddJumpButton(path, 0, buttons), 2);
    const QByteArray before = ReadAll(path);
    {
        // Room for one record but not for two. The file already holds 1024 bytes, so writing the
        // set afresh must fail partway.
        FileSizeLimit limit(600);
        EXPECT_EQ(AddJumpButton(path, 0, buttons), 0);
        // Record 1 ends at byte 512, within the limit, so writing it in place would succeed. That
        // it fails shows the whole set being written again.
        EXPECT_FALSE(SaveJumpButton(path, 1, {"Changed", "9", "", {}}));
    }
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(buttons.size(), 2u);
    // The failed attempts must not leave a half-written file in the folder.
    EXPECT_EQ(QDir(root.Path()).entryList(QDir::Files), QStringList{"Jumps.jmp"});
    const QStringList messages = root.Ui().Messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains("saving the Jump Button to the file '" + path + "'")) << messages[0].toStdString();
}

TEST(JumpSetFile, FailedDeleteKeepsTheOldFile)
{
    bftest::TempDataRoot root;
    const QString path = root.File("Jumps.jmp");
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(SaveJumpButton(path, i, FullSet(3)[static_cast<size_t>(i - 1)]));
    const QByteArray before = ReadAll(path);
    {
        FileSizeLimit limit(600);
        // Without this the question is answered No, and the delete would return false before it
        // ever reached the disk.
        root.Ui().QueueAnswer(platform::vbYes);
        EXPECT_FALSE(DeleteJumpButton(path, 1));
    }
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(QDir(root.Path()).entryList(QDir::Files), QStringList{"Jumps.jmp"});
    EXPECT_TRUE(root.Ui().Messages().last().contains("deleting the Jump from the file"));
}

TEST(JumpSetFile, DeleteClosesTheGapOnlyWhenConfirmed)
{
    bftest::TempDataRoot root;
    const QString path = root.File("Jumps");
    const auto set = FullSet(12);
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE(SaveJumpButton(path, i, set[static_cast<size_t>(i - 1)]));
    EXPECT_FALSE(DeleteJumpButton(path, 3)); // the default answer is No
    EXPECT_EQ(QFile(path).size(), 12 * 512);
    root.Ui().QueueAnswer(platform::vbYes);
    ASSERT_TRUE(DeleteJumpButton(path, 3));
    std::vector<tyJumpButton> read;
    ASSERT_TRUE(ReadSet(path, 0, read));
    auto expected = set;
    // Index 2 is record 3, as records count from 1; the later ones move up by one place.
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(read, expected);
    // The question was put both times, also when the answer was No.
    ASSERT_EQ(root.Ui().Records().size(), 2u);
    EXPECT_EQ(root.Ui().Records()[0].style, platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
    EXPECT_EQ(QDir(root.Path()).entryList(QDir::Files), QStringList{"Jumps"});
}

TEST(JumpSetFile, DeletingTheOnlyButtonLeavesAnEmptyFile)
{
    bftest::TempDataRoot root;
    const QString path = root.File("Jumps.jmp");
    std::vector<tyJumpButton> buttons;
    ASSERT_EQ(AddJumpButton(path, 0, buttons), 1);
    root.Ui().QueueAnswer(platform::vbYes);
    ASSERT_TRUE(DeleteJumpButton(path, 1));
    // The file stays, with no bytes in it, and such a file reads as an empty set.
    EXPECT_EQ(QFile(path).size(), 0);
    ASSERT_TRUE(ReadSet(path, 0, buttons));
    EXPECT_TRUE(buttons.empty());
}

struct RefusedCase {
    const char* name;
    QByteArray bytes;
};

class RefusedFile : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFile, IsRefusedWithAMessageAndLeftAsItWas)
{
    bftest::TempDataRoot root;
    const QString path = root.File("Jumps.jmp");
    WriteAll(path, GetParam().bytes);
    // A refused read must leave the caller's list alone, unlike a missing file, which empties it.
    std::vector<tyJumpButton> buttons = FullSet(2);
    EXPECT_FALSE(ReadSet(path, 0, buttons));
    EXPECT_EQ(buttons, FullSet(2));
    EXPECT_FALSE(SaveJumpButton(path, 1, NewButton(1)));
    EXPECT_EQ(AddJumpButton(path, 0, buttons), 0);
    EXPECT_EQ(buttons, FullSet(2));
    // Says Yes in advance, so that only the refusal of the file can stop the delete.
    root.Ui().QueueAnswer(platform::vbYes);
    EXPECT_FALSE(DeleteJumpButton(path, 1));
    EXPECT_EQ(ReadAll(path), GetParam().bytes);
    const QStringList messages = root.Ui().Messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages[0].startsWith("There was a problem reading the Jump Buttons file")) << messages[0].toStdString();
}

// TooLong is one record over the limit. In the torn case the 300 spare bytes are more than half a
// record, so they round up to one record too many. Foreign has the right size for one record and
// is refused for its content.
INSTANTIATE_TEST_SUITE_P(
    JumpSetFile, RefusedFile,
    ::testing::Values(RefusedCase{"TooLong", QByteArray(qsizetype(MaxRecords + 1) * RecordSize, ' ')},
                      RefusedCase{"TornPastTheLimit", QByteArray(qsizetype(MaxRecords) * RecordSize + 300, ' ')},
                      RefusedCase{"Foreign", QByteArray("PK\x03\x04", 4) + QByteArray(508, '\0')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JumpSetFile, ATornFileIsReadAsItsRoundedRecordsToldOnceAndWrittenWholeNextTime)
{
    // Three buttons, each with a picture, so a record read short shows its blanks.
    std::vector<tyJumpButton> set;
    QByteArray bytes;
    for (int i = 1; i <= 3; ++i) {
        set.push_back({"Caption " + QString::number(i), QString::number(100 + i), "pound", {}});
        bytes += EncodeRecord(set.back());
    }
    // The icon field starts at byte 320 of a record, after caption and destination. A record cut
    // before that reads with a blank icon, its missing bytes counting as blanks.
    const tyJumpButton secondShort{"Caption 2", "102", "", {}}; // its picture lay beyond the end
    const tyJumpButton firstShort{"Caption 1", "101", "", {}};
    struct Case {
        qsizetype length;
        std::vector<tyJumpButton> read;
    };
    // Lengths are divided by 512 and rounded: 300 gives 0.59 and so 1, 700 gives 1.37 and so 1,
    // 800 gives 1.56 and so 2. In the 800 case the second record has only 288 bytes, enough for
    // its caption and short destination.
    const Case cases[] = {
        {300, {firstShort}},
        {533, {set[0]}},
        {700, {set[0]}},
        {800, {set[0], secondShort}},
        {1280, {set[0], set[1]}}, // two and a half records: halves go to the even number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(RecordCount(c.length), qint64(c.read.size()));
        bftest::TempDataRoot root;
        const QString path = root.File("Jumps.jmp");
        WriteAll(path, bytes.left(c.length));
        std::vector<tyJumpButton> buttons;
        ASSERT_TRUE(ReadSet(path, 0, buttons));
        EXPECT_EQ(buttons, c.read);
        ASSERT_EQ(root.Ui().Messages().size(), 1);
        EXPECT_TRUE(root.Ui().Messages()[0].startsWith("The Jump Buttons file '" + path + "' is damaged"))
            << root.Ui().Messages()[0].toStdString();
        EXPECT_EQ(root.Ui().Records()[0].style, platform::vbExclamation);
        // Read again while it stays torn: not told again.
        ASSERT_TRUE(ReadSet(path, 0, buttons));
        EXPECT_EQ(root.Ui().Messages().size(), 1);

        // Adding writes the whole set: the rounded records, then the new one.
        const qint32 n = qint32(c.read.size());
        EXPECT_EQ(AddJumpButton(path, 0, buttons), n + 1);
        EXPECT_EQ(QFile(path).size(), qint64(n + 1) * RecordSize);
        std::vector<tyJumpButton> expected = c.read;
        expected.push_back(NewButton(n + 1));
        EXPECT_EQ(buttons, expected);
        EXPECT_EQ(root.Ui().Messages().size(), 1) << "a whole file is not damaged";

        // Saving or deleting a record of a torn copy writes it whole too.
        WriteAll(path, bytes.left(c.length));
        ASSERT_TRUE(SaveJumpButton(path, 1, NewButton(9)));
        EXPECT_EQ(QFile(path).size(), qint64(n) * RecordSize);
        WriteAll(path, bytes.left(c.length));
        root.Ui().QueueAnswer(platform::vbYes);
        ASSERT_TRUE(DeleteJumpButton(path, 1));
        // For the lengths that round to one record this is 0: deleting the only button leaves an
        // empty file.
        EXPECT_EQ(QFile(path).size(), qint64(n - 1) * RecordSize);
    }
}
