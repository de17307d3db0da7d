#pragma once

// What FFmpeg makes of an audio file: its format and its length. Kept here on libavformat so the
// cart objects need not link the audio engine, which itself builds on them.

#include <QString>

class IAudioFormat;
class QFile;

// False when FFmpeg cannot open the file or finds no audio in it; format is then unchanged.
// A raw PCM file is read in the rate and channels of the format given when that is a raw PCM
// format; the headerless kinds come back as raw audio with the format tag they are written with.
bool ProbeAudioFile(const QString& fileName, IAudioFormat& format, double& seconds);

struct AVFormatContext;

// Opens a file for FFmpeg. The headerless kinds this program writes are known by their
// extension: .g721, .g723 and .g726 as G.726 ADPCM at 8000 Hz mono of 4, 3 and 4 bits a
// sample, .pcm as 16-bit little-endian PCM of the rate and channels given (44100 Hz stereo
// when none are). Everything else as FFmpeg finds it. FFmpeg's result code.
int OpenAudioInput(AVFormatContext** ctx, const QString& fileName, qint32 pcmRate = 0, qint32 pcmChannels = 0);

// The headerless kind of a file name: 1 for raw PCM, the G.726 code size (3 or 4) for the
// ADPCM kinds, 0 for any other name.
int HeaderlessKindOf(const QString& fileName);

// The frames a file decodes to, where the container's own figure is not the decoded audio's:
// MPEG audio by its frames, less the encoder's delay and padding that the decoder drops (the
// stream's duration counts them); WMA and G.726 by decoding them (their containers give
// rounded or estimated times). -1 for every other kind, whose stream duration is exact, and
// when the file cannot be read. Figures are kept for files that have not changed since.
qint64 DecodedFrames(const QString& fileName, qint32 pcmRate = 0, qint32 pcmChannels = 0);
// Whether DecodedFrames works out a length for streams of the codec (an FFmpeg codec id), so a
// reader that knows its codec opens the file a second time only for those.
bool HasDecodedLength(int codecId);

// Walks the chunks of a WAV file open at its first chunk (just past "RIFF", size, "WAVE") to
// the chunk of the four-letter id and leaves the file at its contents; false when there is
// none (a chunk size running past the file ends the walk).
bool FindWavChunk(QFile& file, const char* id, quint32& size);
