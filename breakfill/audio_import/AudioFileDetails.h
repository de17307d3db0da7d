#pragma once

#include "platform/playout/IAudioFormat.h"

#include <QString>

// What the audio engine reads of a file before it is imported: its format and length from
// FFmpeg; from a WAV file's cart chunk its title, artist, cut number, category and the timers
// of the audio's start and end; then what is still empty from the file's own tags (TagLib),
// whose genre is the category. A time the file does not carry is -1.
struct tyAudioFileDetails {
    IAudioFormat Format;
    float Length = 0;
    QString Title, Artist, Description, CutID, Category;
    float AudioStart = -1, AudioEnd = -1;
};

namespace AudioFileDetails {
// False when the file cannot be opened as audio.
bool Read(const QString& fileName, tyAudioFileDetails& details);
} // namespace AudioFileDetails
