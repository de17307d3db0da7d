/*
 * Finds an audio file's length and storage format, choosing a reader by the file's extension and
 * codec. Extensions that MultimediaAPI counts as Media Foundation files are measured by the
 * VMAudio4 library and get no format here, because they have to be converted first. Other files go
 * through the platform's audio readers, with WaveFile parsing the header of a .wav whose codec is
 * reported as 0. A format starts as afcOther and is handed back once a branch has recognised it.
 */
#include "breakfill/audio_files/MultimediaKRVAdditions.h"

#include "breakfill/audio_files/MultimediaAPI.h"
#include "breakfill/audio_files/VMAudio4Library.h"
#include "breakfill/audio_files/WaveFile.h"
#include "services/modDebug.h"
#include "platform/audio/AudioFileObjects.h"
#include "platform/vmfunctions/cFileFunctions.h"

#include <cmath>

namespace MultimediaKRVAdditions {

double GetAudioFileLength(const QString& FileName)
{
    if (cFileFunctions::GetFileLength(FileName) <= 0)
        return -1;
    if (MultimediaAPI::IsMediaFoundationFile(FileName)) {
        float seconds = 0;
        // The library reports success as 0; a failure, NotBound included, becomes -1 like the
        // other failures here.
        return VMAudio4Library::GetAudioLength(FileName, seconds) == 0 ? double(seconds) : -1.0;
    }
    platform::IAudioFile file;
    if (cFileFunctions::GetFileExtension(FileName).toUpper() == "WMA")
        file.ReadOption = true;
    if (!file.OpenFile(FileName, 0, 1))
        return -1;
    const double length = file.DurationMs() / 1000.0;
    file.Close();
    return length;
}

namespace {
// Bits to kilobits, rounded to the nearest whole number: 127999 gives 128.
qint32 kbps(qint64 bitsPerSecond) { return qint32(std::nearbyint(double(bitsPerSecond) / 1000.0)); }
} // namespace

std::shared_ptr<IAudioFormat> GetAudioFileFormatKRV(const QString& FileName, qint32& Samples, bool& MatchWmaSettings)
{
    DebugTrace("Started GetAudioFileFormatKRV " + FileName, dbmNormal);
    if (cFileFunctions::GetFileLength(FileName) <= 0) {
        DebugTrace("Finish GetAudioFileFormatKRV (Filelength <=0)", dbmNormal);
        return nullptr;
    }
    if (MultimediaAPI::IsMediaFoundationFile(FileName)) {
        DebugTrace("Finish GetAudioFileFormatKRV (Requires MF Conversion first)", dbmNormal);
        return nullptr;
    }
    // The returns above leave Samples as the caller passed it; from here on it is 0 unless a
    // format is found.
    Samples = 0;
    platform::IAudioFileInfo info;
    info.Option = true;
    const bool opened = info.Open(FileName);
    const bool isWavByName = MultimediaAPI::GetAudioFormatFromFileName(FileName) == afcWAV;
    // A .wav that the reader cannot open still goes on, since its header may yet be parsed
    // directly below.
    if (!opened && !isWavByName) {
        DebugTrace("Finish GetAudioFileFormatKRV (err: the file could not be read as audio)", dbmNormal);
        return nullptr;
    }
    auto format = std::make_shared<IAudioFormat>();
    format->SetFormatType(afcOther);
    // With MatchWmaSettings the format picks a profile from the stream's bit rate, sample rate and
    // channels; without it the kind is set to WMA with the stream's bit rate.
    auto wmaRule = [&] {
        qint32 rate = kbps(info.BitRate()), sr = info.SampleRate(), ch = info.Channels();
        if (MatchWmaSettings) {
            format->ChooseWmaProfile(rate, sr, ch);
        } else {
            format->SetWmaOption(true);
            format->SetFormatType(afcWMA);
            format->SetBitRate(kbps(info.BitRate()));
        }
    };
    // A header that cannot be read leaves the type at afcOther, so the function ends with no
    // format.
    if (info.CodecKind() == 0 && isWavByName) {
        WAVEFORMATEX wf;
        qint32 dataSize = 0;
        if (WaveFile::ReadWaveFormat(FileName, wf, dataSize) == 0) {
            format->SetFormatType(afcWAV);
            format->SetChannels(wf.nChannels);
            format->SetSampleRate(qint32(wf.nSamplesPerSec));
            format->SetFormatTag(wf.wFormatTag);
            format->SetBitsPerSample(wf.wBitsPerSample);
        }
    } else {
        format->SetChannels(info.Channels());
        format->SetSampleRate(info.SampleRate());
        const QString ext = cFileFunctions::GetFileExtension(FileName).toLower();
        auto byTests = [&](bool withWma, bool withWav) {
            if (withWma && info.IsWMA()) { wmaRule(); return; }
            if (info.IsMP2()) { format->SetFormatType(afcMP2); format->SetBitRate(kbps(info.BitRate())); return; }
            if (info.IsMP3() || info.IsOtherMpeg()) { format->SetFormatType(afcMP3); format->SetBitRate(kbps(info.BitRate())); return; }
            if (withWma && info.IsOggVorbis()) { format->SetFormatType(afcOggVorbis); format->SetBitRate(kbps(info.BitRate())); return; }
            if (withWav && info.IsWAV()) format->SetFormatType(afcWAV);
        };
        switch (info.CodecKind()) {
        case 1:
            format->SetFormatType(afcWAV);
            format->SetFormatTag(info.FormatTag());
            format->SetBitsPerSample(16);
            break;
        case 2:
            // The extension decides before the codec tests do: a file named .mp2 is filed as MP2
            // without asking IsMP3. Other MPEG audio is filed as MP3.
            if (ext == "mp2") { format->SetFormatType(afcMP2); format->SetBitRate(kbps(info.BitRate())); }
            else if (ext == "mp3" || ext == "mpc") { format->SetFormatType(afcMP3); format->SetBitRate(kbps(info.BitRate())); }
            else if (info.IsMP3()) { format->SetFormatType(afcMP3); format->SetBitRate(kbps(info.BitRate())); }
            else if (info.IsMP2()) { format->SetFormatType(afcMP2); format->SetBitRate(kbps(info.BitRate())); }
            else if (info.IsOtherMpeg()) { format->SetFormatType(afcMP3); format->SetBitRate(kbps(info.BitRate())); }
            break;
        case 3: format->SetFormatType(afcOggVorbis); format->SetBitRate(kbps(info.BitRate())); break;
        case 4: format->SetFormatType(afcMP3); format->SetBitRate(kbps(info.BitRate())); break;
        case 6: wmaRule(); break;
        default: byTests(true, true); break;
        }
        format->SetDescription(info.Description());
    }
    if (format->FormatType() != afcOther) {
        // The count is capped in 64 bits first; a very long file is held at INT32_MAX rather than
        // wrapping to a negative number.
        Samples = qint32(std::min<qint64>(info.Samples(), INT32_MAX));
    } else {
        format.reset();
    }
    DebugTrace(QString("Finish GetAudioFileFormatKRV Samples:%1").arg(Samples), dbmNormal);
    return format;
}

} // namespace MultimediaKRVAdditions
