// The cart editor's window-free rules: captions, dialog type lists, formats, limits, look-ups.
#include "breakfill/cart_editor/FluvoEditFN.h"
#include "platform/playout/IHardDiskItem.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace FluvoEditFN;

// Calls the window-free functions of the cart editor with literal input and compares what comes
// back. The tests share no fixture; the two that open addresses or look for a free file name
// create a TempDataRoot, whose Ui() keeps a record of what was shown or opened. The filter lists
// alternate label and pattern and report the position of the linear WAV pair through an out
// parameter. The labels then lead back, through PairOfQtFilter to a pair and through KindOfLabel
// to a kind of file.
TEST(FluvoEditFN, CaptionsNameTheCartOrTheFile)
{
    IHardDiskItem cart;
    // The blanks around the reference must be gone from the caption, which reads "Cart 12".
    cart.SetItemReference(" 12 ");
    IHardDiskItem file;
    file.SetAudioFileName("/audio/jingle.wav");
    IHardDiskItem none;
    // The last argument decides the suffix: 2 adds " - Preview", 3 in the next check leaves it
    // out.
    EXPECT_EQ(Caption(&cart, false, "Morning Jingle", 2), "Cart 12 - Morning Jingle - Preview");
    EXPECT_EQ(Caption(&cart, false, "Morning Jingle", 3), "Cart 12 - Morning Jingle");
    EXPECT_EQ(Caption(&cart, true, "Morning Jingle", 3), "");
    // Without a cart reference the audio file name stands alone. With neither, or with a null
    // item, the caption is empty.
    EXPECT_EQ(Caption(&file, false, "", 1), "/audio/jingle.wav");
    EXPECT_EQ(Caption(&none, false, "x", 1), "");
    EXPECT_EQ(Caption(nullptr, false, "x", 1), "");
}

TEST(FluvoEditFN, TheOpenListKeepsItsOwnOrderWhateverTheSettingSays)
{
    int wav = 0;
    EXPECT_EQ(OpenFilters("|WAV|MP3|", wav),
              QStringList({"All Audio Files", "*.mp3;*.WAV", "MPEG 3 (*.mp3)", "*.mp3", "Windows Linear WAV (*.WAV)",
                           "*.WAV", "All Files (*.*)", "*.*"}));
    // Pairs count from 1: all audio files, MP3, then WAV, so WAV is 3 although the setting names
    // it first.
    EXPECT_EQ(wav, 3);
    OpenFilters("|MP3|", wav);
    // Without WAV in the setting the position falls back to 1, which is still a valid pair.
    EXPECT_EQ(wav, 1);
}

TEST(FluvoEditFN, TheSaveListStartsWithAllFiles)
{
    int wav = 0;
    const QStringList def = SaveFilters("|MP2|MP3|OGG|IMA|WAV|", wav);
    QStringList labels;
    // Labels sit at the even indexes with their patterns between them, hence the step of two.
    for (int i = 0; i < def.size(); i += 2)
        labels << def[i];
    EXPECT_EQ(labels, QStringList({"All Files (*.*)", "MPEG 2 (*.mp2)", "MPEG 3 (*.mp3)", "Ogg Vorbis (*.ogg)",
                                   "Windows IMA ADPCM WAV (*.WAV)", "Windows Linear WAV (*.WAV)"}));
    EXPECT_EQ(wav, 6);
    // Setting names match in lower case too. Six entries are three pairs: all files, G721 and WAV,
    // so index 2 is the G721 label and WAV is pair 3.
    const QStringList lower = SaveFilters("|wav|g721|", wav);
    EXPECT_EQ(lower.size(), 6);
    EXPECT_EQ(lower[2], "G721 (*.g721)");
    EXPECT_EQ(wav, 3);
    SaveFilters("|MP3|", wav);
    EXPECT_EQ(wav, 1);
    EXPECT_EQ(PairOfQtFilter(def, "Windows Linear WAV (*.WAV)"), 6);
    // Pairs start at 1, which leaves 0 free to mean that no label matched.
    EXPECT_EQ(PairOfQtFilter(def, "nothing"), 0);
}

TEST(FluvoEditFN, AllFilesWritesWhatTheExtensionNamesOrRefuses)
{
    struct Case {
        const char* name;
        enSaveKind kind;
    };
    for (const Case& c : {Case{"a.wav", skLinearWav}, Case{"b.WAV", skLinearWav}, Case{"c.Mp3", skMp3},
                          Case{"d.mp2", skMp2}, Case{"e.ogg", skOgg}, Case{"f.wma", skWma}, Case{"g.flac", skRefused},
                          Case{"h", skRefused}, Case{"i.txt", skRefused}})
        EXPECT_EQ(KindOfFileName(c.name), c.kind) << c.name;
    // Both WAV labels carry the same pattern, so only the label can tell IMA from linear; a bare
    // .wav extension gives linear.
    EXPECT_EQ(KindOfLabel("Windows IMA ADPCM WAV (*.WAV)"), skImaWav);
    EXPECT_EQ(KindOfLabel("Windows Linear WAV (*.WAV)"), skLinearWav);
    EXPECT_EQ(KindOfLabel("Voxware (*.vox)"), skRefused);
}

TEST(FluvoEditFN, TheHeaderlessKindsHaveTheirFormats)
{
    struct Case {
        const char* label;
        enSaveKind kind;
        qint32 tag, bits, rate, channels;
    };
    // The ADPCM kinds are 8000 Hz mono whatever the editor holds; raw PCM keeps the editor's figures.
    for (const Case& c : {Case{"G721 (*.g721)", skG721, 64, 4, 8000, 1}, Case{"G723 (*.g723)", skG723, 20, 3, 8000, 1},
                          Case{"G726 (*.g726)", skG726, 100, 4, 8000, 1},
                          Case{"RAW PCM (*.pcm)", skRawPcm, 1, 16, 48000, 2}}) {
        ASSERT_EQ(KindOfLabel(c.label), c.kind) << c.label;
        EXPECT_EQ(FormatTypeOf(c.kind), afcRawAudio) << c.label;
        // The figures passed in differ from 8000 Hz mono on purpose, so an ADPCM kind that merely
        // copied them would fail here.
        const IAudioFormat f = HeaderlessFormat(c.kind, 48000, 2);
        EXPECT_EQ(f.FormatType(), afcRawAudio) << c.label;
        EXPECT_EQ(f.FormatTag(), c.tag) << c.label;
        EXPECT_EQ(f.BitsPerSample(), c.bits) << c.label;
        EXPECT_EQ(f.SampleRate(), c.rate) << c.label;
        EXPECT_EQ(f.Channels(), c.channels) << c.label;
    }
}

TEST(FluvoEditFN, RangesAreOrderedBeforeLimiting)
{
    // The limits arrive reversed. 10 and 2 are taken as 2 to 10, so 5 stays, 1 rises to 2 and 12
    // drops to 10.
    EXPECT_DOUBLE_EQ(ClampOrdered(5, 10, 2), 5);
    EXPECT_DOUBLE_EQ(ClampOrdered(1, 10, 2), 2);
    EXPECT_DOUBLE_EQ(ClampOrdered(12, 10, 2), 10);
    // NaN fails every ordered comparison, so it needs a defined outcome: the lower limit after
    // ordering, here 1 from the pair 3 and 1.
    EXPECT_DOUBLE_EQ(ClampOrdered(std::nan(""), 3, 1), 1);
    IHardDiskItem item;
    // The length of -2 is raised to 0, and an extro of 4 cannot lie beyond a length of 0, so both
    // end at 0.
    item.SetLength(-2);
    item.SetExtro(1, 4);
    LimitTimings(item);
    EXPECT_FLOAT_EQ(item.Length(), 0);
    EXPECT_FLOAT_EQ(item.Extro(1), 0);
}

TEST(FluvoEditFN, LookUpsEscapeTheValuesAndOpenOnlyWebAddresses)
{
    bftest::TempDataRoot root;
    IHardDiskItem item;
    item.SetItemTitle("Rock & Roll");
    item.SetItemArtist(1, "A B");
    item.SetPerformer("P");
    // Placeholders match in any case. The ampersand of the title must become %26, or it would
    // start a new query parameter.
    EXPECT_EQ(LookupAddress("https://x.test/?t=<itemtitle>&a=<ARTIST>&p=<Performer>", item),
              "https://x.test/?t=Rock%20%26%20Roll&a=A%20B&p=P");
    // Both placeholder names receive the same value, trimmed of its outer blanks.
    EXPECT_EQ(SearchAddress("http://s.test/<TITLE>/<ITEMTITLE>", "<TITLE>", "<ITEMTITLE>", " Hello "),
              "http://s.test/Hello/Hello");
    // The last entry has an accepted scheme but no host, and is refused as well.
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "ftp://x.test/", "", "https://"})
        EXPECT_FALSE(OpenWebAddress(bad)) << bad;
    // A refusal leaves no record at all, so neither a message nor an opening took place.
    EXPECT_TRUE(root.Ui().Records().empty());
    OpenWebAddress("https://x.test/a");
    ASSERT_EQ(root.Ui().Records().size(), 1u);
    EXPECT_EQ(root.Ui().Records()[0].kind, "OpenUrl");

    // With the program's web window installed, look-ups go there under their caption.
    QStringList shown;
    // The opener captures shown by reference, so it has to be removed again before this test ends.
    SetWebWindowOpener([&](const QString& caption, const QString& address) {
        shown << caption + " " + address;
        return true;
    });
    EXPECT_TRUE(OpenWebAddress("https://x.test/b", "ISRC Search"));
    // The address check still applies with an opener installed: the file address never reaches
    // shown.
    EXPECT_FALSE(OpenWebAddress("file:///etc/passwd", "ISRC Search"));
    SetWebWindowOpener(nullptr);
    EXPECT_EQ(shown, QStringList{"ISRC Search https://x.test/b"});
    // Still the one record from before, so an address taken by the opener is not opened a second
    // time.
    EXPECT_EQ(root.Ui().Records().size(), 1u);
}

TEST(FluvoEditFN, TintsFollowTheFactors)
{
    EXPECT_EQ(DarkTint(1, 1, 1), QColor(124, 118, 207));
    EXPECT_EQ(LightTint(1, 1, 1), QColor(226, 215, 207));
    // Doubling 124, 118 and 207 gives 248, 236 and 414; the last is capped at 255. The light tint
    // exceeds 255 in all three parts.
    EXPECT_EQ(DarkTint(2, 2, 2), QColor(248, 236, 255));
    EXPECT_EQ(LightTint(2, 2, 2), QColor(255, 255, 255));
}

TEST(FluvoEditFN, ProposedNamesSkipTakenNumbers)
{
    bftest::TempDataRoot root;
    const QString file = root.File("Jingle.wav");
    // The extension is dropped and numbering starts at 2, although Jingle.wav itself was never
    // written to the folder.
    EXPECT_EQ(ProposedSaveName(file), root.File("Jingle (2)"));
    // An .mp3 is enough to take the number, so a name counts as taken whatever its extension.
    ASSERT_TRUE(bftest::WriteFile(root.File("Jingle (2).mp3"), "x"));
    EXPECT_EQ(ProposedSaveName(file), root.File("Jingle (3)"));
    EXPECT_EQ(ProposedSaveName(""), "");
}

TEST(FluvoEditFN, KillDatesAndHardwareLinesReadBack)
{
    const qint32 day = KillDateOf("28 February 2025");
    // The day number itself is left open; what counts is that it is positive and reads back as the
    // same date.
    EXPECT_GT(day, 0);
    EXPECT_EQ(KillDateText(day), "28 February 2025");
    // 31 February does not exist and gives 0, the value for no date.
    EXPECT_EQ(KillDateOf("31/02/2010"), 0);
    EXPECT_EQ(HardwareLineOf("<N/A>"), 0);
    // The number at the front of the text is the line; text without one gives 0.
    EXPECT_EQ(HardwareLineOf("12 Studio Light"), 12);
}
