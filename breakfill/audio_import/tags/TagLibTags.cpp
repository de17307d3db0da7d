// A file's tags through TagLib, loaded when tags are first read (AudioTags.h).
#include "breakfill/audio_import/AudioTags.h"

#include <QFile>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

namespace {

QString text(const TagLib::String& s)
{
    return QString::fromStdWString(s.toWString()).trimmed();
}

} // namespace

extern "C" __attribute__((visibility("default"))) void bfReadAudioTags(const QString& fileName, tyAudioTags& d)
{
    const QByteArray name = QFile::encodeName(fileName);
    TagLib::FileRef ref(name.constData(), false);
    if (ref.isNull() || !ref.tag())
        return;
    auto take = [&d](const TagLib::Tag* t) {
        if (!t)
            return;
        if (d.Title.isEmpty()) d.Title = text(t->title());
        if (d.Artist.isEmpty()) d.Artist = text(t->artist());
        if (d.Description.isEmpty()) d.Description = text(t->comment());
        if (d.Genre.isEmpty()) d.Genre = text(t->genre());
    };
    take(ref.tag());
    // A WAV file's RIFF INFO list is a tag of its own beside any ID3 chunk.
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(ref.file()))
        take(wav->InfoTag());
    const TagLib::PropertyMap props = ref.file()->properties();
    const auto cut = props.find("CUTID");
    if (cut != props.end() && !cut->second.isEmpty())
        d.CutID = text(cut->second.front());
}
