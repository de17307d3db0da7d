#pragma once

#include <QString>

// What is known of one file while it is added to the import list: texts, and times in
// seconds (-1 unknown). Each source read overrides what came before it.
struct tyImportValues {
    QString Title, Artist, Description, CutID;
    QString ContentType, Category;
    QString Composer, Performer, Publisher, RecordLabel, MusicTitle, ISRC, Album;
    QString EndType;
    float AudioStart = -1, AudioEnd = -1, IntroStart = -1, IntroEnd = -1, Extro = -1;
    float HookStart = -1, HookEnd = -1;
    float Length = 0;
};
