/*
 * Turns two kinds of import list, a Selector XML list and an Excel 97-2003 workbook, into
 * ListEntry values for the importer. The XML is read in this process in two passes, the first
 * checking it and choosing one kind of item, the second handing the items to a callback. A
 * workbook is read by a separate program under a time and an output limit; its text output is
 * parsed strictly into SheetCells, then given out row by row, and SpreadsheetRowEntry maps a row
 * to an entry. Open must succeed before ReadSheet, as it supplies the path and sheet names. Times
 * are in seconds, with -1 for a point that is not set.
 */
#include "breakfill/audio_import/ImportListReaders.h"

#include "breakfill/audio_import/workbook_reader/WorkbookOutput.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>
#include <QXmlStreamReader>
#include <cmath>

namespace ImportListReaders {

namespace {

double number(const QString& s)
{
    return cGeneralFunctions::Val(s);
}

// What was seen of one kind of media element: its attributes and the first non-empty path of each
// location kind inside it.
struct MediaSeen {
    bool Found = false;
    QXmlStreamAttributes Attributes;
    QString MLocation, PeLocation;
};

// Reads the item element the reader stands on, up to its end.
bool readItem(QXmlStreamReader& xml, SelectorItem& item)
{
    const QXmlStreamAttributes a = xml.attributes();
    ListEntry& e = item.Entry;
    e.Title = ProperCase(a.value("title").toString());
    e.Category = a.value("category").toString();
    e.CartID = a.value("ID").toString();
    e.EndType = a.value("ending").toString().trimmed();
    bool artistFound = false;
    MediaSeen media[2]; // m:Media, pe:Media
    // Depth is counted from the item itself: 0 is the item, 1 its direct children, 2 their
    // children. Elements with the same names further down are ignored.
    qint32 depth = 0;
    qint32 inMedia = -1;
    while (!xml.atEnd()) {
        const auto t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = xml.qualifiedName();
            if (depth == 1 && name == u"s:Artist" && !artistFound &&
                xml.attributes().value("sequenceNumber").trimmed() == u"1") {
                artistFound = true;
                e.Artist = ProperCase(xml.attributes().value("name").toString());
            } else if (depth == 1 && (name == u"m:Media" || name == u"pe:Media")) {
                const qint32 k = name == u"m:Media" ? 0 : 1;
                // Only the first media element of each kind is used. For a repeat inMedia becomes
                // -1, so its locations cannot mix with those of the first.
                inMedia = media[k].Found ? -1 : k;
                if (inMedia >= 0) {
                    media[k].Found = true;
                    media[k].Attributes = xml.attributes();
                }
            } else if (depth == 2 && inMedia >= 0) {
                MediaSeen& m = media[inMedia];
                if (name == u"m:Location" && m.MLocation.isEmpty())
                    m.MLocation = xml.attributes().value("path").toString();
                else if (name == u"pe:Location" && m.PeLocation.isEmpty())
                    m.PeLocation = xml.attributes().value("path").toString();
            }
        } else if (t == QXmlStreamReader::EndElement) {
            // An end tag at depth 0 is the item's own, and reading stops just past it.
            if (depth == 0)
                break;
            if (depth == 1)
                inMedia = -1;
            --depth;
        }
    }
    // m:Media is preferred over pe:Media whatever their order in the file. An item with neither is
    // unusable, but it has been read to its end by now, so the caller can go on with the next one.
    const MediaSeen* m = media[0].Found ? &media[0] : media[1].Found ? &media[1] : nullptr;
    if (!m)
        return false;
    const QXmlStreamAttributes& ma = m->Attributes;
    // A time is kept as a single: one that is not above 0 as a single (too small to hold,
    // or beyond its range) is unset.
    auto positive = [](double v) {
        // Written as !(v > 0) so that a NaN is turned down as well as zero and negatives. The
        // second test, after the conversion, catches a value such as 1e-50, which is above 0 as a
        // double but becomes 0 as a float.
        if (!(v > 0) || !cGeneralFunctions::FitsSingle(v))
            return -1.0f;
        const float f = float(v);
        return f > 0 ? f : -1.0f;
    };
    e.AudioStart = positive(number(ma.value("trimStart").toString()));
    e.AudioEnd = positive(number(ma.value("trimEnd").toString()));
    // A point the list does not give stays unset rather than taking the audio's start.
    auto relative = [&](const char* name) {
        if (!ma.hasAttribute(name))
            return -1.0f;
        double v = number(ma.value(name).toString());
        // The list gives these points relative to the trim start, while the entry holds them from
        // the start of the audio. With trimStart 2.5 and intro1 4 the intro starts at 6.5. An
        // unset start is -1 and must not be added, so AudioStart has to be worked out before these
        // calls.
        if (e.AudioStart > 0)
            v += e.AudioStart;
        return positive(v);
    };
    e.IntroStart = relative("intro1");
    e.IntroEnd = relative("intro3");
    e.HookStart = relative("hookStart");
    e.HookEnd = relative("hookEnd");
    e.Extro = relative("runTime");
    item.FileName = ma.value("fileName").toString();
    item.Location = m->MLocation.isEmpty() ? m->PeLocation : m->MLocation;
    return true;
}

// The order is the order of preference, and the index matches the kinds array in ReadSelectorList.
const QString kKinds[3] = {"s:Song", "l:Link", "t:Spot"};

} // namespace

// Upper-cases the first character after white space and lower-cases the rest. Only white space
// starts a word, so "THE o'neil AC/DC" becomes "The O'neil Ac/dc".
QString ProperCase(const QString& text)
{
    QString out = text;
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return out;
}

// The device must stand at the start of the list and be seekable, since it is read twice. Each is
// first called in the second pass, so a list that is not well formed gives no items at all. Each
// returning false ends the reading with SelectorStopped. The error text is set only with
// SelectorNotLoaded.
SelectorResult ReadSelectorList(QIODevice& device, const std::function<bool(SelectorItem&)>& Each, QString& error,
                                const std::function<void()>& Idle)
{
    // First pass: well formed, a Selector root, and the first kind of item present.
    bool kinds[3] = {false, false, false};
    bool root = false;
    {
        QXmlStreamReader xml(&device);
        // With namespace processing off, names are matched as written, prefix included, and a
        // prefix without a declaration is not an error.
        xml.setNamespaceProcessing(false);
        qint32 depth = 0;
        qint64 seen = 0;
        while (!xml.atEnd()) {
            const auto t = xml.readNext();
            if (t == QXmlStreamReader::StartElement) {
                ++depth;
                if (depth == 1)
                    root = xml.qualifiedName() == u"Selector";
                else if (depth == 2 && root)
                    for (int k = 0; k < 3; ++k)
                        if (xml.qualifiedName() == kKinds[k])
                            kinds[k] = true;
                // Idle runs on every 2000th element, so a long list does not hold up the caller
                // for the whole pass.
                if (Idle && ++seen % 2000 == 0)
                    Idle();
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        if (xml.hasError()) {
            error = xml.errorString() + " (line " + QString::number(xml.lineNumber()) + ")";
            return SelectorNotLoaded;
        }
    }
    if (!root)
        return SelectorNotSupported;
    // Just one kind is read: a list with one song and a hundred links gives the song alone. A
    // Selector list with none of the three counts as read, with no items.
    const qint32 kind = kinds[0] ? 0 : kinds[1] ? 1 : kinds[2] ? 2 : -1;
    if (kind < 0)
        return SelectorRead;
    if (!device.seek(0)) {
        error = device.errorString();
        return SelectorNotLoaded;
    }
    QXmlStreamReader xml(&device);
    xml.setNamespaceProcessing(false);
    qint32 depth = 0;
    qint64 items = 0;
    while (!xml.atEnd()) {
        const auto t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && Idle && ++items % 2000 == 0)
                Idle();
            if (depth == 2 && xml.qualifiedName() == kKinds[kind]) {
                SelectorItem item;
                const bool usable = readItem(xml, item);
                // The end tag was taken inside readItem, so this loop never sees it. Without the
                // decrement the next item would count as depth 3 and be missed.
                --depth; // readItem consumed the item's end
                if (usable && !Each(item))
                    return SelectorStopped;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return SelectorRead;
}

SelectorResult ReadSelectorList(const QString& path, const std::function<bool(SelectorItem&)>& Each, QString& error,
                                const std::function<void()>& Idle)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return SelectorNotLoaded;
    }
    return ReadSelectorList(f, Each, error, Idle);
}

// --- workbooks ---------------------------------------------------------------------------------

namespace {

// A cheap check of the header before a process is started for the file. It shows only that the
// file may be a compound file, not that it holds a workbook.
bool plausibleCompoundFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray h = f.read(512);
    const qint64 size = f.size();
    if (h.size() < 512 || !h.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return false;
    auto u16 = [&](int at) { return qFromLittleEndian<quint16>(h.constData() + at); };
    auto u32 = [&](int at) { return qFromLittleEndian<quint32>(h.constData() + at); };
    const quint16 shift = u16(0x1E);
    if ((shift != 9 && shift != 12) || u16(0x20) != 6 || u32(0x38) != 4096)
        return false;
    // The shift is the sector size as a power of two, 512 or 4096 bytes. None of the four counts
    // may exceed the sectors the file has room for: 10240 bytes with shift 9 make 20 sectors, so a
    // count of 21 is refused.
    const quint64 sectors = quint64(size) >> shift;
    for (int at : {0x28, 0x2C, 0x40, 0x48})
        if (u32(at) > sectors)
            return false;
    return true;
}

// Longest text the reader may give for one sheet name or cell (a cell holds at most 32767
// characters, up to three bytes each in UTF-8).
constexpr qint64 kMostTextBytes = 3 * 32767;

// Walks the reader's output line by line; every read is checked against what is left.
class OutputCursor {
public:
    // Keeps a reference, so the bytes must outlive the cursor and stay unchanged while it is in
    // use.
    explicit OutputCursor(const QByteArray& bytes) : mBytes(bytes) {}
    bool Line(QByteArray& out)
    {
        // A last line without its newline is not returned, which is how output that was cut short
        // comes to light.
        const qsizetype nl = mBytes.indexOf('\n', mAt);
        if (nl < 0)
            return false;
        out = mBytes.mid(mAt, nl - mAt);
        mAt = nl + 1;
        return true;
    }
    // Exactly n bytes, then the end of the line.
    bool Bytes(qint64 n, QByteArray& out)
    {
        // One byte beyond n is needed for the newline, hence >=. With "abc" and a newline left, n
        // = 3 passes and n = 4 fails. Comparing with what is left avoids a sum that could
        // overflow.
        if (n < 0 || n >= mBytes.size() - mAt || mBytes.at(mAt + n) != '\n')
            return false;
        out = mBytes.mid(mAt, n);
        mAt += n + 1;
        return true;
    }
    bool AtEnd() const { return mAt == mBytes.size(); }

private:
    const QByteArray& mBytes;
    qsizetype mAt = 0;
};

// A count written as plain digits, no sign, no leading zero, at most `most`.
bool count(const QByteArray& text, qint64 most, qint64& value)
{
    // Ten digits at most always fit a qint64, so the sum below cannot overflow. "0" passes and
    // "007" does not.
    if (text.isEmpty() || text.size() > 10 || (text.size() > 1 && text.at(0) == '0'))
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    // A limit of -1, which callers pass as size - 1 for an empty sheet, turns down every number.
    // On failure value may hold a partial result.
    return value <= most;
}

bool startOutput(OutputCursor& in, QString& error)
{
    QByteArray line;
    if (!in.Line(line) || line != WorkbookOutput::kVersionLine) {
        error = "the workbook reader gave output of an unknown version";
        return false;
    }
    return true;
}

// Returns false in every case, so that a parser can set the message and leave in one statement.
bool malformed(QString& error, const QString& what)
{
    error = "the workbook reader's output was not understood (" + what + ")";
    return false;
}

} // namespace

// After the version line each name comes as "sheet 5", then exactly 5 bytes such as "Music" and a
// newline; a closing "end" is required. Because names are taken by length, one that contains a
// newline or reads "end" cannot be mistaken for structure. The names are handed over only when the
// whole output is sound, and are empty on failure.
bool ParseSheetNames(const QByteArray& output, QStringList& names, QString& error)
{
    names.clear();
    OutputCursor in(output);
    if (!startOutput(in, error))
        return false;
    QStringList got;
    QByteArray line, text;
    while (in.Line(line)) {
        if (line == "end") {
            if (!in.AtEnd())
                return malformed(error, "text after its end");
            names = got;
            return true;
        }
        const QList<QByteArray> w = line.split(' ');
        qint64 n = 0;
        if (w.size() != 2 || w[0] != "sheet" || !count(w[1], kMostTextBytes, n) || !in.Bytes(n, text))
            return malformed(error, "a sheet name");
        if (got.size() >= 0xffff)
            return malformed(error, "too many sheets");
        got << QString::fromUtf8(text);
    }
    return malformed(error, "it ends early");
}

// Expects a line such as "size 3 2", then "row 0" followed by its cells, for example "text 0 5"
// with 5 bytes after it or "int 1 7", and at last "end". Empty rows and cells are left out of the
// output. On failure cells is left empty. ForEachSheetRow relies on the order and ranges checked
// here.
bool ParseSheetCells(const QByteArray& output, SheetCells& cells, QString& error)
{
    cells = SheetCells();
    OutputCursor in(output);
    if (!startOutput(in, error))
        return false;
    SheetCells got;
    QByteArray line, text;
    if (!in.Line(line))
        return malformed(error, "it ends early");
    {
        const QList<QByteArray> w = line.split(' ');
        qint64 rows = 0, columns = 0;
        if (w.size() != 3 || w[0] != "size" || !count(w[1], WorkbookOutput::kMostRows, rows) ||
            !count(w[2], WorkbookOutput::kMostColumns, columns))
            return malformed(error, "the size of the sheet");
        got.Rows = qint32(rows);
        got.Columns = qint32(columns);
    }
    qint64 lastColumn = -1;
    while (in.Line(line)) {
        if (line == "end") {
            if (!in.AtEnd())
                return malformed(error, "text after its end");
            // The last row has no following row line to trigger this check, so it is made here as
            // well.
            if (!got.Lines.isEmpty() && got.Lines.last().Cells.isEmpty())
                return malformed(error, "a row without cells");
            cells = std::move(got);
            return true;
        }
        const QList<QByteArray> w = line.split(' ');
        if (w.size() == 2 && w[0] == "row") {
            qint64 r = 0;
            // Row numbers must rise strictly and lie within the declared size, so no row can come
            // twice.
            if (!count(w[1], got.Rows - 1, r) || (!got.Lines.isEmpty() && r <= got.Lines.last().Row))
                return malformed(error, "a row out of place");
            if (!got.Lines.isEmpty() && got.Lines.last().Cells.isEmpty())
                return malformed(error, "a row without cells");
            got.Lines.append(SheetLine{qint32(r), {}});
            // A new row starts its columns again; -1 lets column 0 pass the rising-order check.
            lastColumn = -1;
            continue;
        }
        qint64 c = 0;
        if (w.size() != 3 || got.Lines.isEmpty() || !count(w[1], got.Columns - 1, c) || c <= lastColumn)
            return malformed(error, "a cell out of place");
        lastColumn = c;
        SheetCell cell;
        bool ok = false;
        if (w[0] == "int") {
            const int v = w[2].toInt(&ok);
            cell.IsNumber = true;
            cell.Number = v;
            cell.Text = QString::number(v);
        } else if (w[0] == "num") {
            const double v = w[2].toDouble(&ok);
            ok = ok && std::isfinite(v);
            cell.IsNumber = true;
            cell.Number = v;
            // Fifteen significant digits keep a binary fraction readable: 0.1 gives "0.1" and not
            // a long tail of digits.
            cell.Text = QString::number(v, 'g', 15);
        } else if (w[0] == "text") {
            qint64 n = 0;
            ok = count(w[2], kMostTextBytes, n) && n > 0 && in.Bytes(n, text);
            cell.Text = QString::fromUtf8(text);
        }
        // ok starts as false, so a cell kind other than int, num or text ends here too.
        if (!ok)
            return malformed(error, "a cell's value");
        got.Lines.last().Cells.append({qint32(c), cell});
    }
    return malformed(error, "it ends early");
}

bool cWorkbookReader::Plausible(const QString& path)
{
    return plausibleCompoundFile(path);
}

// The environment variable, when not empty, takes the place of the program beside the application.
// Whether the result exists and can be run is checked in run().
QString cWorkbookReader::ReaderProgram()
{
    const QString named = qEnvironmentVariable(ProgramVariable);
    if (!named.isEmpty())
        return named;
    return QCoreApplication::applicationDirPath() + "/" + WorkbookOutput::kProgramName;
}

// The time limit covers a whole run, starting the program included; the output limit is in bytes.
// Both apply from the next run on.
void cWorkbookReader::SetLimits(qint32 milliseconds, qint64 outputBytes)
{
    mTimeLimit = milliseconds;
    mOutputLimit = outputBytes;
}

void cWorkbookReader::Close()
{
    mPath.clear();
    mSheets.clear();
}

// Runs the reader once and collects its standard output. On true, output holds all of it; on false
// it is empty and error says why. Success needs a normal exit with the Read status, so partial
// output is never passed on.
bool cWorkbookReader::run(const QStringList& arguments, QByteArray& output, QString& error) const
{
    output.clear();
    const QString program = ReaderProgram();
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        error = "the workbook reader '" + program + "' is missing";
        return false;
    }
    QProcess p;
    // With the null device as input, a reader that tries to read gets the end of input at once and
    // does not wait.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, arguments, QIODevice::ReadOnly);
    QElapsedTimer clock;
    clock.start();
    if (!p.waitForStarted(mTimeLimit)) {
        error = "the workbook reader '" + program + "' could not be started";
        return false;
    }
    // Kills the reader and waits up to five seconds for it to go, so that the QProcess is not
    // destroyed while its program still runs.
    auto stop = [&](const QString& why) {
        p.kill();
        p.waitForFinished(5000);
        output.clear();
        error = why;
        return false;
    };
    const QString tooMuch = "the workbook gives more than a list of files can hold";
    // The output is taken as it comes, so its cap holds; the windows repaint meanwhile.
    bool overflowed = false;
    const auto take = [&] {
        output += p.readAllStandardOutput();
        // The flag keeps the kill to a single call, as output can still arrive after it.
        if (output.size() > mOutputLimit && !overflowed) {
            overflowed = true;
            p.kill();
        }
    };
    // The time spent starting comes off the limit: with 10000 ms allowed and 300 used, 9700
    // remain. It cannot go below 0.
    const int left = int(qMax<qint64>(0, mTimeLimit - clock.elapsed()));
    const bool ended = cGeneralFunctions::WaitForProcess(p, left, cGeneralFunctions::wiRepaintOnly, take);
    // Fetches what arrived between the last call during the wait and the end of the process.
    take();
    // Tested before the other outcomes, because a reader killed for too much output would
    // otherwise be reported as too slow or as having crashed.
    if (overflowed)
        return stop(tooMuch);
    if (!ended)
        return stop("reading the workbook took longer than " + QString::number(mTimeLimit / 1000.0) + " seconds");
    // A crash of the reader is blamed on the workbook, and it stays confined to the reader's own
    // process.
    if (p.exitStatus() != QProcess::NormalExit) {
        output.clear();
        error = "the file is damaged or not an Excel 97-2003 workbook (the workbook reader stopped on it)";
        return false;
    }
    switch (p.exitCode()) {
    case WorkbookOutput::Read:
        return true;
    case WorkbookOutput::NotAWorkbook:
        error = "the file is not an Excel 97-2003 workbook";
        break;
    case WorkbookOutput::TooLarge:
        error = "the workbook declares more cells than a list of files can hold";
        break;
    case WorkbookOutput::NoSuchSheet:
        error = "the sheet is no longer in the workbook";
        break;
    default:
        error = "the file is damaged or not an Excel 97-2003 workbook (the workbook reader ended with status " +
                QString::number(p.exitCode()) + ")";
        break;
    }
    output.clear();
    return false;
}

// The previous workbook is closed first and the new path and names are stored only at the end, so
// after a failure no workbook is open.
bool cWorkbookReader::Open(const QString& path, QString& error)
{
    Close();
    // A header claiming more sectors than the file has is refused before any reader starts.
    if (!plausibleCompoundFile(path)) {
        error = "the file is not an Excel 97-2003 workbook";
        return false;
    }
    QByteArray output;
    QStringList names;
    if (!run({"sheets", path}, output, error) || !ParseSheetNames(output, names, error))
        return false;
    mPath = path;
    mSheets = names;
    return true;
}

// Starts the reader anew for each sheet, so the file may have changed since Open; the name goes
// along with the index for that reason. Each returning false stops the rows early, and the result
// is still true.
bool cWorkbookReader::ReadSheet(qint32 index, const std::function<bool(const SheetRow&)>& Each, QString& error)
{
    if (mPath.isEmpty() || index < 0 || index >= mSheets.size()) {
        error = "the sheet is not in the workbook";
        return false;
    }
    QByteArray output;
    SheetCells cells;
    if (!run({"sheet", mPath, QString::number(index), mSheets[index]}, output, error) ||
        !ParseSheetCells(output, cells, error))
        return false;
    // Frees the raw output before the rows are handed out, so a large sheet is not held twice
    // during the callbacks.
    output.clear();
    ForEachSheetRow(cells, Each);
    return true;
}

// Calls Each for every row below the heading up to the declared count, with an empty SheetRow
// where the sheet has no cells. With 4 rows and lines for 0 and 2 only, Each gets an empty row,
// row 2 and an empty row, so the caller can count rows by its calls.
void ForEachSheetRow(const SheetCells& cells, const std::function<bool(const SheetRow&)>& Each)
{
    if (cells.Rows == 0)
        return;
    // The heading row names the columns; a later column of the same name is not read.
    QStringList names(cells.Columns);
    // The position of the next line not yet used. One step forward per match is enough because the
    // lines are in rising row order.
    qsizetype at = 0;
    if (!cells.Lines.isEmpty() && cells.Lines[0].Row == 0) {
        for (const auto& [c, cell] : cells.Lines[0].Cells)
            names[c] = cell.Text.trimmed().toLower();
        at = 1;
    }
    for (qint32 r = 1; r < cells.Rows; ++r) {
        SheetRow row;
        if (at < cells.Lines.size() && cells.Lines[at].Row == r) {
            // A column without a heading is dropped. If row 0 has no cells at all, no column has a
            // name and every row comes out empty.
            for (const auto& [c, cell] : cells.Lines[at].Cells)
                if (!names[c].isEmpty() && !row.contains(names[c]))
                    row.insert(names[c], cell);
            ++at;
        }
        if (!Each(row))
            break;
    }
}

// Maps the accepted column names to the entry's fields. The names in each list are tried in order
// and the first with text wins, so Cart is used only where CartNumber is missing or blank. They
// are lower-cased to match the row's keys.
ListEntry SpreadsheetRowEntry(const SheetRow& row)
{
    ListEntry e;
    auto text = [&](std::initializer_list<const char*> names) {
        for (const char* n : names) {
            const auto it = row.constFind(QString(n).toLower());
            if (it != row.constEnd() && !it->Text.isEmpty())
                return it->Text;
        }
        return QString();
    };
    // The seconds column goes before its millisecond twin: AudioStartMS 1500 gives 1.5 when
    // AudioStart is missing or blank, and with neither the result is -1. A 0 in the sheet stays 0,
    // whereas the Selector reader treats it as unset.
    auto time = [&](const char* seconds, const char* ms) {
        auto read = [&](const char* n, double& v) {
            const auto it = row.constFind(QString(n).toLower());
            if (it == row.constEnd() || it->Text.isEmpty())
                return false;
            v = it->IsNumber ? it->Number : number(it->Text);
            return true;
        };
        double v = 0;
        if (read(seconds, v))
            return float(v);
        if (read(ms, v))
            return float(v / 1000.0);
        return -1.0f;
    };
    e.CartID = text({"CartNumber", "Cart", "Cut", "id"});
    e.Title = text({"Title"});
    e.Artist = text({"Artist", "ArtistName", "ArtistID"});
    e.Description = text({"Description", "Desc"});
    e.AudioStart = time("AudioStart", "AudioStartMS");
    e.AudioEnd = time("AudioEnd", "AudioEndMS");
    e.IntroStart = time("IntroStart", "IntroStartMS");
    e.IntroEnd = time("IntroEnd", "IntroEndMS");
    e.HookStart = time("HookStart", "HookStartMS");
    e.HookEnd = time("HookEnd", "HookEndMS");
    e.Extro = time("Extro", "ExtroMS");
    e.Path = text({"Filename"});
    return e;
}

} // namespace ImportListReaders
