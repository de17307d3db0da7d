#pragma once
// A file's own tags, read through TagLib in a library of its own that the programs load when
// they first read tags (an import), not at every start.
#include <QString>

constexpr const char* kAudioTagsLibrary = "libbf_audio_tags.so";

struct tyAudioTags {
    QString Title, Artist, Description, Genre, CutID;
};

// Fills what the file's tags hold; leaves the rest empty (also when the file has no tags).
using ReadAudioTagsFn = void (*)(const QString& fileName, tyAudioTags& tags);
constexpr const char* kReadAudioTagsName = "bfReadAudioTags";
