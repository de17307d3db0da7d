// The metadata files other systems leave beside an audio file (".bcx", ".xml", ".csv",
// ".tsv"; the first byte chooses which the input is): any bytes add what they can and leave
// every time a number, never NaN, and the texts of one line.
#include "fuzz/FuzzSupport.h"

#include "breakfill/audio_import/SidecarMetadata.h"

#include <QDir>
#include <QFile>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kinds[] = {".bcx", ".xml", ".csv", ".tsv"};
    const QString audio = bffuzz::Scratch("sidecar/Item.wav");
    QDir().mkpath(bffuzz::Scratch("sidecar"));
    for (const char* k : kinds)
        QFile::remove(bffuzz::Scratch(QStringLiteral("sidecar/Item") + k));
    bffuzz::WriteFile(bffuzz::Scratch(QStringLiteral("sidecar/Item") + kinds[data[0] & 3]), bffuzz::Bytes(data + 1, size - 1));

    tyImportValues values;
    values.Length = 180;
    SidecarMetadata::ReadSidecarFiles(audio, values, (data[0] & 4) != 0);
    for (float t : {values.AudioStart, values.AudioEnd, values.IntroStart, values.IntroEnd, values.Extro,
                    values.HookStart, values.HookEnd, values.Length})
        BF_FUZZ_CHECK(!std::isnan(t));
    (void)SidecarMetadata::TextToSeconds(values.Title);
    (void)SidecarMetadata::InterpretIntroText(values.Title.left(12));
    BF_FUZZ_CHECK(!std::isnan(SidecarMetadata::LeadingNumber(values.Description)));
    return 0;
}
