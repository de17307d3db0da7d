// Carts as JSON, as the cart store keeps them and as a cart's audio file carries them, and
// the drag text that carries a cart between windows (first byte odd). Any JSON gives an item
// or nothing; an item writes out to a record that reads back to the same item; the drag
// text of a reference gives that reference back.
#include "fuzz/FuzzSupport.h"

#include "core/audiowall/AudiowallSearch.h"
#include "platform/playout/IHardDiskItem.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray body = bffuzz::Bytes(data + 1, size - 1);
    if (data[0] & 1) {
        const QString text = QString::fromUtf8(body);
        (void)AudiowallSearch::CartOfDragText(text);
        const QString reference = text.left(16);
        if (!reference.contains('"'))
            BF_FUZZ_CHECK(AudiowallSearch::CartOfDragText(AudiowallSearch::DragText(reference)) == reference);
        return 0;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return 0;
    QString why;
    const std::shared_ptr<IHardDiskItem> item = IHardDiskItem::FromRecord(doc.object(), &why);
    if (!item)
        return 0;
    // Every member reads.
    (void)item->ItemTitle();
    (void)item->Length();
    (void)item->PlayLength(1);
    (void)item->EndPoint(1);
    const QJsonObject record = item->ToRecord();
    const std::shared_ptr<IHardDiskItem> again = IHardDiskItem::FromRecord(record, &why);
    BF_FUZZ_CHECK(again != nullptr);
    BF_FUZZ_CHECK(*again == *item);
    // Through the text the store keeps.
    const QByteArray stored = QJsonDocument(record).toJson(QJsonDocument::Compact);
    const std::shared_ptr<IHardDiskItem> reread = IHardDiskItem::FromRecord(QJsonDocument::fromJson(stored).object());
    BF_FUZZ_CHECK(reread != nullptr && *reread == *item);
    return 0;
}
