#pragma once

// A cart whose audio is a tone, for tests that need a cart the players can play. The test
// program links the audio and playout libraries.

#include "platform/audio/PcmWave.h"
#include "platform/playout/IAudioFormat.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystemAudio.h"

#include <QString>
#include <QtMath>

namespace bftest {

// Writes a mono 8 kHz tone of the length as the cart's WAV file and saves the cart; Item
// starts the cart's other members. False when either could not be stored.
inline bool SaveToneCart(IPlayoutSystemAudio& audio, const QString& cart, const QString& title, double seconds,
                         IHardDiskItem item = {})
{
    platform::PcmWave wave;
    wave.SampleRate = 8000;
    wave.Channels = 1;
    const int frames = int(seconds * wave.SampleRate);
    wave.Samples.resize(frames * 2);
    auto* s = reinterpret_cast<qint16*>(wave.Samples.data());
    for (int i = 0; i < frames; ++i)
        s[i] = qint16(8000 * qSin(2 * M_PI * 440.0 * i / wave.SampleRate));
    const QString file = audio.CartAudioFileName(cart, afcWAV);
    if (!wave.Write(file))
        return false;
    item.SetItemTitle(title);
    item.SetAudioFileName(file);
    item.SetAudioFileType(afcWAV);
    item.SetLength(float(seconds));
    qint32 result = 0;
    return audio.SaveItem(cart, item, 0, result);
}

} // namespace bftest
