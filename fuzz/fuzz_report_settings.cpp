// Saved report settings: a copyright report's XML set file (first byte even) or another
// report's list file (odd; the type from the first byte). Any bytes load without harm; a
// set's own settings outlive the load and are written out as the main window writes them;
// a list that gives sets saves and loads back to the same sets.
#include "fuzz/FuzzSupport.h"

#include "breakfill/reports/Report_FN.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Report_FN;
    if (size < 1)
        return 0;
    const QByteArray body = bffuzz::Bytes(data + 1, size - 1);
    QDir(ReportSettingsRoot()).removeRecursively();
    if (!(data[0] & 1)) {
        bffuzz::WriteFile(ReportSettingsFolder(rtCopyrightReport) + "/Fuzzed.xml", body);
        const ReportSettingsList list = LoadReportSettingsList(rtCopyrightReport);
        BF_FUZZ_CHECK(!list.isEmpty() && list[0].Name.isEmpty());
        const auto settingsText = [](const ReportSettingsEntry& e) {
            QString text;
            QTextStream out(&text);
            e.Settings.documentElement().save(out, 0);
            return text;
        };
        QStringList texts;
        for (const ReportSettingsEntry& e : list) {
            (void)ReportNameProblem(e.Name, true);
            BF_FUZZ_CHECK(e.Settings.isNull() || e.Settings.documentElement().tagName() == "settings");
            texts << settingsText(e);
        }
        if (list.size() < 2 || !SaveReportSettingsList(rtCopyrightReport, list, true))
            return 0;
        const ReportSettingsList again = LoadReportSettingsList(rtCopyrightReport);
        for (int i = 1; i < again.size(); ++i)
            if (again[i].File == list[1].File)
                BF_FUZZ_CHECK(settingsText(again[i]) == texts[1]);
        return 0;
    }
    static const qint32 types[] = {rtAudioReport, rtPlayLogReport, rtClientReport, rtAdvertReport, rtScheduledLogReport};
    const qint32 type = types[(data[0] >> 1) % 5];
    QDir().mkpath(ReportSettingsRoot());
    bffuzz::WriteFile(ReportSettingsListPath(type), body);
    const ReportSettingsList list = LoadReportSettingsList(type);
    BF_FUZZ_CHECK(!list.isEmpty());
    for (int i = 1; i < list.size(); ++i)
        BF_FUZZ_CHECK(!list[i].Name.contains('|') && !list[i].IconRef.contains('|') && !list[i].LegacySettings.contains('|'));
    if (list.size() < 2 || body.isEmpty())
        return 0;
    BF_FUZZ_CHECK(SaveReportSettingsList(type, list, true));
    const ReportSettingsList again = LoadReportSettingsList(type);
    BF_FUZZ_CHECK(again.size() == list.size());
    for (int i = 1; i < list.size() && i < again.size(); ++i)
        BF_FUZZ_CHECK(again[i].Name == list[i].Name && again[i].IconRef == list[i].IconRef &&
                      again[i].LegacySettings == list[i].LegacySettings);
    return 0;
}
