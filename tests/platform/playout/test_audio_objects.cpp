/*
 * Checks the values that describe a cart and its surroundings: audio formats, items, settings and
 * lists. Formats and items are filled from code, from a settings text or from a real file, and a
 * failed read must leave the target as it was. Settings go through a save by one object and a load
 * by another, so what is compared has really been stored. The list types are checked for keeping
 * the order of adding and for positions that count from 1.
 */
#include "platform/playout/IAudioFormat.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IAudiowallSettings.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IHardDiskItemList.h"
#include "platform/playout/cListItem.h"
#include "tests/platform/playout/fixtures/CartFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QProcess>
#include <gtest/gtest.h>

TEST(AudioFormat, SettingsTextMakesTwoFormatsEqual)
{
    IAudioFormat a;
    a.SetFormatType(afcMP3);
    a.SetSampleRate(48000);
    a.SetChannels(1);
    a.SetBitRate(192);
    // The semicolon, equals sign and percent sign also have a meaning in the settings text, as the
    // bad texts in the next test show, so the description survives only if they are escaped on the
    // way out and restored on the way in.
    a.SetDescription("odd; text = 100% \n two");
    IAudioFormat b;
    ASSERT_TRUE(b.SetFormatSettings(a.FormatSettings()));
    EXPECT_TRUE(a == b);
    EXPECT_EQ(b.Description(), a.Description());
    EXPECT_EQ(b.FormatName(), "MP3 192 kbit/s 48000 Hz mono");
    b.SetSampleRate(44100);
    EXPECT_NE(a.FormatSettings(), b.FormatSettings());
}

TEST(AudioFormat, BadSettingsTextChangesNothing)
{
    IAudioFormat f;
    f.SetFormatType(afcOggVorbis);
    const QString before = f.FormatSettings();
    // In turn: nothing at all, a text without the AF1 start, a type that is no number, a field
    // without a value, and a percent escape that is not hexadecimal.
    for (const QString& bad : {QString(""), QString("garbage"), QString("AF1;Type=x"), QString("AF1;Rate"),
                               QString("AF1;Desc=%zz")}) {
        EXPECT_FALSE(f.SetFormatSettings(bad)) << bad.toStdString();
        // Compared after each refusal, so a text that fails halfway may not leave its first fields
        // behind.
        EXPECT_EQ(f.FormatSettings(), before);
    }
}

TEST(AudioFormat, ReadsAWavHeaderAndAnItemItsLength)
{
    bftest::TempDataRoot root;
    const QString wav = root.File("tone.wav");
    // Two seconds at 22050 Hz, mono, 16 bits are 44100 samples or 88200 bytes of sound, from which
    // the length of 2.0 below follows.
    ASSERT_TRUE(bftest::WriteSilentWav(wav, 22050, 1, 16, 2.0));
    IAudioFormat f;
    bool ok = false;
    f.ReadFileFormat(wav, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(f.SampleRate(), 22050);
    EXPECT_EQ(f.Channels(), 1);
    EXPECT_EQ(f.BitsPerSample(), 16);
    IHardDiskItem item;
    ASSERT_TRUE(item.ReadFromFile(wav));
    EXPECT_FLOAT_EQ(item.Length(), 2.0f);
    EXPECT_EQ(item.AudioFileName(), wav);
    EXPECT_TRUE(item.HasAudioFile());

    ASSERT_TRUE(bftest::WriteFile(root.File("bad.wav"), "RIFF\x10\0\0\0WAVEjunk"));
    IHardDiskItem other;
    EXPECT_FALSE(other.ReadFromFile(root.File("bad.wav")));
    EXPECT_FALSE(other.ReadFromFile(root.File("missing.wav")));
    EXPECT_LT(other.Length(), 0) << "a failed read leaves the item empty";
}

namespace {
// Runs ffmpeg with the arguments, waits for it and returns its standard output. The flag becomes
// true only when the program ended by itself within 60 seconds with exit code 0. If it cannot be
// started, the wait fails and the flag is false, which the caller uses to detect a machine without
// ffmpeg.
QString run(const QStringList& args, bool* ok)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error"} + args);
    *ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// Compressed files: the format is what FFmpeg finds, the item's length what it reckons.
TEST(AudioFormat, ReadsTheFormatOfCompressedFiles)
{
    bool ok = false;
    const QString encoders = run({"-encoders"}, &ok);
    if (!ok) GTEST_SKIP() << "no ffmpeg to make the files with";
    bftest::TempDataRoot root;
    const QString wav = root.File("tone.wav");
    ASSERT_TRUE(bftest::WriteSilentWav(wav, 44100, 2, 16, 3.0));
    // A bit rate of -1 marks a case without a fixed expectation; there the rate read need only not
    // be negative.
    const struct { const char* encoder; const char* name; QStringList args; qint32 type, rate, channels, bitRate; } cases[] = {
        {"libmp3lame", "a.mp3", {"-ar", "22050", "-ac", "1", "-b:a", "64k"}, afcMP3, 22050, 1, 64},
        {"flac", "a.flac", {}, afcOther, 44100, 2, -1},
        {"libvorbis", "a.ogg", {"-ar", "48000"}, afcOggVorbis, 48000, 2, -1},
        {"mp2", "a.mp2", {"-b:a", "192k"}, afcMP2, 44100, 2, 192},
    };
    QStringList missing;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The spaces around the name make it match as a whole word, so "mp2" is not found inside a
        // longer name such as "mp2fixed".
        if (!encoders.contains(QString(" %1 ").arg(c.encoder))) { missing << c.encoder; continue; }
        const QString file = root.File(c.name);
        // The case's arguments stand after the input and before the output file, because ffmpeg
        // applies options to the file that follows them.
        run(QStringList{"-y", "-i", wav, "-c:a", c.encoder} + c.args + QStringList{file}, &ok);
        ASSERT_TRUE(ok);
        IAudioFormat f;
        f.SetDescription("kept");
        // The conversion left this true, so it is cleared to make sure the next true comes from
        // reading the format.
        ok = false;
        f.ReadFileFormat(file, ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(f.FormatType(), c.type);
        EXPECT_EQ(f.SampleRate(), c.rate);
        EXPECT_EQ(f.Channels(), c.channels);
        EXPECT_EQ(f.BitsPerSample(), 16);
        if (c.bitRate > 0) {
            EXPECT_EQ(f.BitRate(), c.bitRate);
        } else {
            EXPECT_GE(f.BitRate(), 0);
        }
        EXPECT_EQ(f.Description(), "kept");
        IHardDiskItem item;
        ASSERT_TRUE(item.ReadFromFile(file));
        // Encoders work in whole frames and may pad the ends, so the length is not exact. An MP3
        // frame at 22050 Hz holds 576 samples, about 0.026 s, so 0.1 s leaves room for a few.
        EXPECT_NEAR(item.Length(), 3.0, 0.1);
        EXPECT_EQ(item.AudioFileType(), c.type);
        EXPECT_EQ(item.AudioFileName(), file);
    }
    // Neither WAV nor anything FFmpeg decodes: the format stays as it was.
    ASSERT_TRUE(bftest::WriteFile(root.File("junk.mp3"), QByteArray(4000, 'q')));
    IAudioFormat g;
    g.SetSampleRate(8000);
    // Starts true, the opposite of what is expected, so the failing read has to clear it.
    ok = true;
    g.ReadFileFormat(root.File("junk.mp3"), ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(g.SampleRate(), 8000);
    // The skip comes last, so the encoders that are present have been tested before the absent
    // ones are reported.
    if (!missing.isEmpty()) GTEST_SKIP() << "ffmpeg lacks " << missing.join(", ").toStdString();
}

TEST(HardDiskItem, DefaultsAndDerivedLengths)
{
    IHardDiskItem item;
    EXPECT_LT(item.Length(), 0);
    EXPECT_LT(item.Category(), 0);
    // These colours have the top bit set and would be negative as signed 32-bit numbers, so they
    // are compared unsigned.
    EXPECT_EQ(static_cast<quint32>(item.BackColour()), 0x8000000Fu);
    EXPECT_EQ(static_cast<quint32>(item.ForeColour()), 0x80000012u);
    EXPECT_TRUE(item.Values().isEmpty());
    item.SetLength(20);
    item.SetStartPoint(1, 2);
    item.SetIntroStart(1, 1);
    item.SetIntroEnd(1, 4);
    // The length less the start point: 20 - 2 = 18. The intro below is its end less its start: 4 -
    // 1 = 3.
    EXPECT_FLOAT_EQ(item.PlayLength(), 18);
    EXPECT_FLOAT_EQ(item.IntroLength(), 3);
    item.SetHookStart(1, 5);
    EXPECT_FLOAT_EQ(item.HookLength(), 0) << "no hook end: no hook";
    item.SetHookEnd(1, 8);
    EXPECT_FLOAT_EQ(item.HookLength(), 3);
    // The text is matched without regard to case and the name comes back in its own spelling. A
    // text that is not known is refused and the earlier type stays.
    EXPECT_TRUE(item.SetItemEndTypeText("fade", 2));
    EXPECT_EQ(item.ItemEndTypeName(), "Fade");
    EXPECT_FALSE(item.SetItemEndTypeText("sideways", 2));
    EXPECT_EQ(item.ItemEndTypeName(), "Fade");
    EXPECT_FALSE(item.Property("NoSuchMember").isValid());
    EXPECT_EQ(item.Property("itemtitle").toString(), "");
    // Setting a member back to its default leaves nothing stored, so items compare alike.
    item.SetLength(-1);
    IHardDiskItem other = item;
    other.SetLength(5);
    other.SetLength(-1);
    EXPECT_TRUE(item == other);
}

TEST(HardDiskItem, RecordThatIsNoItemGivesNothing)
{
    // Both a record without members and one whose members are a number instead of an object give
    // an empty result rather than a default item.
    EXPECT_FALSE(IHardDiskItem::FromRecord(QJsonObject{}));
    EXPECT_FALSE(IHardDiskItem::FromRecord(QJsonObject{{"Members", 5}}));
    const IHardDiskItem full = bftest::FullItem();
    auto back = IHardDiskItem::FromRecord(full.ToRecord());
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == full);
}

TEST(AudiowallSettings, DefaultsAndStoredValues)
{
    bftest::TempDataRoot root;
    IAudiowallSettings s;
    s.Load("SOFTWARE\\Test\\Audiowall");
    EXPECT_EQ(s.HighestCart(), "99999");
    EXPECT_EQ(s.DefaultNormalisePercent(), 98);
    qint32 n = 0;
    // The lookup ignores case: "advert" gives the number whose name is "Advert".
    EXPECT_TRUE(s.ContentTypeNumber("advert", true, n));
    EXPECT_EQ(s.ContentTypeName(n), "Advert");
    EXPECT_FALSE(s.CategoryNumber(7, "No such genre", true, n));
    // A failed lookup also writes a negative number, so the value left by the successful lookup
    // above does not linger.
    EXPECT_LT(n, 0);
    EXPECT_FALSE(s.CategoryNumber(3, "Pop", true, n)) << "only list 7 holds categories";

    s.SetHighestCart("2000");
    s.SetDefaultNormalisePercent(90);
    s.SetFreeDBServer("cddb.example.org");
    // Entry 0 is an empty placeholder that the count leaves out, so four entries count as 3 and
    // the last one has index 3. The empty entry 2 keeps its place; if it were dropped, "Three"
    // would move down.
    s.SetList(7, {"", "One", "", "Three"}, 3);
    s.AudioFormat().SetSampleRate(32000);
    ASSERT_TRUE(s.Save("SOFTWARE\\Test\\Audiowall"));
    IAudiowallSettings t;
    // Loads by the same path in lower case, so the stored settings must be found whatever the case
    // of the path.
    t.Load("software\\test\\audiowall");
    EXPECT_EQ(t.HighestCart(), "2000");
    EXPECT_EQ(t.DefaultNormalisePercent(), 90);
    EXPECT_EQ(t.FreeDBServer(), "cddb.example.org");
    EXPECT_EQ(t.AudioFormat().SampleRate(), 32000);
    qint32 count = 0, def = 0;
    QString text;
    t.ListItemCount(7, count);
    t.ListDefaultIndex(7, def);
    t.ListItemText(7, 3, text);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(def, 3);
    EXPECT_EQ(text, "Three");
}

// The automatic extro finder gets a level at which digital silence is no sound: by default,
// and for stores written while the level had no default (they hold 0).
TEST(AudiowallSettings, TheAutomaticExtroLevelHasADefaultAndKeepsAStoredOne)
{
    bftest::TempDataRoot root;
    IAudiowallSettings fresh;
    // Has to run before the loop saves anything under this path, as it checks what an empty store
    // gives.
    fresh.Load("SOFTWARE\\Test\\Extro");
    EXPECT_EQ(fresh.AutoExtroValue(), IAudiowallSettings::kDefaultAutoExtroValue);
    EXPECT_GT(IAudiowallSettings::kDefaultAutoExtroValue, 0);
    struct Case { qint32 stored, read; };
    // The line runs between 0 and 1: stored values of 0 and -3 read back as the default, while 1
    // and 5 are kept.
    for (const Case& c : {Case{0, IAudiowallSettings::kDefaultAutoExtroValue}, Case{-3, IAudiowallSettings::kDefaultAutoExtroValue},
                          Case{5, 5}, Case{1, 1}}) {
        IAudiowallSettings s;
        s.SetAutoExtroValue(c.stored);
        ASSERT_TRUE(s.Save("SOFTWARE\\Test\\Extro"));
        IAudiowallSettings t;
        t.Load("SOFTWARE\\Test\\Extro");
        EXPECT_EQ(t.AutoExtroValue(), c.read) << c.stored;
    }
}

TEST(AudioSettings, ProfileRoundTripAndRefusedNames)
{
    bftest::TempDataRoot root;
    IAudioSettings a;
    // Returns 0 on success. The object remembers the name, which is why the save below needs none
    // and still reaches the profile that the second object loads.
    ASSERT_EQ(a.LoadProfile("Profile1", 0, 12), 0);
    EXPECT_EQ(a.NumberPlayers(), 4);
    a.SetNumberPlayers(6);
    a.SetPlayerVolume(70);
    a.DefaultAudioFormat().SetFormatType(afcMP2);
    EXPECT_FALSE(a.AskForAudioFormat()) << "conversions take the default format unless told to ask";
    a.SetAskForAudioFormat(true);
    ASSERT_TRUE(a.SaveProfile());
    IAudioSettings b;
    ASSERT_EQ(b.LoadProfile("Profile1"), 0);
    EXPECT_EQ(b.NumberPlayers(), 6);
    EXPECT_TRUE(b.AskForAudioFormat());
    EXPECT_EQ(b.PlayerVolume(), 70);
    EXPECT_EQ(b.DefaultAudioFormat().FormatSettings(), a.DefaultAudioFormat().FormatSettings());
    // An empty name, one with a backslash and those with a parent folder are refused for loading
    // and saving alike, and a refused load leaves the object without a profile name.
    for (const QString& bad : {QString(""), QString("a\\b"), QString("../x"), QString("..")}) {
        IAudioSettings c;
        EXPECT_NE(c.LoadProfile(bad), 0) << bad.toStdString();
        EXPECT_TRUE(c.ProfileName().isEmpty());
        EXPECT_FALSE(c.SaveProfile(bad));
    }
}

TEST(ListItem, TreeKeepsOrderAndFindsKeys)
{
    cListItem root;
    EXPECT_EQ(root.ItemNumber(), 0);
    EXPECT_EQ(root.Count(), 0);
    // The numbers are out of order, so the checks can tell the order of adding from sorting:
    // position 1 holds 5 and position 3 holds 9.
    for (qint16 n : {5, 3, 9}) {
        auto child = std::make_shared<cListItem>();
        child->SetItemNumber(n);
        child->SetDescription(QString("item %1").arg(n));
        root.AddItem(child);
    }
    auto grandchild = std::make_shared<cListItem>();
    grandchild->SetItemNumber(12);
    // Hangs below the second child, the one numbered 3, so finding 12 requires a search deeper
    // than the root's own children.
    root.Item(2)->AddItem(grandchild);
    EXPECT_EQ(root.Count(), 3);
    EXPECT_EQ(root.Item(1)->ItemNumber(), 5);
    EXPECT_EQ(root.Item(3)->ItemNumber(), 9);
    EXPECT_FALSE(root.Item(0));
    EXPECT_FALSE(root.Item(4));
    EXPECT_EQ(root.FindItem(12), grandchild.get());
    // The search takes in the item it starts from: the root's number is the default 0.
    EXPECT_EQ(root.FindItem(0), &root);
    EXPECT_EQ(root.FindItem(77), nullptr);
    EXPECT_EQ(static_cast<quint32>(grandchild->BackColour()), 0x80000005u);
    EXPECT_TRUE(root.RemoveItem(2));
    // Removing the second child takes its branch along. The grandchild itself still lives through
    // the local pointer, but the tree no longer reaches it.
    EXPECT_EQ(root.FindItem(12), nullptr);
}

TEST(HardDiskItemList, KeepsOrderAndCountsFromOne)
{
    IHardDiskItemList list;
    for (const char* t : {"first", "second"}) {
        auto item = std::make_shared<IHardDiskItem>();
        item->SetItemTitle(t);
        list.Add(item, 1, 0, "", 0, 0);
    }
    // An empty pointer is not added, so the count stays 2 and callers meet no entry without an
    // item between 1 and the count.
    list.Add(nullptr);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(1).Item->ItemTitle(), "first");
    EXPECT_EQ(list.Item(2).Item->ItemTitle(), "second");
    // Positions outside 1 to the count give an entry whose item is empty.
    EXPECT_FALSE(list.Item(0).Item);
    EXPECT_FALSE(list.Item(3).Item);
}
