/*
 * Answers questions about audio kinds from a file's name or a format code: extension, display
 * name, dialog filter, and whether an import must be refused. Codes resolve through one small
 * table, kKinds, so the extension, name and filter functions agree on what is known and return an
 * empty string for the rest. File contents are not read here; ImportRefusal judges a format that
 * its caller has already obtained.
 */
#include "breakfill/audio_files/MultimediaAPI.h"

#include "platform/vmfunctions/cFileFunctions.h"

#include <QFileInfo>
#include <cmath>

namespace MultimediaAPI {

namespace {
struct Kind {
    qint32 code;
    const char* ext;
    const char* name;
    const char* suffix;
};
// A kind added here gets its extension, name and filter at once, but GetAudioFormatFromFileName
// and ImportFileFilter keep their own lists.
constexpr Kind kKinds[] = {
    {afcWAV, "wav", "Windows WAV", " (WAV)"},
    {afcMP3, "mp3", "MPEG Layer 3", " (mp3)"},
    {afcOggVorbis, "ogg", "Ogg Vorbis", " (Ogg)"},
    {afcWMA, "wma", "Windows Media Audio", " (WMA)"},
    {afcMP2, "mp2", "MPEG Layer 2", " (mp2)"},
};
const Kind* find(qint32 code)
{
    for (const Kind& k : kKinds)
        if (k.code == code)
            return &k;
    return nullptr;
}
QString extensionOf(const QString& fileName) { return cFileFunctions::GetFileExtension(fileName).toLower(); }
} // namespace

QString GetAudioFormatExtension(qint32 Code)
{
    const Kind* k = find(Code);
    return k ? QString::fromLatin1(k->ext) : QString();
}

bool IsMediaFoundationFile(const QString& FileName)
{
    static const QStringList kExt = {"3g2", "3gp", "3gp2", "3gpp", "aac", "adts", "m4a", "m4v", "mp4", "sami", "smi"};
    return kExt.contains(extensionOf(FileName));
}

qint32 GetAudioFormatFromFileName(const QString& FileName)
{
    const QString ext = extensionOf(FileName);
    if (ext == "wma") return afcWMA;
    if (ext == "wav") return afcWAV;
    if (ext == "ogg") return afcOggVorbis;
    if (ext == "mp2") return afcMP2;
    if (ext == "mp3") return afcMP3;
    return IsMediaFoundationFile(FileName) ? afcMediaFramework : afcOther;
}

QString GetAudioFormatName(qint32 Code, bool WithExtension)
{
    const Kind* k = find(Code);
    if (!k) return {};
    return QString::fromLatin1(k->name) + (WithExtension ? QString::fromLatin1(k->suffix) : QString());
}

QString GetAudioFormatFilter(qint32 Code, const QString& Separator)
{
    // -1 asks for the whole list: bits 0 to 30 are tried one by one as codes, and those without a
    // table row add nothing. The shifted values are positive, so the call nests one level deep. A
    // list that is not empty ends with a Separator.
    if (Code == -1) {
        QString all;
        for (int i = 0; i <= 30; ++i) {
            const QString f = GetAudioFormatFilter(qint32(1u << i), Separator);
            if (!f.isEmpty()) all += f + Separator;
        }
        return all;
    }
    if (Code == afcOther) return {};
    const QString name = GetAudioFormatName(Code, false);
    if (name.isEmpty()) return {};
    const QString ext = GetAudioFormatExtension(Code);
    return name + " (*." + ext + ")" + Separator + "*." + ext;
}

float PercentToDecibels(float Percent)
{
    // The logarithm of zero is minus infinity, so zero and below become 1e-10, which comes out at
    // about -120; 100 gives 0.
    if (Percent <= 0) Percent = 1e-10f;
    if (Percent > 100) Percent = 100;
    return float(20.0 * std::log(double(Percent) / 100.0) / std::log(100.0));
}

QString ImportFileFilter()
{
    return "All Audio Files (*.ogg *.mp2 *.mp3 *.wav *.wma *.3g* *.aac *.adts *.m4a *.mp4);;"
           "Importable Files (*.3g* *.aac *.adts *.m4a *.mp4);;AAC Files (*.aac *.adts);;Ogg/Vorbis Files (*.ogg);;"
           "MPEG 2 Files (*.mp2);;mp3 Files (*.mp3);;mp4 Files (*.m4a *.mp4);;Microsoft WAV Files (*.wav);;"
           "Windows Media Files (*.wma);;Transport Files (*.zip);;All files (*)";
}

QString ImportRefusal(const QString& FileName, const IAudioFormat* Format)
{
    if (!Format)
        return "The file '" + FileName + "' cannot be imported because it cannot be opened - " +
               (QFileInfo(FileName).suffix().compare("wma", Qt::CaseInsensitive) == 0
                    ? "this may be if the file is DRM Protected"
                    : "it may be corrupted");
    // A 24-bit WAV is refused while a 16-bit one passes; the depth of other kinds is not looked
    // at.
    if (Format->FormatType() == afcWAV && Format->BitsPerSample() > 16)
        return "The file '" + FileName + "' cannot be imported because it uses an unsupported Bit Depth (" +
               QString::number(Format->BitsPerSample()) + " bits per sample)";
    return {};
}

} // namespace MultimediaAPI
