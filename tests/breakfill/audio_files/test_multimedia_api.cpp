/*
 * Pins the lookups of MultimediaAPI, from file names to format codes and from codes to names,
 * extensions and dialog filters, and its conversion of percent to decibels. The tests pass in only
 * names and numbers, so they need no audio files.
 */
#include "breakfill/audio_files/MultimediaAPI.h"

#include <gtest/gtest.h>

using namespace MultimediaAPI;

TEST(MultimediaAPI, FormatCodesOfFileNames)
{
    // Only the extension of the last path part counts, in any letter case and as a whole:
    // "dir.mp3/file" and "x.wave" both fall back to 1.
    const struct { const char* name; qint32 code; } cases[] = {
        {"Jingle.MP3", 4}, {"a.m4a", 32768}, {"a.flac", 1}, {"noextension", 1}, {"x.WAV", 2}, {"x.Wav", 2},
        {"x.wave", 1}, {"x.wma", 16}, {"x.ogg", 8}, {"x.mp2", 32}, {"clip.MP4", 32768}, {"dir.mp3/file", 1},
        {"a.3gpp", 32768}, {"a.smi", 32768},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetAudioFormatFromFileName(c.name), c.code) << c.name;
    EXPECT_TRUE(IsMediaFoundationFile("clip.MP4"));
    EXPECT_FALSE(IsMediaFoundationFile("song.mp3"));
}

TEST(MultimediaAPI, NamesExtensionsAndFilters)
{
    EXPECT_EQ(GetAudioFormatName(16, true), "Windows Media Audio (WMA)");
    EXPECT_EQ(GetAudioFormatName(2, false), "Windows WAV");
    // A code must match exactly: 3 is 1 and 2 together and has no name.
    for (qint32 code : {3, 64, 32768, 1, 0, -1})
        EXPECT_EQ(GetAudioFormatName(code, true), "") << code;
    EXPECT_EQ(GetAudioFormatExtension(8), "ogg");
    EXPECT_EQ(GetAudioFormatExtension(1), "");
    EXPECT_EQ(GetAudioFormatExtension(32768), "");
    EXPECT_EQ(GetAudioFormatFilter(4, "|"), "MPEG Layer 3 (*.mp3)|*.mp3");
    EXPECT_EQ(GetAudioFormatFilter(32, ";"), "MPEG Layer 2 (*.mp2);*.mp2");
    EXPECT_EQ(GetAudioFormatFilter(1, "|"), "");
    EXPECT_EQ(GetAudioFormatFilter(32768, "|"), "");
    // -1 joins all the named kinds, and unlike a single filter the result ends with the separator.
    EXPECT_EQ(GetAudioFormatFilter(-1, "|"),
              "Windows WAV (*.wav)|*.wav|MPEG Layer 3 (*.mp3)|*.mp3|Ogg Vorbis (*.ogg)|*.ogg|"
              "Windows Media Audio (*.wma)|*.wma|MPEG Layer 2 (*.mp2)|*.mp2|");
}

TEST(MultimediaAPI, PercentToDecibels)
{
    // The scale is 10 * log10(percent / 100), so 50 gives 10 * log10(0.5) = -3.0103. Above 100 it
    // stays at 0, and from 0 down it stops at -120 instead of minus infinity.
    EXPECT_FLOAT_EQ(PercentToDecibels(100), 0.0f);
    EXPECT_FLOAT_EQ(PercentToDecibels(150), 0.0f);
    EXPECT_NEAR(PercentToDecibels(50), -3.0103, 1e-4);
    EXPECT_NEAR(PercentToDecibels(10), -10.0, 1e-5);
    EXPECT_NEAR(PercentToDecibels(1), -20.0, 1e-5);
    EXPECT_NEAR(PercentToDecibels(0), -120.0, 1e-3);
    EXPECT_NEAR(PercentToDecibels(-5), -120.0, 1e-3);
}
