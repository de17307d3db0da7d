/*
 * Converts the report's settings between a string of key=value pairs and two structures: Options,
 * with the grid and computer list opened out, and ReportState, which keeps those parts as text.
 * ReadOptions pairs with WriteOptions and SetSettings with GetSettings, so a key or its escaping
 * must change on both sides. The first and last cart are left out on writing and filled in again
 * on reading. CheckOptions tests an Options for consistency, and the hotlist functions keep an
 * hourly grid in a file of its own.
 */
#include "breakfill/playlog_reports/PlayLogSettingsFN.h"

#include "platform/vmfunctions/cFileFunctions.h"

#include "services/modCommandLine.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cRegistryFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QDir>
#include <QFileInfo>

namespace PlayLogSettingsFN {

namespace {

const QString kSection = QStringLiteral("PlayLogSelection");

// Unescape must be true for exactly the values written with escape set: OnAirSettings,
// ReportSpecific and CSVFilename.
QString Read(const QString& text, const QString& key, bool unescape = false)
{
    return GetCommandLineParameter(text, key, "=", unescape, " ");
}

// OnAirEnabled and the day lines: the separator put in front, nothing unescaped.
QString ReadEx(const QString& text, const QString& key)
{
    return GetCommandLineParameterEx(text, key, "=", false, " ", true);
}

bool Flag(const QString& text, const QString& key)
{
    return cGeneralFunctions::StoredFlag(Read(text, key));
}

QString Set(const QString& text, const QString& key, const QString& value, bool escape = false)
{
    return cGeneralFunctions::SetNamedValue(text, key, value, "=", escape, " ");
}

QString SetEx(const QString& text, const QString& key, const QString& value, bool escape = false)
{
    return cGeneralFunctions::SetNamedValueEx(text, key, value, "=", escape, " ");
}

QString FirstCart(const IPlayoutSystemAudio* audio)
{
    return audio ? audio->FirstCart(QString()) : QString();
}

QString LastCart(const IPlayoutSystemAudio* audio)
{
    return audio ? audio->LastCart(QString()).trimmed() : QString();
}

// The 12 has to agree with the one given to FormatTime where the times are written.
float TimeOf(const QString& text)
{
    return static_cast<float>(cGeneralFunctions::TimeTextToSeconds(text, 12));
}

// A grid line of a day: 24 blanks with each non-empty cell at its hour.
QString GridLine(const std::array<QString, 24>& day)
{
    QString line(24, QLatin1Char(' '));
    // Only the first character of a cell is kept, because the position in the line is what tells
    // the hour.
    for (int h = 0; h < 24; ++h)
        if (!day[h].isEmpty())
            line[h] = day[h].at(0);
    return line;
}

} // namespace

// RecentIndex is a position in this list, but the settings store the hours. Reordering the list
// therefore leaves saved settings valid, while changing an hours value stops older ones from
// matching.
QList<QPair<QString, qint32>> RecentPeriods()
{
    return {{"in the last day", 24},        {"in the last 2 days", 48},    {"in the last week", 168},
            {"in the last 2 weeks", 336},   {"in the last 30 days", 720},  {"in the last 3 months", 2160},
            {"in the last 6 months", 4320}, {"in the last year", 8760}};
}

// The position of each format must equal its number in ExportFormatCode, since WriteOptions uses
// that number as an index here: UKPPL is entry 1 and code 1.
QList<QPair<QString, QString>> ExportFormats()
{
    return {{"Generic Format", "Generic"},
            {"UK PPL Format", "UKPPL"},
            {"UK PRS Format", "UKPRS"},
            {"IMRO Commercial+Ident Return", "IMROComm"},
            {"IMRO Music Return", "IMROMus"}};
}

// Case is ignored, and a missing or unknown name falls back to 0, the generic format.
qint32 ExportFormatCode(const QString& value)
{
    const QString v = value.toUpper();
    if (v == "UKPPL")
        return 1;
    if (v == "UKPRS")
        return 2;
    if (v == "IMROCOMM")
        return 3;
    if (v == "IMROMUS")
        return 4;
    return 0;
}

QString PrsDefaultFileName()
{
    return QStringLiteral("c:\\PRSReports\\IRxxxx_<STARTDATE>_<ENDDATE>_Music.txt");
}

// A number that CLng reports as unconvertible becomes 0, which callers reading days and computer
// numbers take as not set.
qint32 WholeNumber(const QString& text)
{
    bool ok = true;
    const qint32 n = cGeneralFunctions::CLng(cGeneralFunctions::Val(text), &ok);
    return ok ? n : 0;
}

Options ReadOptions(const QString& settings, const IPlayoutSystemAudio* audio, const IPlayoutSystem* playout,
                    bool exportOptions, const tyDateTime& initialStart, const tyDateTime& initialEnd)
{
    Options o;
    o.Start = initialStart;
    o.End = initialEnd;
    const QString start = Read(settings, "HDStart").trimmed();
    o.StartCart = start.isEmpty() ? FirstCart(audio) : start;
    const QString end = Read(settings, "HDEnd").trimmed();
    o.EndCart = end.isEmpty() ? LastCart(audio) : end;

    const qint32 startDay = WholeNumber(Read(settings, "PlayedStartD"));
    // A positive start day selects a fixed range and PlayedRec is then not read. Without an end
    // day the end stays at initialEnd.
    if (startDay > 0) {
        o.PlayedRange = true;
        o.Start = cTimeFunctions::MakeDateTime(startDay, TimeOf(Read(settings, "PlayedStartT")));
        const qint32 endDay = WholeNumber(Read(settings, "PlayedEndD"));
        if (endDay > 0)
            o.End = cTimeFunctions::MakeDateTime(endDay, TimeOf(Read(settings, "PlayedEndT")));
    } else {
        qint32 hours = WholeNumber(Read(settings, "PlayedRec"));
        // A missing or zero value means 24 hours, entry 0. A stored 168 selects entry 2; hours
        // that are not in the list leave RecentIndex at its initial value.
        if (hours == 0)
            hours = 24;
        const auto periods = RecentPeriods();
        for (int i = 0; i < periods.size(); ++i)
            if (periods[i].second == hours) {
                o.RecentIndex = i;
                break;
            }
    }
    o.Collate = Flag(settings, "Collate");
    o.IncludePreview = Flag(settings, "IncludePreview");

    // Computer numbers are 32-bit: a station's table can pass 32767.
    const QString computers = Read(settings, "Computers").trimmed();
    if (playout && !computers.isEmpty())
        for (const QString& c : computers.split(',')) {
            // Zero and negative numbers are dropped, so "3,0,7" gives computers 3 and 7.
            const qint32 n = WholeNumber(c);
            if (n > 0)
                o.Computers.append({n, playout->Computer(n).value(0)});
        }

    // The on-air settings are a settings string nested inside the outer one. It is unescaped once
    // here, and its own keys are then read from the result.
    const QString block = Read(settings, "OnAirSettings", true);
    o.OnAirEnabled = cGeneralFunctions::StoredFlag(ReadEx(block, "OnAirEnabled"));
    for (int i = 0; i < 6; ++i)
        o.References[i] = Read(block, QStringLiteral("OnAirReference%1").arg(i + 1)).trimmed();
    for (int d = 0; d < 7; ++d) {
        const QString line = block.isEmpty() ? QString(24, ' ') : ReadEx(block, QStringLiteral("Day%1").arg(d + 1));
        for (int h = 0; h < 24; ++h) {
            // Characters are taken by position, so the line's blanks matter. A blank or missing
            // hour becomes "*": a line of ten characters leaves hours 10 to 23 as "*".
            const QString c = h < line.size() ? line.mid(h, 1).trimmed() : QString();
            o.Grid[d][h] = c.isEmpty() ? QStringLiteral("*") : c;
        }
    }
    o.ReportSpecific = Read(settings, "ReportSpecific", true);
    if (exportOptions) {
        o.ExportFormat = ExportFormatCode(Read(settings, "CSVFormat"));
        o.ExportFileName = Read(settings, "CSVFilename", true);
    }
    return o;
}

// Writes only what differs from the defaults, so a disabled block with no references and an
// all-star grid comes out empty.
QString WriteOnAirBlock(const Options& o)
{
    QString block;
    if (o.OnAirEnabled)
        block = Set(block, "OnAirEnabled", "1");
    for (int i = 0; i < 6; ++i)
        if (!o.References[i].trimmed().isEmpty())
            block = Set(block, QStringLiteral("OnAirReference%1").arg(i + 1), o.References[i].trimmed());
    for (int d = 0; d < 7; ++d) {
        QString line = GridLine(o.Grid[d]);
        // Stars go back to blanks, the reverse of ReadOptions, and a day with nothing else is not
        // written. An "A" at hour 2 gives two blanks, the letter and 21 blanks; SetEx receives the
        // line untrimmed because trimming would shift the hours.
        line.replace('*', ' ');
        if (!line.trimmed().isEmpty())
            block = SetEx(block, QStringLiteral("Day%1").arg(d + 1), line);
    }
    return block;
}

QString WriteOptions(const Options& o, const IPlayoutSystemAudio* audio, bool exportOptions)
{
    QString s;
    // A cart equal to the default is not stored, so such settings follow the audio system's first
    // and last cart at the time they are read.
    if (o.StartCart.trimmed().compare(FirstCart(audio), Qt::CaseInsensitive) != 0)
        s = Set(s, "HDStart", o.StartCart.trimmed());
    if (o.EndCart.trimmed().compare(LastCart(audio), Qt::CaseInsensitive) != 0)
        s = Set(s, "HDEnd", o.EndCart.trimmed());
    if (!o.PlayedRange) {
        const auto periods = RecentPeriods();
        // With no valid selection no period is written, and ReadOptions then falls back to 24
        // hours.
        if (o.RecentIndex >= 0 && o.RecentIndex < periods.size())
            s = Set(s, "PlayedRec", QString::number(periods[o.RecentIndex].second));
    } else {
        s = Set(s, "PlayedStartD", QString::number(o.Start.Date));
        s = Set(s, "PlayedStartT", cTimeFunctions::FormatTime(o.Start.Time, 12));
        s = Set(s, "PlayedEndD", QString::number(o.End.Date));
        s = Set(s, "PlayedEndT", cTimeFunctions::FormatTime(o.End.Time, 12));
    }
    if (o.Collate)
        s = Set(s, "Collate", "1");
    if (o.IncludePreview)
        s = Set(s, "IncludePreview", "1");
    if (!o.Computers.isEmpty()) {
        QStringList numbers;
        for (const auto& c : o.Computers)
            numbers << QString::number(c.first);
        s = Set(s, "Computers", numbers.join(','));
    }
    // Escaped because the block holds keys, equals signs and blanks of its own, which would
    // otherwise mix with the outer string's.
    s = SetEx(s, "OnAirSettings", WriteOnAirBlock(o), true);
    if (exportOptions) {
        const auto formats = ExportFormats();
        if (o.ExportFormat >= 0 && o.ExportFormat < formats.size())
            s = Set(s, "CSVFormat", formats[o.ExportFormat].second);
        if (!o.ExportFileName.trimmed().isEmpty())
            s = Set(s, "CSVFilename", o.ExportFileName.trimmed(), true);
    }
    if (!o.ReportSpecific.isEmpty())
        s = SetEx(s, "ReportSpecific", o.ReportSpecific, true);
    return s;
}

// Returns the first problem found, so the order of the tests decides which message appears. When
// nothing is wrong the result is a default Problem.
Problem CheckOptions(const Options& o)
{
    if (!o.PlayedRange && o.RecentIndex < 0)
        return {QStringLiteral("You must select a Played period!"), 0, platform::vbExclamation};
    // An end before the start is reported with an empty text and the last field set, unlike the
    // other problems. Equal times pass.
    if (o.PlayedRange && cTimeFunctions::IsEarlier(o.End, o.Start))
        return {QString(), 0, 0, true};
    // Carts are compared by their numeric value, and a range of a single cart passes.
    if (cGeneralFunctions::Val(o.StartCart) > cGeneralFunctions::Val(o.EndCart))
        return {QStringLiteral("Your 'End Cart' is before your 'Start Cart'"), 0, platform::vbInformation};
    // The grid is only checked when the on-air settings are enabled, so an incomplete grid can be
    // kept while they are off.
    if (o.OnAirEnabled)
        for (int d = 0; d < 7; ++d)
            for (int h = 0; h < 24; ++h) {
                const QString c = o.Grid[d][h].trimmed();
                if (c.isEmpty() || c == "*")
                    continue;
                // This test must come before the reference lookup: it limits the letter to A to F
                // and so the index to 0 to 5. "C" looks at References[2], stored as
                // OnAirReference3. Lower-case letters are refused.
                if (c.size() != 1 || c[0] < 'A' || c[0] > 'F')
                    return {QStringLiteral("You must enter a valid letter (A-F) into the Grid"), 1,
                            platform::vbExclamation};
                if (o.References[c[0].unicode() - 'A'].trimmed().isEmpty())
                    return {"Station Database " + c + " is not assigned to a Station Database", 1,
                            platform::vbExclamation};
            }
    return {};
}

ReportState DefaultState(const IPlayoutSystemAudio* audio)
{
    ReportState s;
    s.StartCart = FirstCart(audio);
    s.EndCart = LastCart(audio);
    return s;
}

// A missing key puts its field back to the default and does not leave the earlier value, so the
// same state can be loaded repeatedly.
void SetSettings(ReportState& s, const QString& settings, const IPlayoutSystemAudio* audio)
{
    const QString start = Read(settings, "HDStart").trimmed();
    s.StartCart = start.isEmpty() ? FirstCart(audio) : start;
    const QString end = Read(settings, "HDEnd").trimmed();
    s.EndCart = end.isEmpty() ? LastCart(audio) : end;
    const qint32 d = WholeNumber(Read(settings, "PlayedStartD"));
    if (d < 1) {
        // Only a missing value becomes 24 here; a stored "0" remains 0 hours. The zero start date
        // set below is what Period and PeriodKeys test to recognise a recent period.
        const QString rec = Read(settings, "PlayedRec");
        s.RecentHours = WholeNumber(rec.isEmpty() ? QStringLiteral("24") : rec);
        s.PlayedStart = {0, 0};
        s.PlayedEnd = {0, 0};
    } else {
        s.RecentHours = 0;
        s.PlayedStart = cTimeFunctions::MakeDateTime(d, TimeOf(Read(settings, "PlayedStartT")));
        const qint32 e = WholeNumber(Read(settings, "PlayedEndD"));
        // Without an end day the range closes at the end of the start day: a start on day 100 at
        // 14:00 runs to kEndOfDay on day 100.
        s.PlayedEnd = e < 1 ? tyDateTime{d, kEndOfDay}
                            : cTimeFunctions::MakeDateTime(e, TimeOf(Read(settings, "PlayedEndT")));
    }
    s.CollateByCart = Flag(settings, "Collate");
    s.IncludePreviewPlays = Flag(settings, "IncludePreview");
    s.ComputerNumbers = Read(settings, "Computers").trimmed();
    s.OnAirBlock = Read(settings, "OnAirSettings", true).trimmed();
}

namespace {

// Writes either the recent hours or the four range keys, never both, using the same start day test
// as Period so that the string describes the period the report runs over.
QString PeriodKeys(QString s, const ReportState& st)
{
    if (st.PlayedStart.Date < 1)
        return Set(s, "PlayedRec", QString::number(st.RecentHours));
    s = Set(s, "PlayedStartD", QString::number(st.PlayedStart.Date));
    s = Set(s, "PlayedStartT", cTimeFunctions::FormatTime(st.PlayedStart.Time, 12));
    s = Set(s, "PlayedEndD", QString::number(st.PlayedEnd.Date));
    return Set(s, "PlayedEndT", cTimeFunctions::FormatTime(st.PlayedEnd.Time, 12));
}

} // namespace

QString GetSettings(const ReportState& st, const IPlayoutSystemAudio* audio)
{
    QString s;
    if (!st.StartCart.isEmpty() && st.StartCart != FirstCart(audio))
        s = Set(s, "HDStart", st.StartCart.trimmed());
    if (!st.EndCart.isEmpty() && st.EndCart != LastCart(audio))
        s = Set(s, "HDEnd", st.EndCart.trimmed());
    s = PeriodKeys(s, st);
    if (st.CollateByCart)
        s = Set(s, "Collate", "1");
    if (st.IncludePreviewPlays)
        s = Set(s, "IncludePreview", "1");
    if (!st.ComputerNumbers.isEmpty())
        s = Set(s, "Computers", st.ComputerNumbers);
    // SetSettings stored the block unescaped, so it is escaped again on the way out.
    if (!st.OnAirBlock.isEmpty())
        s = Set(s, "OnAirSettings", st.OnAirBlock, true);
    return s;
}

// Narrows the report to one cart by using it as both ends of the range, with the period and other
// filters kept. Collate is not written, so a string read back by SetSettings lists single plays
// and not one counted row.
QString DrillDownSettings(const ReportState& st, const QString& cart)
{
    QString s;
    s = Set(s, "HDStart", cart);
    s = Set(s, "HDEnd", cart);
    s = PeriodKeys(s, st);
    if (st.IncludePreviewPlays)
        s = Set(s, "IncludePreview", "1");
    s = Set(s, "Computers", st.ComputerNumbers);
    return Set(s, "OnAirSettings", st.OnAirBlock, true);
}

// Carries only the cart and a fixed range. Preview, computers and on-air settings are absent and
// take their defaults when read.
QString CartHistorySettings(const QString& cart, const tyDateTime& start, const tyDateTime& end)
{
    QString s;
    s = cGeneralFunctions::AddParameter(s, "HDStart", cart);
    s = cGeneralFunctions::AddParameter(s, "HDEnd", cart);
    s = cGeneralFunctions::AddParameter(s, "PlayedStartD", QString::number(start.Date));
    s = cGeneralFunctions::AddParameter(s, "PlayedStartT", cTimeFunctions::FormatTime(start.Time, 12));
    s = cGeneralFunctions::AddParameter(s, "PlayedEndD", QString::number(end.Date));
    return cGeneralFunctions::AddParameter(s, "PlayedEndT", cTimeFunctions::FormatTime(end.Time, 12));
}

// --- hotlists ------------------------------------------------------------------------

QString HotlistFolder(const IPlayoutSystem* playout, bool create)
{
    // An empty result means there is no place for hotlists; HotlistNames, LoadHotlist and
    // SaveHotlist each accept an empty folder and do nothing with it.
    if (!playout)
        return {};
    const QString base = playout->DataPath(IPlayoutSystem::pdpShared);
    if (base.isEmpty())
        return {};
    const QString folder = base + "/Settings/PlayLogs";
    if (create)
        QDir().mkpath(folder);
    return folder;
}

QStringList HotlistNames(const QString& folder)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    // completeBaseName removes only the last suffix, so "Mon.Late.lst" is listed as "Mon.Late" and
    // HotlistFile rebuilds the same file name from it.
    for (const QFileInfo& f : QDir(folder).entryInfoList({"*.lst"}, QDir::Files))
        names << f.completeBaseName();
    return names;
}

QString CleanHotlistName(const QString& name)
{
    QString n = name;
    for (QChar c : {QChar('*'), QChar('\\'), QChar('/'), QChar(':'), QChar('"')})
        n.remove(c);
    // A leading dot would hide the hotlist from its own list.
    return cFileFunctions::SafeFileName(n);
}

QString HotlistFile(const QString& folder, const QString& name)
{
    return folder + "/" + name + ".lst";
}

bool LoadHotlist(const QString& folder, const QString& name, HourGrid& grid)
{
    // Each false return comes before the grid is touched, so the caller's grid survives a missing
    // hotlist. On success all the cells are replaced, and blank hours become empty strings, not
    // the "*" that ReadOptions uses.
    if (name.isEmpty() || folder.isEmpty())
        return false;
    const QString file = HotlistFile(folder, name);
    if (!QFileInfo(file).isFile())
        return false;
    for (int d = 0; d < 7; ++d) {
        // The profile layer keeps a value's blanks, so hour h stays at character h + 1.
        const QString line =
            cRegistryFunctions::GetProfileString(kSection, QStringLiteral("Day%1").arg(d + 1), QString(24, ' '), file);
        for (int h = 0; h < 24; ++h)
            grid[d][h] = h < line.size() ? line.mid(h, 1).trimmed() : QString();
    }
    return true;
}

bool SaveHotlist(const QString& folder, const QString& name, const HourGrid& grid)
{
    // The file takes the cleaned name, which can differ from the one typed, so the hotlist has to
    // be loaded by the cleaned name. A name with nothing left after cleaning is refused.
    const QString clean = CleanHotlistName(name);
    if (clean.isEmpty() || folder.isEmpty())
        return false;
    const QString file = HotlistFile(folder, clean);
    bool ok = true;
    for (int d = 0; d < 7; ++d)
        ok = cRegistryFunctions::WriteProfileString(kSection, QStringLiteral("Day%1").arg(d + 1), GridLine(grid[d]), file)
             && ok;
    return ok;
}

} // namespace PlayLogSettingsFN
