#pragma once

#include "breakfill/audio_import/ImportValues.h"

#include <QString>

// Metadata files that other systems leave beside an audio file, named by the audio file's
// path without its extension: ".bcx", ".xml", then ".csv" (or ".tsv" when there is no
// ".csv"). A file counts only when it exists and is not empty; one that cannot be read
// adds nothing.
namespace SidecarMetadata {

// Reads all of them in that order into Values. HasLength is false for a transport
// archive, whose ".csv"/".tsv" times are then not taken (Values.Length is the limit).
void ReadSidecarFiles(const QString& audioFile, tyImportValues& values, bool hasLength);

void ReadBcxFile(const QString& file, tyImportValues& values);
void ReadXmlFile(const QString& file, tyImportValues& values);
void ReadCsvFile(const QString& file, tyImportValues& values, bool hasLength);

// The leading number of a text (digits with a point), 0 when it does not start with one.
double LeadingNumber(const QString& text);
// An "Interpret" intro time ("1'30.5") in the form the text-to-seconds reading takes ("1:30.50").
QString InterpretIntroText(const QString& text);
// Seconds of "hh:mm:ss.hh", "mm:ss.hh" or plain seconds; 0 when unreadable.
double TextToSeconds(const QString& text);

} // namespace SidecarMetadata
