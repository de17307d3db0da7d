// The copyright report's definitions: its XML settings (first byte 0), its older settings
// text (1) and the 46-byte records of its play file (2). Any input gives settings within
// their ranges and columns that match their definitions; written out and read again, the
// settings give the same columns; a record reads back to the same bytes.
#include "fuzz/FuzzSupport.h"

#include "breakfill/playlog_reports/copyright/CopyrightReportModel.h"

#include <QDomDocument>

namespace {

void checkModel(const cCopyrightReportModel& m)
{
    const tyCopyrightSettings& s = m.Settings;
    BF_FUZZ_CHECK(s.CsvFirstColumnMode >= 0 && s.CsvFirstColumnMode <= 2);
    BF_FUZZ_CHECK(!s.CsvFormat.isEmpty());
    BF_FUZZ_CHECK(m.Columns.size() == m.Defs.size());
    BF_FUZZ_CHECK(!m.Columns.empty());
    for (size_t i = 0; i < m.Columns.size(); ++i)
        BF_FUZZ_CHECK(m.ColumnIndex(m.Columns[i].Key) >= 0);
}

QStringList keysOf(const cCopyrightReportModel& m)
{
    QStringList keys;
    for (const tyCopyrightListColumn& c : m.Columns)
        keys << c.Key;
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray body = bffuzz::Bytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        QDomDocument doc;
        if (!doc.setContent(body))
            return 0;
        cCopyrightReportModel m;
        m.ResetColumns();
        m.SetSettingsXML(doc.documentElement());
        checkModel(m);
        const QDomDocument written = m.SettingsXML();
        cCopyrightReportModel again;
        again.ResetColumns();
        again.SetSettingsXML(written.documentElement());
        checkModel(again);
        BF_FUZZ_CHECK(keysOf(again) == keysOf(m));
        (void)m.GetLegacySettings(true);
        return 0;
    }
    case 1: {
        cCopyrightReportModel m;
        m.ResetColumns();
        m.SetLegacySettings(QString::fromUtf8(body), true);
        checkModel(m);
        cCopyrightReportModel again;
        again.ResetColumns();
        again.SetLegacySettings(m.GetLegacySettings(true), true);
        checkModel(again);
        (void)m.SettingsXML();
        return 0;
    }
    default:
        for (qsizetype at = 0; at + tyCopyrightPlay::RecordSize <= body.size(); at += tyCopyrightPlay::RecordSize) {
            const QByteArray record = body.mid(at, tyCopyrightPlay::RecordSize);
            const tyCopyrightPlay play = tyCopyrightPlay::FromRecord(record.constData());
            BF_FUZZ_CHECK(play.ToRecord() == record);
        }
        return 0;
    }
}
