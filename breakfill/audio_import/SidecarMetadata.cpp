/*
 * Fills one import record from small metadata files lying beside an audio file. ReadSidecarFiles
 * takes the audio path without its extension and runs the .bcx, .xml and table readers in turn
 * over the same record, so a later file's value replaces an earlier one. Each reader first asks
 * counts() whether the file is worth opening, and leaves the record as it was when it cannot open
 * or parse the file. The text helpers turn loosely written numbers and times into figures and give
 * 0 for what they cannot read.
 */
#include "breakfill/audio_import/SidecarMetadata.h"

#include "services/cCSVFile.h"
#include "platform/vmfunctions/cRegistryFunctions.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace SidecarMetadata {

namespace {

// Side-car files are small; anything larger is not one.
constexpr qint64 kMaxSidecarBytes = 4 * 1024 * 1024;

// A folder or a missing file fails isFile. The upper bound matters because ReadXmlFile loads the
// whole file into memory.
bool counts(const QString& file)
{
    const QFileInfo fi(file);
    return fi.isFile() && fi.size() > 0 && fi.size() <= kMaxSidecarBytes;
}

// Cuts the last extension and its dot: "a/one.two.wav" gives "a/one.two". A name with an empty
// extension comes back unchanged.
QString basePath(const QString& audioFile)
{
    const QFileInfo fi(audioFile);
    const QString suffix = fi.suffix();
    return suffix.isEmpty() ? audioFile : audioFile.left(audioFile.size() - suffix.size() - 1);
}

} // namespace

// Scans an optional sign, then digits with at most one point, and converts just that part: "1500
// ms" gives 1500 and "1.2.3" gives 1.2. A lone sign stops at the digit test; a lone point gets
// past it and is caught by the failed conversion.
double LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        ++i;
    bool point = false;
    const qsizetype digitsFrom = i;
    while (i < t.size() && (t[i].isDigit() || (t[i] == '.' && !point))) {
        if (t[i] == '.')
            point = true;
        ++i;
    }
    if (i == digitsFrom)
        return 0;
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    return ok ? v : 0;
}

// Traced on "1'30.5": the quote becomes a colon and the single decimal gets a zero, giving
// "1:30.50". "01'30" gains ".00", is then eight characters long and so gets hours in front:
// "00:01:30.00".
QString InterpretIntroText(const QString& text)
{
    QString t = text;
    t.replace('\'', ':');
    if (t.size() >= 2 && t[t.size() - 2] == '.')
        t += '0';
    if (t.size() < 3 || t[t.size() - 3] != '.')
        t += ".00";
    if (t.size() == 8)
        t = "00:" + t;
    return t;
}

// Each part is added to 60 times what came before, so "1:30.50" is 1 * 60 + 30.5 = 90.5. One empty
// or unreadable part makes the whole text 0.
double TextToSeconds(const QString& text)
{
    const QStringList parts = text.trimmed().split(':');
    double total = 0;
    for (const QString& p : parts) {
        bool ok = false;
        const double v = p.trimmed().toDouble(&ok);
        if (!ok)
            return 0;
        total = total * 60 + v;
    }
    return total;
}

void ReadBcxFile(const QString& file, tyImportValues& v)
{
    if (!counts(file))
        return;
    auto key = [&](const char* section, const char* name) {
        return cRegistryFunctions::GetProfileString(section, name, "", file);
    };
    if (const QString t = key("INFO", "Title"); !t.isEmpty())
        v.Title = t.trimmed();
    if (const QString t = key("INFO", "Artist"); !t.isEmpty())
        v.Artist = t.trimmed();
    if (const QString t = key("INFO", "Genre"); !t.isEmpty()) {
        v.ContentType = "Music";
        v.Category = t.trimmed();
    }
    // Marker values are divided by 1000, so 12500 becomes 12.5 seconds. A missing, unreadable,
    // zero or negative marker leaves the time as it stood.
    auto marker = [&](const char* name, float& into) {
        const double ms = LeadingNumber(key("MARKERS", name));
        if (ms > 0)
            into = static_cast<float>(ms / 1000.0);
    };
    marker("Auto Start Point", v.AudioStart);
    marker("Auto Out Point", v.Extro);
    marker("Intro", v.IntroEnd);
}

void ReadXmlFile(const QString& file, tyImportValues& v)
{
    if (!counts(file))
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QDomDocument doc;
    if (!doc.setContent(f.readAll()))
        return;
    const QDomElement root = doc.documentElement();
    if (root.tagName() != "TAKE")
        return;
    const QDomElement generic = root.firstChildElement("GENERIC");
    if (generic.isNull())
        return;
    // Title and artist pass true, so an empty element keeps the value found earlier. The other
    // fields pass false: an element that is present but empty clears the field, and an absent one
    // leaves it alone.
    auto field = [&](const char* name, QString& into, bool onlyWhenNotEmpty) {
        const QDomElement e = generic.firstChildElement(name);
        if (e.isNull())
            return;
        const QString t = e.text();
        if (!onlyWhenNotEmpty || !t.isEmpty())
            into = t;
    };
    field("GENE_TITLE", v.Title, true);
    field("GENE_PERFORMERS", v.Artist, true);
    field("GENE_COMPOSERS", v.Composer, false);
    field("GENE_PERFORMERS", v.Performer, false);
    field("GENE_LABEL", v.RecordLabel, false);
    field("GENE_PUBLISHER", v.Publisher, false);
    field("GENE_WORK_TITLE", v.MusicTitle, false);
    field("GENE_ISRC", v.ISRC, false);
}

void ReadCsvFile(const QString& file, tyImportValues& v, bool hasLength)
{
    if (!counts(file))
        return;
    cCSVFile csv;
    if (csv.OpenFile(file, "") != 0)
        return;
    QStringList rec;
    if (csv.ReadRecord(rec) != 0) {
        csv.CloseFile();
        return;
    }
    auto get = [&](const char* name) { return csv.GetFieldFromRecordData(name, rec); };
    auto firstOf = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (const QString t = get(n); !t.isEmpty())
                return t;
        return QString();
    };
    auto setIf = [](QString& into, const QString& t) {
        if (!t.isEmpty())
            into = t;
    };
    // A first column "Interpret" selects that dialect as well.
    if (csv.GetFieldIndex("Interpret") >= 0) {
        setIf(v.Title, get("Title").trimmed());
        setIf(v.Artist, get("Interpret").trimmed());
        const QString author = get("Author").trimmed();
        const QString composer = get("Composer").trimmed();
        if (!author.isEmpty() || !composer.isEmpty())
            v.Album = author + (author.isEmpty() ? "" : " / ") + composer;
        const QString intro = get("Intro").trimmed();
        if (!intro.isEmpty())
            v.IntroEnd = static_cast<float>(TextToSeconds(InterpretIntroText(intro)));
    } else {
        // A later heading wins when several are filled, because each non-empty value overwrites
        // the one before; firstOf stops at the first filled heading instead.
        for (const char* n : {"ItemTitle", "Title", "Song Title"})
            setIf(v.Title, get(n));
        setIf(v.Artist, firstOf({"Artist", "Artist Name", "Artists", "Artist1", "Artist 1"}));
        for (const char* n : {"Description", "Desc"})
            setIf(v.Description, get(n));
        setIf(v.ContentType, get("ContentType"));
        setIf(v.Category, get("Genre"));
        setIf(v.CutID, get("CutID"));
        setIf(v.Composer, firstOf({"Composer", "Composers", "Composer(s)"}));
        setIf(v.Publisher, firstOf({"Publisher", "Publishers", "Publisher(s)"}));
        setIf(v.RecordLabel, get("Label"));
        setIf(v.ISRC, get("ISRC"));
        // Times must lie strictly inside the file: with a Length of 200, both 0 and 200 are
        // refused. AudioStart is settled first because AudioEnd must come after it, and the Intro
        // column is read after IntroEnd so that it wins when both are usable.
        if (hasLength) {
            const float L = v.Length;
            auto time = [&](const char* n) { return csv.GetFieldAsTimeFromRecordData(n, rec); };
            if (const float t = time("AudioStart"); t > 0 && t < L)
                v.AudioStart = t;
            if (const float t = time("AudioEnd"); t > v.AudioStart && t < L && t > 0)
                v.AudioEnd = t;
            if (const float t = time("IntroStart"); t > 0 && t < L)
                v.IntroStart = t;
            if (const float t = time("IntroEnd"); t > 0 && t < L)
                v.IntroEnd = t;
            if (const float t = time("Intro"); t > 0 && t < L)
                v.IntroEnd = t;
            if (const float t = time("Extro"); t > 0 && t < L)
                v.Extro = t;
        }
        setIf(v.EndType, firstOf({"Ending", "EndType", "AudioEnding"}));
    }
    csv.CloseFile();
}

void ReadSidecarFiles(const QString& audioFile, tyImportValues& values, bool hasLength)
{
    const QString base = basePath(audioFile);
    ReadBcxFile(base + ".bcx", values);
    ReadXmlFile(base + ".xml", values);
    // The .tsv is tried when the .csv is missing, empty or too large, not when a .csv that counts
    // turns out to be unreadable.
    if (counts(base + ".csv"))
        ReadCsvFile(base + ".csv", values, hasLength);
    else
        ReadCsvFile(base + ".tsv", values, hasLength);
}

} // namespace SidecarMetadata
