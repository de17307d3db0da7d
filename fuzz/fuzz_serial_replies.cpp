// Serial I/O card replies: bytes in pieces of any size are kept from a "!", capped while no
// carriage return comes, and taken apart into messages from "!" to one carriage return.
#include "fuzz/FuzzSupport.h"

#include "breakfill/players/hardware/SerialCardFN.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw = bffuzz::Bytes(data, size);
    QString buffer;
    // The first byte of each piece gives the next piece's length.
    qsizetype at = 0;
    while (at < raw.size()) {
        const qsizetype length = 1 + static_cast<unsigned char>(raw[at]) % 64;
        const QByteArray piece = raw.mid(at + 1, length);
        at += 1 + length;
        SerialCardFN::Append(buffer, piece);
        BF_FUZZ_CHECK(buffer.isEmpty() || buffer.startsWith(QLatin1Char('!')));
        BF_FUZZ_CHECK(buffer.size() <= SerialCardFN::BufferLimit || buffer.contains(QLatin1Char('\r')));
        while (const auto message = SerialCardFN::TakeMessage(buffer)) {
            BF_FUZZ_CHECK(message->startsWith(QLatin1Char('!')));
            BF_FUZZ_CHECK(message->endsWith(QLatin1Char('\r')) && message->count(QLatin1Char('\r')) == 1);
            if (const auto value = SerialCardFN::InputsReport(*message))
                BF_FUZZ_CHECK(*value >= 0 && *value <= 255);
        }
        BF_FUZZ_CHECK(!buffer.contains(QLatin1Char('\r')));
    }
    return 0;
}
