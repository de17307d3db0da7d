/*
 * Turns colour indices into the LZW codes of GIF image data and back. Compress looks up the
 * longest known string in a hash table and hands its code to Encoder, which packs codes of
 * changing width into bytes and the bytes into size-prefixed packets. Decompress takes the packets
 * already joined, as JoinSubBlocks leaves them, and rebuilds the string table from the codes
 * alone. Both sides must therefore change width and restart their tables at the same points of the
 * stream.
 */
#include "controls/render/GIFCodec.h"

#include <array>
#include <vector>

namespace GIFCodec {

namespace {

// A prime, so the probing in Compress can reach every slot. At most 3839 strings are entered
// before the table is cleared, which always leaves free slots.
constexpr int HashSize = 5003;

class Encoder {
public:
    QByteArray out;

    // Each code goes in above the bits still waiting, low bits first. At most 7 bits wait and
    // Compress uses at most 12 per code, so 32 bits are enough.
    void WriteCode(int code)
    {
        mAccumulator |= static_cast<quint32>(code) << mPending;
        mPending += mWidth;
        while (mPending >= 8) {
            mPacket[mPacketPos++] = static_cast<char>(mAccumulator & 0xFF);
            mAccumulator >>= 8;
            mPending -= 8;
            if (mPacketPos == 255)
                EmitPacket();
        }
    }
    // Must come after the last code, or its leftover bits are lost. For empty input, codes 256 and
    // 257 at 9 bits end up as the bytes 3, 0, 3, 2, 0: the size, three data bytes and the
    // terminator.
    void Flush()
    {
        if (mPending > 0) {
            mPacket[mPacketPos++] = static_cast<char>(mAccumulator & 0xFF);
            mPending = 0;
            mAccumulator = 0;
        }
        if (mPacketPos > 1)
            EmitPacket();
        out.append('\0');
    }
    void SetWidth(int n) { mWidth = n; }

private:
    void EmitPacket()
    {
        out.append(static_cast<char>(mPacketPos - 1));
        out.append(mPacket.data() + 1, mPacketPos - 1);
        mPacketPos = 1;
    }

    std::array<char, 255> mPacket{};
    int mPacketPos = 1;
    quint32 mAccumulator = 0;
    int mPending = 0;
    int mWidth = 9;
};

} // namespace

QByteArray Compress(const QByteArray& indices)
{
    Encoder enc;
    if (indices.isEmpty()) {
        enc.WriteCode(256);
        enc.WriteCode(257);
        enc.Flush();
        return enc.out;
    }
    std::vector<qint32> htab(HashSize, -1);
    std::vector<qint32> codetab(HashSize, 0);
    int width = 9;
    int maxCode = 511;
    const int clearCode = 256, endCode = 257;
    int freeCode = 258;
    enc.SetWidth(width);
    enc.WriteCode(clearCode);
    int prefix = static_cast<quint8>(indices.at(0));
    for (qsizetype i = 1; i < indices.size(); ++i) {
        const int c = static_cast<quint8>(indices.at(i));
        // Prefix codes stay below 4096, so each pair has its own key: colour 2 after prefix 5
        // gives 8197, and 37 as its first slot.
        const qint32 key = c * 4096 + prefix;
        int slot = (c << 4) ^ prefix;
        if (slot > HashSize - 1)
            slot = 0;
        if (htab[slot] == key) {
            prefix = codetab[slot];
            continue;
        }
        bool found = false;
        if (htab[slot] != -1) {
            // Stepping back by HashSize - slot equals stepping forward by slot around the table:
            // 37 leads to 74, then 111. Slot 0 would stay where it is, hence its step of 1.
            const int step = slot == 0 ? 1 : HashSize - slot;
            do {
                slot -= step;
                if (slot < 0)
                    slot += HashSize;
                if (htab[slot] == key) {
                    prefix = codetab[slot];
                    found = true;
                    break;
                }
            } while (htab[slot] > 0);
        }
        if (found)
            continue;
        enc.WriteCode(prefix);
        codetab[slot] = freeCode;
        htab[slot] = key;
        prefix = c;
        // The decoder enters each string one code later than this side, so the width grows when
        // 512 is assigned, not 511: the code just written had 9 bits, the next has 10.
        if (freeCode > maxCode) {
            if (freeCode == 4096) {
                // Has to go out before the width drops, as the decoder still reads 12 bits here.
                enc.WriteCode(clearCode);
                std::fill(htab.begin(), htab.end(), -1);
                width = 9;
                maxCode = 511;
                freeCode = 258;
                enc.SetWidth(width);
            } else {
                ++width;
                maxCode = (1 << width) - 1;
                enc.SetWidth(width);
                ++freeCode;
            }
        } else {
            ++freeCode;
        }
    }
    enc.WriteCode(prefix);
    enc.WriteCode(endCode);
    enc.Flush();
    return enc.out;
}

QByteArray JoinSubBlocks(const QByteArray& raw, int offset)
{
    QByteArray data;
    int pos = offset;
    while (pos < raw.size()) {
        const int n = static_cast<quint8>(raw.at(pos));
        if (n == 0)
            break;
        // mid stops at the end of raw, so a last block cut short still yields the bytes it has.
        data.append(raw.mid(pos + 1, n));
        pos += 1 + n;
    }
    return data;
}

QByteArray Decompress(const QByteArray& data, int minCodeSize, int pixelCount)
{
    QByteArray out;
    out.reserve(pixelCount);
    if (minCodeSize < 1 || minCodeSize > 11 || pixelCount <= 0)
        return QByteArray(std::max(0, pixelCount), '\0');
    const int clearCode = 1 << minCodeSize, endCode = clearCode + 1;
    std::vector<quint16> prefix(4096, 0);
    std::vector<quint8> suffix(4096, 0), first(4096, 0);
    std::vector<quint16> length(4096, 0);
    for (int i = 0; i < clearCode; ++i) {
        suffix[i] = first[i] = static_cast<quint8>(i);
        length[i] = 1;
    }
    int width = minCodeSize + 1;
    int next = clearCode + 2;
    int previous = -1;
    quint32 acc = 0;
    int bits = 0;
    qsizetype pos = 0;
    std::vector<quint8> stack;
    // Walks from the last index of the string back to its first, then unwinds the stack. A prefix
    // is always an older, smaller code, so the walk ends.
    auto emitString = [&](int code) {
        stack.clear();
        while (code >= clearCode + 2 || code < clearCode) {
            stack.push_back(suffix[code]);
            if (code < clearCode)
                break;
            code = prefix[code];
        }
        for (auto it = stack.rbegin(); it != stack.rend() && out.size() < pixelCount; ++it)
            out.append(static_cast<char>(*it));
    };
    while (out.size() < pixelCount) {
        while (bits < width && pos < data.size()) {
            acc |= static_cast<quint32>(static_cast<quint8>(data.at(pos++))) << bits;
            bits += 8;
        }
        if (bits < width)
            break;
        const int code = static_cast<int>(acc & ((1u << width) - 1));
        acc >>= width;
        bits -= width;
        if (code == clearCode) {
            width = minCodeSize + 1;
            next = clearCode + 2;
            previous = -1;
            continue;
        }
        if (code == endCode)
            break;
        // After a clear code there is no string to extend: the first code must be a plain colour
        // and enters nothing in the table.
        if (previous < 0) {
            if (code >= clearCode)
                break;
            emitString(code);
            previous = code;
            continue;
        }
        int firstChar;
        if (code < next) {
            emitString(code);
            // The code names the string about to be entered: the previous one plus its own first
            // index. Indices 7, 7, 7 are coded 256, 7, 258, 257, and 258 arrives while next is
            // still 258.
            firstChar = first[code];
        } else if (code == next) {
            firstChar = first[previous];
            emitString(previous);
            if (out.size() < pixelCount)
                out.append(static_cast<char>(firstChar));
        } else {
            break; // damaged data
        }
        // Once full, the table stays as it is and codes keep 12 bits until a clear code.
        if (next < 4096) {
            prefix[next] = static_cast<quint16>(previous);
            suffix[next] = static_cast<quint8>(firstChar);
            first[next] = first[previous];
            ++next;
            if (next == (1 << width) && width < 12)
                ++width;
        }
        previous = code;
    }
    if (out.size() < pixelCount)
        out.append(QByteArray(pixelCount - out.size(), '\0'));
    return out;
}

} // namespace GIFCodec
