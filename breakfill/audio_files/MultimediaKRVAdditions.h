#pragma once

#include "platform/playout/IAudioFormat.h"

#include <QString>
#include <memory>

// How long an audio file is and what format it is stored in.
namespace MultimediaKRVAdditions {

// Seconds, -1 when the length cannot be found.
double GetAudioFileLength(const QString& FileName);
// The file's format, or nothing; Samples is set when a format is returned.
std::shared_ptr<IAudioFormat> GetAudioFileFormatKRV(const QString& FileName, qint32& Samples, bool& MatchWmaSettings);

} // namespace MultimediaKRVAdditions
