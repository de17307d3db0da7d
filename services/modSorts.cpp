/*
 * Sorts a block of equal-sized records in place by insertion over shrinking gaps, working on byte
 * offsets and a caller-supplied comparison. ShellSortDoubles is the typed entry: it hands a
 * vector's storage to ShellSortRecords together with CompareDoubleRecords.
 */
#include "services/modSorts.h"

#include <cstring>

namespace modSorts {

void ShellSortRecords(void* FirstRecord, qint32 Count, qint16 RecordSize, RecordCompare Compare, qint32)
{
    if (!FirstRecord || !Compare || Count < 2 || RecordSize < 1)
        return;
    auto* base = static_cast<unsigned char*>(FirstRecord);
    const qint64 size = RecordSize;
    const qint64 last = (static_cast<qint64>(Count) - 1) * size; // offset of the last record
    std::vector<unsigned char> buffer(static_cast<size_t>(size));

    // Grows the gap past Count; integer division by 3 then walks back down the same series. For 10
    // records it climbs 1, 4, 13, and the passes use 4 and 1. The last pass, with gap 1, is a
    // plain insertion sort and completes the order.
    qint64 h = 0;
    do {
        h = 3 * h + 1;
    } while (h <= Count);

    do {
        h /= 3;
        const qint64 step = h * size;
        if (step == 0)
            break;
        for (qint64 i = step; i <= last; i += size) {
            qint64 j = i - step;
            if (Compare(base + j, base + i) <= 0)
                continue;
            // The record is saved because the first shift overwrites its slot. With gap 1 and 2,
            // 5, 3: 3 is saved, 5 moves up, 2 stops the search, and 3 fills the hole between them.
            std::memcpy(buffer.data(), base + i, static_cast<size_t>(size));
            qint64 hole = i;
            // Move gap predecessors one gap forward until the saved record fits.
            while (true) {
                std::memmove(base + hole, base + j, static_cast<size_t>(size));
                hole = j;
                j -= step;
                // The offset is tested first, so the comparison is never given an address before
                // the block.
                if (j < 0 || Compare(base + j, buffer.data()) <= 0)
                    break;
            }
            std::memcpy(base + hole, buffer.data(), static_cast<size_t>(size));
        }
    } while (h > 1);
}

qint16 CompareDoubleRecords(const void* first, const void* second)
{
    double a = 0, b = 0;
    // Copying the bytes out makes no demand on the alignment of the records.
    std::memcpy(&a, first, sizeof a);
    std::memcpy(&b, second, sizeof b);
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    return 0;
}

void ShellSortDoubles(std::vector<double>& values)
{
    // An empty vector ends at the count test; the element count must fit 32 bits.
    ShellSortRecords(values.data(), static_cast<qint32>(values.size()), sizeof(double), CompareDoubleRecords);
}

} // namespace modSorts
