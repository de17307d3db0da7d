// The support service's answer to an upload: any bytes give a result number, which is the
// number on the answer's first line when there is one and "not sent" otherwise; and the
// window's message for it is one of its own or none.
#include "fuzz/FuzzSupport.h"

#include "breakfill/directory/SupportFileFN.h"
#include "platform/supportfile/SupportFileGenerator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString body = QString::fromUtf8(bffuzz::Bytes(data, size)).trimmed();
    bool understood = false;
    const qint32 result = SupportFileGenerator::ReplyResult(body, understood);
    bool ok = false;
    const qint32 first = body.section('\n', 0, 0).trimmed().toInt(&ok);
    BF_FUZZ_CHECK(understood == ok);
    BF_FUZZ_CHECK(result == (ok ? first : qint32(SupportFileGenerator::sfuNotSent)));
    const QString message = SupportFileFN::UploadResultMessage(result);
    if (result == SupportFileGenerator::sfuSent || result == SupportFileGenerator::sfuNotSent)
        BF_FUZZ_CHECK(message.isEmpty());
    return 0;
}
