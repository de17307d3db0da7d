// Advert log lines and day files: every getter over every line, and a day file loaded,
// changed and saved again.
#include "fuzz/FuzzSupport.h"

#include "breakfill/scheduling/AdvertLogFile.h"
#include "breakfill/scheduling/AdvertLog_FN.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace AdvertLog_FN;
    const QByteArray raw = bffuzz::Bytes(data, size);

    // The lines as the readers see them.
    const QStringList lines = QString::fromUtf8(raw).split('\n');
    int n = 0;
    for (const QString& line : lines) {
        if (++n > 64)
            break;
        (void)NormaliseAdvertLogLine(line);
        (void)GetAdvertLogLineTime(line);
        (void)GetAdvertLogLineType(line);
        for (qint32 offset : {0, 1, -1, 1000, 2147483647, -2147483647 - 1})
            (void)GetAdvertLogLineCart(line, offset);
        (void)GetAdvertLogLineTitle(line);
        (void)GetAdvertLogLineSchedulerRef(line);
        (void)GetAdvertLogLineNotes(line);
        BF_FUZZ_CHECK(DecodeLogText(EncodeLogText(line)) == line);
    }

    // The same bytes as a day file.
    const QString path = bffuzz::Scratch("day.txt");
    bffuzz::WriteFile(path, raw);
    AdvertLogFile day;
    if (!day.Load(path))
        return 0;
    for (int hour = 0; hour < 24; ++hour)
        (void)day.HasHour(hour);
    (void)day.Lines();
    const QStringList hour =
        QStringList{BuildAdvertLogLine(7200.0f, "ADV", "1234", "Fuzz", "X1", 30.0f, "notes | 100%")};
    day.SetHour(2, hour);
    BF_FUZZ_CHECK(day.HasHour(2));
    if (day.Save()) {
        AdvertLogFile again;
        BF_FUZZ_CHECK(again.Load(path));
        BF_FUZZ_CHECK(again.HasHour(2));
    }
    return 0;
}
