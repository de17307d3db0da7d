#pragma once

#include "platform/playout/TransportProgress.h"

#include <QString>

class IPlayoutSystemAudio;

namespace platform {

// A cart carried between audiowalls in one ZIP file: "Cart.json" (the whole item), the
// audio file "Audio.<ext>" and the pictures "Picture<n>.pic". Archives are outside input:
// only those plain names are taken (no folders, "..", links or absolute paths), and
// sizes are capped.
class CartTransportArchive {
public:
    static constexpr const char* RecordName = "Cart.json";
    static constexpr const char* Format = "BreakfillCart 1";
    static constexpr qint64 kMaxRecordBytes = 4 * 1024 * 1024;
    static constexpr qint64 kMaxFileBytes = 2LL * 1024 * 1024 * 1024;

    // Writes the cart's item, audio and pictures to Path (replaced only once the archive
    // is complete). False, with Error set, when the cart has no item or a file fails.
    // Progress follows the archive as it is written and each file as it is packed.
    static bool Export(const IPlayoutSystemAudio& audio, const QString& cart, const QString& path, QString& error,
                       const TransportProgress& progress = {});
    // Puts the archive's item, audio and pictures into Cart. False, with Error set and the
    // cart as it was, for an archive that is not a cart archive or breaks the rules above.
    // Progress follows the bytes read of each file and of all the files together.
    static bool Import(IPlayoutSystemAudio& audio, const QString& cart, const QString& path, QString& error,
                       const TransportProgress& progress = {});
    // What the archive's cart is to the playout family, from its record alone (nothing is
    // unpacked): 7 a song (content type 1, music), 3 a link, 0 when it holds no cart record
    // this program reads; Category the cart's category (0 for none).
    static qint16 ItemType(const QString& path, qint32& category);
};

} // namespace platform
