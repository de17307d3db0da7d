#pragma once

// What FFmpeg makes of an audio file: its format and its length. Kept here on libavformat so the
// cart objects need not link the audio engine, which itself builds on them.

#include <QString>

class IAudioFormat;
class QFile;

// False when FFmpeg cannot open the file or finds no audio in it; format is then unchanged.
bool ProbeAudioFile(const QString& fileName, IAudioFormat& format, double& seconds);

// The frames an MP3 file decodes to: its frames less the encoder's delay and padding that the
// decoder drops (the stream's own duration counts them). -1 when it is no MP3 or cannot be read.
qint64 DecodedMp3Frames(const QString& fileName);

// Walks the chunks of a WAV file open at its first chunk (just past "RIFF", size, "WAVE") to
// the chunk of the four-letter id and leaves the file at its contents; false when there is
// none (a chunk size running past the file ends the walk).
bool FindWavChunk(QFile& file, const char* id, quint32& size);
