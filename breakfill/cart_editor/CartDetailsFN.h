#pragma once

#include <QString>
#include <memory>

class IHardDiskItem;

// A cart's details carried inside one of its audio files (snapshots, exports, the file a
// full editor hands back): the titles as the file's own tags, and the whole item record
// in one more tag, so the timing points come back too.
namespace CartDetailsFN {

// The tag that holds the item record.
constexpr const char* kDetailsTag = "ISBJ";

// Writes the item's details into the file (its audio copied unchanged; the file replaced
// only once the new one is complete). False when the file cannot be rewritten.
bool WriteDetails(const IHardDiskItem& item, const QString& audioFile);
// A new item with the file's format and length and the details it carries (titles from the
// plain tags when it carries no record) and an end point within its audio; nothing when the
// file cannot be read as audio.
std::shared_ptr<IHardDiskItem> ReadDetails(const QString& audioFile);

} // namespace CartDetailsFN
