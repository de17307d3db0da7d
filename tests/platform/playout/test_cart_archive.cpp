/*
 * Moves carts between audiowalls as zip archives and checks what comes across, what is refused and
 * what is reported on the way. Well-formed archives are made by exporting from one wall; broken
 * ones are put together entry by entry with libzip. Refused imports aim at a cart that is already
 * filled, so any partial change would show in its title or audio. The progress test records each
 * report in a log and afterwards checks the order of names and the climb of the percentages.
 */
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "tests/platform/playout/fixtures/CartFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>
#include <zip.h>

using platform::SqlitePlayoutSystemAudio;

namespace {

// An archive of the given entries, as anyone might make one.
bool makeZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& entries)
{
    int err = 0;
    // Truncating matters because callers write to the same path again and again; without it,
    // entries of the previous archive would remain in the next.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    // libzip does not copy these buffers and reads them only in zip_close, so the bytes must stay
    // alive until then. When the vector grows, the QByteArray objects move but their data on the
    // heap stays where it is, so the pointers already handed over remain valid.
    std::vector<QByteArray> keep;
    for (const auto& [name, bytes] : entries) {
        keep.push_back(bytes);
        zip_source_t* s = zip_source_buffer(z, keep.back().constData(), static_cast<zip_uint64_t>(keep.back().size()), 0);
        if (!s || zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            // Drops the archive without writing it, so a failure leaves no half-made file to be
            // imported.
            zip_discard(z);
            return false;
        }
    }
    // The entries are written only here, so the result of closing decides whether the archive
    // exists.
    return zip_close(z) == 0;
}

// An acceptable record that names Audio.wav. Its title "Evil" is the trace to look for: a cart
// that bears it has taken over the archive.
const QByteArray kRecord = R"({"Format":"BreakfillCart 1","Cart":"1","Item":{"Members":{"ItemTitle":"Evil"},"AudioFormat":""},"Audio":"Audio.wav","Pictures":[]})";

// Cart 7 of the audiowall: the full item with a silent WAV of the rate, channels and
// seconds, and one picture for each text. False when any of it cannot be stored.
bool saveCartSeven(SqlitePlayoutSystemAudio& wall, bftest::TempDataRoot& root, int rate, int channels, double seconds,
                   const QList<QByteArray>& pictures, IHardDiskItem& item)
{
    item = bftest::FullItem();
    item.SetAudioFileType(afcWAV);
    // The name has to be set before the next step, which writes the WAV to exactly this path and
    // only then saves the item. The item is handed back so that callers can compare it with the
    // imported one.
    item.SetAudioFileName(wall.CartAudioFileName("7", afcWAV));
    qint32 result = 0;
    if (!bftest::WriteSilentWav(item.AudioFileName(), rate, channels, 16, seconds) || !wall.SaveItem("7", item, 0, result))
        return false;
    // Pictures count from 1 in the cart but from 0 in the list, hence the p - 1 below.
    for (int p = 1; p <= pictures.size(); ++p) {
        const QString file = root.File(QString("p%1.png").arg(p));
        if (!bftest::WriteFile(file, pictures[p - 1]) || !wall.SetCartPicture("7", p, file))
            return false;
    }
    return true;
}

// A cart goes from one audiowall to another.
class TwoAudiowalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(from.Open());
        ASSERT_TRUE(to.Open());
    }
    // Must stay declared before the two walls: their initialisers ask it for paths, and members
    // are destroyed in reverse order, so both walls go before it does.
    bftest::TempDataRoot root;
    SqlitePlayoutSystemAudio from{root.File("wallA")};
    SqlitePlayoutSystemAudio to{root.File("wallB")};
};

} // namespace

TEST_F(TwoAudiowalls, ExportedCartImportsWholeIntoAnotherAudiowall)
{
    IHardDiskItem item;
    ASSERT_TRUE(saveCartSeven(from, root, 8000, 1, 0.5, {"picture one", "picture two"}, item));

    const QString zip = root.File("out/cart7.zip");
    // Creates the folder beforehand, so the export itself only has to write the file.
    QDir().mkpath(root.File("out"));
    ASSERT_TRUE(from.ExportCartToZip(nullptr, "7", zip)) << from.LastError().toStdString();
    // A finished export leaves no file under the temporary name beside the archive.
    EXPECT_FALSE(QFile::exists(zip + ".partial"));

    // The leading zero does not count: the cart given as "0300" is found below as "300".
    ASSERT_TRUE(to.ImportTransportArchive("0300", zip)) << to.LastError().toStdString();
    auto back = to.HardDiskItem("300");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->AudioFileName(), to.CartAudioFileName("300", afcWAV));
    EXPECT_EQ(bftest::ReadFile(back->AudioFileName()), bftest::ReadFile(item.AudioFileName()));
    EXPECT_EQ(to.CartPictureCount("300"), 2);
    EXPECT_EQ(bftest::ReadFile(to.CartPictureFile("300", 2, false)), "picture two");
    // Every member but where the cart and its audio now are came across.
    IHardDiskItem expected = item;
    // Only these two members are adapted. The comparison then covers the whole item, so a member
    // lost on export or import makes it fail.
    expected.SetItemReference("300");
    expected.SetAudioFileName(back->AudioFileName());
    EXPECT_TRUE(*back == expected);
}

TEST(CartArchive, ArchivesOutsideTheRulesChangeNothing)
{
    bftest::TempDataRoot root;
    SqlitePlayoutSystemAudio wall(root.File("wall"));
    ASSERT_TRUE(wall.Open());
    IHardDiskItem kept;
    kept.SetItemTitle("Kept");
    kept.SetAudioFileType(afcWAV);
    kept.SetAudioFileName(wall.CartAudioFileName("1", afcWAV));
    // Plain text instead of sound is enough, as the file is only compared byte for byte.
    ASSERT_TRUE(bftest::WriteFile(kept.AudioFileName(), "original audio"));
    qint32 result = 0;
    ASSERT_TRUE(wall.SaveItem("1", kept, 0, result));

    struct Case { const char* what; std::vector<std::pair<QString, QByteArray>> entries; };
    const Case cases[] = {
        {"a parent folder", {{"Cart.json", kRecord}, {"../Audio.wav", "x"}}},
        {"an absolute path", {{"Cart.json", kRecord}, {"/tmp/Audio.wav", "x"}}},
        {"a folder", {{"Cart.json", kRecord}, {"sub/Audio.wav", "x"}}},
        {"a stranger", {{"Cart.json", kRecord}, {"Audio.wav", "x"}, {"readme.txt", "hello"}}},
        {"no record", {{"Audio.wav", "x"}}},
        {"a broken record", {{"Cart.json", "{not json"}, {"Audio.wav", "x"}}},
        {"a record of another kind", {{"Cart.json", R"({"Format":"Other","Item":{"Members":{}}})"}}},
        {"audio the record names but lacks", {{"Cart.json", kRecord}}},
    };
    // Each archive is aimed at cart 1. An import that stored something before it noticed the fault
    // would show as the title "Evil" or as audio other than the original.
    for (const auto& c : cases) {
        const QString zip = root.File("bad.zip");
        ASSERT_TRUE(makeZip(zip, c.entries)) << c.what;
        EXPECT_FALSE(wall.ImportTransportArchive("1", zip)) << c.what;
        EXPECT_FALSE(wall.LastError().isEmpty()) << c.what;
        ASSERT_TRUE(wall.HardDiskItem("1")) << c.what;
        EXPECT_EQ(wall.HardDiskItem("1")->ItemTitle(), "Kept") << c.what;
        EXPECT_EQ(bftest::ReadFile(kept.AudioFileName()), "original audio") << c.what;
    }
    // This is the place that "../Audio.wav" names when taken from the wall's folder. The next
    // check looks for a leftover of the absolute path, under its temporary import name.
    EXPECT_FALSE(QFile::exists(root.File("Audio.wav")));
    EXPECT_FALSE(QFile::exists("/tmp/Audio.wav.import"));
    ASSERT_TRUE(bftest::WriteFile(root.File("notzip.zip"), "plain text"));
    EXPECT_FALSE(wall.ImportTransportArchive("1", root.File("notzip.zip")));
    // A well-formed archive into a cart that is no cart is refused too.
    ASSERT_TRUE(makeZip(root.File("good.zip"), {{"Cart.json", kRecord}, {"Audio.wav", "new"}}));
    EXPECT_FALSE(wall.ImportTransportArchive("abc", root.File("good.zip")));
    // The archive just refused for "abc" is accepted for cart 2, so the refusal was due to the
    // cart and not to the contents.
    ASSERT_TRUE(wall.ImportTransportArchive("2", root.File("good.zip")));
    EXPECT_EQ(wall.HardDiskItem("2")->ItemTitle(), "Evil");
    EXPECT_EQ(bftest::ReadFile(wall.CartAudioFileName("2", afcWAV)), "new");
}

TEST(CartArchive, AnEmptyCartIsNotExported)
{
    bftest::TempDataRoot root;
    SqlitePlayoutSystemAudio wall(root.File("wall"));
    ASSERT_TRUE(wall.Open());
    EXPECT_FALSE(wall.ExportCartToZip(nullptr, "5", root.File("x.zip")));
    EXPECT_FALSE(QFile::exists(root.File("x.zip")));
    EXPECT_FALSE(wall.LastError().isEmpty());
}

TEST(CartArchive, NumbersAMemberCannotHoldAreRefused)
{
    bftest::TempDataRoot root;
    SqlitePlayoutSystemAudio wall(root.File("wall"));
    ASSERT_TRUE(wall.Open());
    ASSERT_TRUE(bftest::SaveTitledCart(wall, "1", "Kept", 2));

    struct Case {
        const char* member; // named in the refusal
        const char* members;
    };
    // Each value lies outside its member's range, some by just one: 2147483648 is one above the
    // largest signed 32-bit number and -32769 one below the smallest 16-bit one. 1e39 exceeds a
    // float, which ends near 3.4e38. The range must be checked before converting, as C++ leaves
    // the conversion of a floating value that does not fit an integer undefined. The last case
    // hides its number inside a nested object.
    const Case cases[] = {
        {"ItemEndType", R"("ItemEndType":1e300)"},
        {"ItemEndType", R"("ItemEndType":-1e300)"},
        {"KillDate", R"("KillDate":2147483648)"},
        {"BackColour", R"("BackColour":-2147483649)"},
        {"Category", R"("Category":40000)"},
        {"PictureCount", R"("PictureCount":-32769)"},
        {"Length", R"("Length":1e300)"},
        {"StartPoint.2", R"("StartPoint.2":1e39)"},
        {"PlayCount", R"("PlayCount":1e19)"},
        {"LinkedCommand.1", R"("LinkedCommand.1":{"CommandName":"x","HardwareLine":1e20,"HardwareAction":0})"},
    };
    for (const Case& c : cases) {
        // The title comes before the faulty member, so a reader that applied members as it went
        // would already have changed the title. The record names no audio.
        const QByteArray record = QByteArray(R"({"Format":"BreakfillCart 1","Cart":"1","Item":{"Members":{"ItemTitle":"Evil",)") +
                                  c.members + R"(},"AudioFormat":""},"Pictures":[]})";
        const QString zip = root.File("bad.zip");
        ASSERT_TRUE(makeZip(zip, {{"Cart.json", record}})) << c.members;
        EXPECT_FALSE(wall.ImportTransportArchive("1", zip)) << c.members;
        // The refusal must name the member, including its index, as in StartPoint.2.
        EXPECT_TRUE(wall.LastError().contains(c.member)) << wall.LastError().toStdString();
        auto item = wall.HardDiskItem("1");
        ASSERT_TRUE(item) << c.members;
        EXPECT_EQ(item->ItemTitle(), "Kept") << c.members;
        // Cart 1 keeps its end type 2, so not even a clamped form of the out-of-range number was
        // stored.
        EXPECT_EQ(item->ItemEndType(), 2) << c.members;
    }
    // The edges of each range are still taken.
    const QByteArray edges = R"({"Format":"BreakfillCart 1","Cart":"1","Item":{"Members":{"ItemTitle":"Edges",)"
                             R"("KillDate":2147483647,"BackColour":-2147483648,"Category":32767,"Length":3e38},)"
                             R"("AudioFormat":""},"Pictures":[]})";
    // The numbers are the last that fit: 2147483647 and -2147483648 for 32 bits, 32767 for 16
    // bits, and 3e38 close below the float limit. This record names no audio either, so its
    // success shows that the refusals above were due to the numbers.
    ASSERT_TRUE(makeZip(root.File("edges.zip"), {{"Cart.json", edges}}));
    ASSERT_TRUE(wall.ImportTransportArchive("3", root.File("edges.zip"))) << wall.LastError().toStdString();
    auto item = wall.HardDiskItem("3");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->KillDate(), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain negative
    // literal would have a wider type.
    EXPECT_EQ(item->BackColour(), -2147483647 - 1);
    EXPECT_EQ(item->Category(), 32767);
}

namespace {

// What one status was told, in order: the name and the percentage of each report.
struct StatusLog {
    std::vector<std::pair<QString, qint32>> told;
    TransportProgress::Status Recorder()
    {
        // The function holds a pointer to this log, so the log must outlive the work it follows
        // and must not be moved meanwhile.
        return [this](const QString& text, qint32 percent) { told.emplace_back(text, percent); };
    }
    // The percentages told for the name, in order.
    std::vector<qint32> Of(const QString& name) const
    {
        std::vector<qint32> out;
        for (const auto& [text, percent] : told)
            if (text == name)
                out.push_back(percent);
        return out;
    }
    // Names in the order they were first told.
    QStringList Names() const
    {
        QStringList out;
        for (const auto& [text, percent] : told)
            if (!out.contains(text))
                out << text;
        return out;
    }
};

// Percentages that only go up, within 0..100, end at 100 and, with steps, pass through the
// middle rather than jumping from nothing to done.
void ExpectClimbsToTheEnd(const std::vector<qint32>& p, bool steps, const std::string& what)
{
    // A fatal check, because p.back() below is undefined for an empty vector. It ends only this
    // helper; the calling test goes on.
    ASSERT_FALSE(p.empty()) << what;
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_GE(p[i], 0) << what;
        EXPECT_LE(p[i], 100) << what;
        if (i > 0) {
            // Strictly greater, so a repeated percentage fails too: 0, 40, 100 passes, but 0, 40,
            // 40, 100 does not.
            EXPECT_GT(p[i], p[i - 1]) << what << " at report " << i;
        }
    }
    EXPECT_EQ(p.back(), 100) << what;
    if (steps) {
        EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](qint32 v) { return v > 0 && v < 100; })) << what;
    }
}

} // namespace

TEST_F(TwoAudiowalls, WritingAndReadingTellHowFarTheArchiveAndEachFileHaveCome)
{
    IHardDiskItem item;
    // Audio large enough to be read and written in many pieces; an empty picture.
    ASSERT_TRUE(saveCartSeven(from, root, 44100, 2, 3.0, {"picture one", QByteArray()}, item));
    const QByteArray audioBytes = bftest::ReadFile(item.AudioFileName());

    StatusLog packMajor, packMinor;
    const QString zip = root.File("cart7.zip");
    // The first function follows the archive as a whole and the second the single files; the third
    // is left empty, which must be allowed.
    ASSERT_TRUE(from.ExportCartToZip(nullptr, "7", zip, {packMajor.Recorder(), packMinor.Recorder(), {}}))
        << from.LastError().toStdString();
    StatusLog unpackMajor, unpackMinor;
    ASSERT_TRUE(to.ImportTransportArchive("30", zip, 0, {unpackMajor.Recorder(), unpackMinor.Recorder(), {}}))
        << to.LastError().toStdString();

    struct Case {
        const char* what;
        const StatusLog& log;
        QStringList names;
        QString stepped; // the name whose reports pass through the middle
    };
    const Case cases[] = {
        {"packing", packMinor, {"Audio.wav", "Picture1.pic", "Picture2.pic"}, "Audio.wav"},
        {"packing, whole", packMajor, {"cart7.zip"}, "cart7.zip"},
        {"unpacking", unpackMinor, {"Audio.wav", "Picture1.pic", "Picture2.pic"}, "Audio.wav"},
        {"unpacking, whole", unpackMajor, {"cart7.zip"}, "cart7.zip"},
    };
    for (const Case& c : cases) {
        // The names must match exactly and in order, so reporting the record Cart.json as well
        // would fail here.
        EXPECT_EQ(c.log.Names(), c.names) << c.what;
        // Only the audio and the whole archive must report a value between 0 and 100; the small
        // pictures may go straight to 100.
        for (const QString& name : c.names)
            ExpectClimbsToTheEnd(c.log.Of(name), name == c.stepped, std::string(c.what) + " " + name.toStdString());
    }
    // Following the work changes nothing of what is carried.
    auto back = to.HardDiskItem("30");
    ASSERT_TRUE(back);
    EXPECT_EQ(bftest::ReadFile(back->AudioFileName()), audioBytes);
    EXPECT_EQ(bftest::ReadFile(to.CartPictureFile("30", 1, false)), "picture one");
    EXPECT_EQ(bftest::ReadFile(to.CartPictureFile("30", 2, false)), QByteArray());
    // The whole import is at its end only once its last file is.
    ASSERT_FALSE(unpackMinor.told.empty());
    EXPECT_EQ(unpackMinor.told.back(), std::make_pair(QString("Picture2.pic"), 100));
}
