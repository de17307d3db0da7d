// The sound card's library is loaded at the first call for a card, not with the audio
// library, and the outputs and inputs fall back to the silent sink and the generated tone
// when it finds no card.
#include "platform/audio/SoundDevices.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace platform;

namespace {

bool mapped(const char* library)
{
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

} // namespace

TEST(SoundDevices, TheCardsLibraryIsLoadedAtTheFirstCallAndTheOthersFallBackWithoutACard)
{
    EXPECT_FALSE(mapped("libQt6Multimedia")) << "nothing of the sound card is loaded with the audio library";
    EXPECT_NE(AudioOutput::Create(false), nullptr);
    EXPECT_FALSE(mapped("libQt6Multimedia")) << "an output that may not use the card does not load it";

    const CreateSoundOutputFn output = SoundDevices::Output();
    const CreateSoundInputFn input = SoundDevices::Input();
    ASSERT_NE(output, nullptr) << "found beside the audio library";
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(mapped("libQt6Multimedia"));

    // Whatever the computer has, an output plays and an input records.
    const bool card = std::unique_ptr<AudioOutput>(output()) != nullptr;
    EXPECT_EQ(AudioOutput::DeviceAvailable(), card);
    PcmWave tone;
    tone.SampleRate = 8000;
    tone.Channels = 1;
    tone.Samples = QByteArray(1600, '\0');
    auto out = AudioOutput::Create(true);
    ASSERT_NE(out, nullptr);
    if (!card) {
        EXPECT_NE(dynamic_cast<NullAudioOutput*>(out.get()), nullptr) << "the silent sink keeps time";
        EXPECT_TRUE(out->Start(tone, 1.0));
        EXPECT_TRUE(out->IsActive());
        out->Stop();
        EXPECT_FALSE(out->IsActive());
    }
    const bool microphone = std::unique_ptr<AudioInput>(input()) != nullptr;
    EXPECT_EQ(AudioInput::DeviceAvailable(), microphone);
    auto in = AudioInput::Create(true);
    ASSERT_NE(in, nullptr);
    if (!microphone) {
        ASSERT_TRUE(in->Begin(8000, 1));
        EXPECT_EQ(in->End(0.1).Samples.size(), 1600) << "the generated tone, 0.1 s of it";
    }
}

// With no sound output asked for, nothing that could play or record reaches for the card:
// the sound server is never contacted (nor its libraries loaded), whoever asks.
TEST(SoundDevices, WithNoSoundOutputAskedForTheCardIsNeverTouched)
{
    qputenv("BREAKFILL_AUDIO_OUTPUT", "none");
    EXPECT_EQ(SoundDevices::Output(), nullptr);
    EXPECT_EQ(SoundDevices::Input(), nullptr);
    EXPECT_FALSE(AudioOutput::DeviceAvailable());
    EXPECT_FALSE(AudioInput::DeviceAvailable());
    auto out = AudioOutput::Create(true);
    EXPECT_NE(dynamic_cast<NullAudioOutput*>(out.get()), nullptr) << "the silent sink, though the card was allowed";
    auto in = AudioInput::Create(true);
    ASSERT_NE(in, nullptr);
    ASSERT_TRUE(in->Begin(8000, 1));
    EXPECT_EQ(in->End(0.1).Samples.size(), 1600) << "the generated tone";
    EXPECT_FALSE(mapped("libbfp_sound_devices"));
    EXPECT_FALSE(mapped("libQt6Multimedia"));
    EXPECT_FALSE(mapped("libpulse"));
    qunsetenv("BREAKFILL_AUDIO_OUTPUT");
}
