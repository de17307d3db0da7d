// Play-log files of the playout system: any day file reads, the reports' settings filter
// it, and a play appended to a play-log file (one that starts with the header line),
// whatever its other lines hold, reads back whole.
#include "fuzz/FuzzSupport.h"

#include "platform/playout/IPlayLogReader.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QDate>
#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    using G = cGeneralFunctions;
    static const qint32 day = cTimeFunctions::DayFromDate(QDate(2026, 1, 5));
    static const QString onAir = [] {
        QString block = G::SetNamedValue({}, "OnAirEnabled", "1");
        block = G::SetNamedValue(block, "OnAirReference1", "Corvane4");
        return G::SetNamedValue(block, "Day1", "AAAAAABBBBBBCCCCCCDDDDDD");
    }();
    // The first byte picks the report's settings.
    const QString settings[] = {QString(), G::SetNamedValue({}, "Computers", "1,3"),
                                G::SetNamedValue({}, "IncludePreview", "1"), onAir};
    const QString& chosen = settings[data[0] % 4];

    const QString folder = bffuzz::Scratch("plays");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    IPlayLogReader logs(folder);
    const QByteArray raw = bffuzz::Bytes(data + 1, size - 1);
    bffuzz::WriteFile(logs.FileName(day), raw);

    const tyDateTime from = cTimeFunctions::MakeDateTime(day, 0);
    const tyDateTime to = cTimeFunctions::MakeDateTime(day, 86399);
    std::vector<IPlayLogEntryPtr> entries;
    (void)logs.Entries(from, to, chosen, entries);
    for (const auto& e : entries)
        (void)IPlayLogReader::Admits(*e, onAir);

    IPlayLogEntry play;
    play.SetCartReference("FUZZ1");
    play.SetPlayDate(day);
    play.SetPlayTime(43200.5f);
    play.SetPlayedLength(29.5f);
    play.SetLocationNumber(1);
    play.SetPlayFlags(1);
    const bool playLog = QString::fromUtf8(raw.left(raw.indexOf('\n'))).trimmed() == "BreakfillPlayLog\t1";
    if (!playLog || !logs.AppendPlay(play))
        return 0;
    entries.clear();
    (void)logs.Entries(from, to, QString(), entries);
    bool found = false;
    for (const auto& e : entries)
        found = found || (e->CartReference() == "FUZZ1" && e->PlayTime() == 43200.5f);
    BF_FUZZ_CHECK(found);
    return 0;
}
