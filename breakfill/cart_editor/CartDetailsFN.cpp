#include "breakfill/cart_editor/CartDetailsFN.h"

#include "platform/audio/AudioFileObjects.h"
#include "platform/playout/IHardDiskItem.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace CartDetailsFN {

namespace {

// What the details record leaves out: where the item lived and what it is stored as.
const char* const kNotCarried[] = {"AudioFileName", "AudioFileType", "ItemReference", "Length", "PictureCount",
                                   "PlayHistory", "PlayCount"};

} // namespace

bool WriteDetails(const IHardDiskItem& item, const QString& audioFile)
{
    platform::IAudioFileInfo info;
    if (!info.Open(audioFile))
        return false;
    info.SetTag("title", item.ItemTitle());
    info.SetTag("artist", item.ItemArtist(1));
    info.SetTag("comment", item.ItemDescription(1));
    QJsonObject record = item.ToRecord();
    QJsonObject values = record.value("Members").toObject();
    for (const char* name : kNotCarried)
        values.remove(name);
    record.insert("Members", values);
    info.SetTag(kDetailsTag, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    return info.WriteInfo(audioFile);
}

std::shared_ptr<IHardDiskItem> ReadDetails(const QString& audioFile)
{
    platform::IAudioFileInfo info;
    if (!info.Open(audioFile))
        return nullptr;
    std::shared_ptr<IHardDiskItem> item;
    const QString carried = info.Tags().value(kDetailsTag);
    if (!carried.isEmpty())
        item = IHardDiskItem::FromRecord(QJsonDocument::fromJson(carried.toUtf8()).object());
    if (!item) {
        item = std::make_shared<IHardDiskItem>();
        item->SetItemTitle(info.Tags().value("title"));
        item->SetItemArtist(1, info.Tags().value("artist"));
        item->SetItemDescription(1, info.Tags().value("comment"));
    }
    if (!item->ReadFromFile(audioFile))
        return nullptr;
    // A file that carries no end point, or one past its audio (edited shorter elsewhere), ends
    // where its audio ends.
    const float length = item->Length();
    if (item->EndPoint(1) <= 0 || item->EndPoint(1) > length)
        item->SetEndPoint(1, length);
    return item;
}

} // namespace CartDetailsFN
