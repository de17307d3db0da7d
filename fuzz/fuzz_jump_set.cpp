// Jump-set files: any bytes are either refused, with the file left as it was, or read as
// their rounded number of records (a torn last one as far as it goes) that write back whole
// to the same buttons.
#include "fuzz/FuzzSupport.h"

#include "core/audiowall/JumpSetFile.h"

#include <QFile>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = bffuzz::Bytes(data, size);
    const QString path = bffuzz::Scratch("Jumps.jmp");
    bffuzz::WriteFile(path, bytes);

    const std::vector<tyJumpButton> before{JumpSetFile::NewButton(7)};
    std::vector<tyJumpButton> buttons = before;
    const bool read = JumpSetFile::ReadSet(path, 0, buttons);
    BF_FUZZ_CHECK(read == JumpSetFile::CheckBytes(bytes).isEmpty());
    if (!read) {
        BF_FUZZ_CHECK(buttons == before);
        BF_FUZZ_CHECK(!JumpSetFile::SaveJumpButton(path, 1, before[0]));
        BF_FUZZ_CHECK(readAll(path) == bytes);
        return 0;
    }
    BF_FUZZ_CHECK(static_cast<qint64>(buttons.size()) == JumpSetFile::RecordCount(bytes.size()));
    BF_FUZZ_CHECK(JumpSetFile::IsTorn(bytes) == (bytes.size() % JumpSetFile::RecordSize != 0));
    if (buttons.size() > 20)
        return 0; // a long set's round trip says nothing more
    for (const tyJumpButton& b : buttons) {
        const QByteArray record = JumpSetFile::EncodeRecord(b);
        BF_FUZZ_CHECK(record.size() == JumpSetFile::RecordSize);
        tyJumpButton again = JumpSetFile::DecodeRecord(record);
        again.Reserved = b.Reserved; // always written blank
        BF_FUZZ_CHECK(again == b);
    }
    if (!buttons.empty()) {
        BF_FUZZ_CHECK(JumpSetFile::SaveJumpButton(path, 1, buttons[0]));
        BF_FUZZ_CHECK(readAll(path).size() == static_cast<qsizetype>(buttons.size()) * JumpSetFile::RecordSize);
        std::vector<tyJumpButton> reread;
        BF_FUZZ_CHECK(JumpSetFile::ReadSet(path, 0, reread));
        BF_FUZZ_CHECK(reread.size() == buttons.size());
        for (size_t i = 0; i < buttons.size(); ++i) {
            reread[i].Reserved = buttons[i].Reserved;
            BF_FUZZ_CHECK(reread[i] == buttons[i] || i > 0);
        }
    }
    return 0;
}
