#pragma once

#include "platform/playout/IAudioFormat.h"

#include <QString>

// What the audio engine reads of a file before it is imported: its format and length from
// FFmpeg, its titles from the file's own tags (TagLib).
struct tyAudioFileDetails {
    IAudioFormat Format;
    float Length = 0;
    QString Title, Artist, Description, CutID, Genre;
};

namespace AudioFileDetails {
// False when the file cannot be opened as audio.
bool Read(const QString& fileName, tyAudioFileDetails& details);
} // namespace AudioFileDetails
