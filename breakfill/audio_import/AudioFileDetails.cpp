#include "breakfill/audio_import/AudioFileDetails.h"

#include "breakfill/audio_import/AudioTags.h"
#include "platform/base/OwnLibraries.h"
#include "platform/playout/AudioProbe.h"

namespace AudioFileDetails {

bool Read(const QString& fileName, tyAudioFileDetails& d)
{
    double seconds = 0;
    IAudioFormat f;
    if (!ProbeAudioFile(fileName, f, seconds))
        return false;
    d.Format = f;
    d.Length = static_cast<float>(seconds);
    static const auto readTags = reinterpret_cast<ReadAudioTagsFn>(
        platform::OwnLibraryFunction(kAudioTagsLibrary, kReadAudioTagsName, "A file's tags cannot be read"));
    if (readTags) {
        // Fields already given are kept.
        tyAudioTags tags{d.Title, d.Artist, d.Description, d.Genre, d.CutID};
        readTags(fileName, tags);
        d.Title = tags.Title;
        d.Artist = tags.Artist;
        d.Description = tags.Description;
        d.Genre = tags.Genre;
        d.CutID = tags.CutID;
    }
    return true;
}

} // namespace AudioFileDetails
