#pragma once

#include "platform/playout/IAudioFormat.h"

#include <QString>

// What the audio engine reads of a file before it is imported: its format and length from
// FFmpeg, its titles from the file's own tags (TagLib), and the marks a WAV file's cart chunk
// carries (its timers for the audio's start and end, its category as the content type). A
// time the file does not carry is -1.
struct tyAudioFileDetails {
    IAudioFormat Format;
    float Length = 0;
    QString Title, Artist, Description, CutID, Genre;
    QString ContentType;
    float AudioStart = -1, AudioEnd = -1;
};

namespace AudioFileDetails {
// False when the file cannot be opened as audio.
bool Read(const QString& fileName, tyAudioFileDetails& details);
} // namespace AudioFileDetails
