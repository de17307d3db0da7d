#pragma once

// What FFmpeg makes of an audio file: its format and its length. Kept here on libavformat so the
// cart objects need not link the audio engine, which itself builds on them.

#include <QString>

class IAudioFormat;

// False when FFmpeg cannot open the file or finds no audio in it; format is then unchanged.
bool ProbeAudioFile(const QString& fileName, IAudioFormat& format, double& seconds);
