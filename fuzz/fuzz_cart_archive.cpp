// Cart transport archives imported into an audiowall, and the cart read back from the
// store. The first byte picks what the rest is: 0 the archive itself; otherwise the cart
// record ("Cart.json"), put into an archive with an audio file and a picture, so that the
// record's members are reached (libzip refuses most changed archives at their checksums).
#include "fuzz/FuzzSupport.h"

#include "platform/playout/SqlitePlayoutSystemAudio.h"


namespace {

platform::SqlitePlayoutSystemAudio& wall()
{
    static auto* w = [] {
        auto* a = new platform::SqlitePlayoutSystemAudio(bffuzz::Scratch("wall"), true);
        if (!a->Open())
            bffuzz::Fail("audiowall store", __FILE__, __LINE__);
        return a;
    }();
    return *w;
}

bool writeArchive(const QString& path, const QByteArray& record)
{
    static const QByteArray wav = [] {
        QByteArray w("RIFF\x2c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\x08\0\0\0",
                     44);
        w.append(8, '\0');
        return w;
    }();
    static const QByteArray picture("picture");
    return bffuzz::WriteZip(path, {{"Cart.json", record}, {"Audio.wav", wav}, {"Picture1.pic", picture}});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest = bffuzz::Bytes(data + 1, size - 1);
    const QString path = bffuzz::Scratch("cart.zip");
    if (data[0] == 0)
        bffuzz::WriteFile(path, rest);
    else if (!writeArchive(path, rest))
        return 0;

    platform::SqlitePlayoutSystemAudio& audio = wall();
    if (!audio.ImportTransportArchive("12", path))
        return 0;
    qint32 flag = 0;
    auto item = audio.HardDiskItem("12", 0, flag);
    BF_FUZZ_CHECK(item != nullptr);
    // Every member a caller may ask for.
    (void)item->ToRecord();
    (void)item->AudioFileType();
    (void)item->Length();
    (void)item->CopyrightTotalDuration();
    (void)item->KillDate();
    (void)item->ContentType();
    (void)item->Category();
    (void)item->TypeNumber();
    (void)item->ItemEndType();
    (void)item->ItemEndTypeName();
    (void)item->BackColour();
    (void)item->ForeColour();
    (void)item->PictureCount();
    (void)item->LoopStart();
    (void)item->LoopEnd();
    (void)item->MaxLoop();
    (void)item->LoopPlayToEnd();
    (void)item->PlayCount();
    for (int i = 1; i <= 2; ++i) {
        (void)item->StartPoint(i);
        (void)item->EndPoint(i);
        (void)item->PlayLength(i);
        (void)item->IntroLength(i);
        (void)item->HookLength(i);
        (void)item->PartLength(i);
        (void)item->LinkedCommand(i);
        (void)item->ExtroCommand(i);
    }
    for (int i = 1; i <= item->PlayHistoryCount() && i <= 5; ++i) {
        (void)item->PlayDate(i);
        (void)item->PlaySystem(i);
    }
    (void)audio.CartPictureCount("12");
    audio.DeleteItem("12");
    return 0;
}
